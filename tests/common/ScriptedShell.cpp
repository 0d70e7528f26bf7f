/*
 * Plays the user's part in tests: requests for boxes, dialogs, menus and progress windows are
 * recorded and answered at once from queues the test filled beforehand. Message boxes and file
 * dialogs all pass through Take and share the one queue Answers, so its entries must stand in the
 * order the boxes come. The other dialogs and the menus draw on queues of their own. An answer may
 * carry a callback that runs while its box counts as open and may open further boxes. Log and
 * status texts go on to the base class and are recorded too.
 */
#include "ScriptedShell.h"

#include "TqTable.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include <gtest/gtest.h>

namespace
{
// The prefix Take puts before a box's text in Boxes. Any is no kind a real box has, so it drops
// out of the switch to "?:"; with no default label, a compiler that warns about switches can point
// out a new kind left out here.
QString kindLetter(BoxKind kind)
{
    switch (kind)
    {
        case BoxKind::Question:
            return "Q:";
        case BoxKind::Information:
            return "I:";
        case BoxKind::Warning:
            return "W:";
        case BoxKind::Critical:
            return "C:";
        case BoxKind::About:
            return "A:";
        case BoxKind::OpenFile:
            return "O:";
        case BoxKind::SaveFile:
            return "S:";
        case BoxKind::Directory:
            return "G:";
        case BoxKind::Any:
            break;
    }
    return "?:";
}
} // namespace

// The wording follows "unexpected" or "expected a" in Take's failure messages, so these are
// phrases for a reader, not keys to compare with.
const char* BoxKindName(BoxKind kind)
{
    switch (kind)
    {
        case BoxKind::Any:
            return "any box";
        case BoxKind::Question:
            return "question";
        case BoxKind::Information:
            return "information box";
        case BoxKind::Warning:
            return "warning box";
        case BoxKind::Critical:
            return "critical box";
        case BoxKind::About:
            return "about box";
        case BoxKind::OpenFile:
            return "open-file dialog";
        case BoxKind::SaveFile:
            return "save-file dialog";
        case BoxKind::Directory:
            return "directory dialog";
    }
    return "?";
}

// Ok is only a filler, as FileDialog never reads the button. Expected stays Any, so the answer
// suits an open, save or directory dialog alike; a test that cares which one comes sets Expected
// on the result.
ScriptedAnswer ScriptedAnswer::File(const QString& fileName, const QString& selectedFilter)
{
    ScriptedAnswer answer(QMessageBox::Ok);
    answer.FileName = fileName;
    answer.SelectedFilter = selectedFilter;
    return answer;
}

ScriptedShell::ScriptedShell()
{
    UserDialogs::Install(this);
    ShellMessages::Install(this);
}

// No earlier object was remembered at construction, so none is put back: shells are meant to live
// one after another, not nested.
ScriptedShell::~ScriptedShell()
{
    UserDialogs::Install(nullptr);
    ShellMessages::Install(nullptr);
}

// ADD_FAILURE marks the test as failed but lets it run on, so the caller still needs a result: on
// false the answer is untouched and the caller must make up its own cancel.
bool ScriptedShell::Take(const ShownBox& box, ScriptedAnswer& answer)
{
    // Recorded before the queue is looked at, so an unexpected box shows up in Shown and Boxes as
    // well, and a WhileOpen callback already finds its own box there.
    Shown.append(box);
    Boxes << kindLetter(box.Kind) + box.Text;
    if (Answers.isEmpty())
    {
        ADD_FAILURE() << "unexpected " << BoxKindName(box.Kind) << " \"" << box.Title.toStdString()
                      << "\": " << box.Text.toStdString();
        return false;
    }
    // Taken off the queue before WhileOpen runs, so that a box opened by the callback gets the
    // next entry. With A and B queued, a box opened during A's callback is answered by B, and then
    // the outer box returns A.
    answer = Answers.takeFirst();
    // A wrong kind fails the test, yet the entry is used up and still answers the box, so the
    // later answers keep their places.
    if (answer.Expected != BoxKind::Any && answer.Expected != box.Kind)
    {
        ADD_FAILURE() << "expected a " << BoxKindName(answer.Expected) << ", got a " << BoxKindName(box.Kind)
                      << ": " << box.Text.toStdString();
    }
    if (answer.WhileOpen) answer.WhileOpen();
    return true;
}

// The common road of the message boxes with standard buttons. Without a queued answer, a box
// offering Yes, No and Cancel gives Cancel, and one with only Yes and No gives NoButton. A queued
// button is returned as it is, without a comparison with those offered.
QMessageBox::StandardButton ScriptedShell::Box(BoxKind kind, QWidget* parent, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    ShownBox box;
    box.Kind = kind;
    box.Parent = parent;
    box.Title = title;
    box.Text = text;
    box.Buttons = buttons;
    box.DefaultButton = defaultButton;
    ScriptedAnswer answer;
    // An unexpected box is closed as its Escape key would close it.
    if (!Take(box, answer))
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::NoButton;
    return answer.Button;
}

QMessageBox::StandardButton ScriptedShell::Question(QWidget* parent, const QString& title,
                                                    const QString& text, QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return Box(BoxKind::Question, parent, title, text, buttons, defaultButton);
}

// Fills its own ShownBox instead of calling Box, which has no parameter for the button texts; the
// fallback for a missing answer is the same.
QMessageBox::StandardButton ScriptedShell::QuestionNamed(QWidget* parent, const QString& title,
                                                         const QString& text, const NamedButtons& buttons,
                                                         QMessageBox::StandardButton defaultButton)
{
    ShownBox box;
    box.Kind = BoxKind::Question;
    box.Parent = parent;
    box.Title = title;
    box.Text = text;
    box.DefaultButton = defaultButton;
    // The flags lose the order of the buttons, the text list keeps it: Yes "Save" and No "Discard"
    // give Buttons Yes|No and ButtonTexts "Save", "Discard".
    for (const auto& named : buttons)
    {
        box.Buttons |= named.first;
        box.ButtonTexts << named.second;
    }
    ScriptedAnswer answer;
    if (!Take(box, answer))
        return box.Buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::NoButton;
    return answer.Button;
}

QMessageBox::StandardButton ScriptedShell::Information(QWidget* parent, const QString& title,
                                                       const QString& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    return Box(BoxKind::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton ScriptedShell::Warning(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return Box(BoxKind::Warning, parent, title, text, buttons, defaultButton);
}

// Returns nothing, but still uses up one entry of Answers, so the test has to queue one.
void ScriptedShell::Critical(QWidget* parent, const QString& title, const QString& text)
{
    // Raised before Box so that a WhileOpen callback calling SetCriticalText finds the box open.
    // It is a count and not a flag because a callback may open a second critical box, whose end
    // must not mark the first as closed.
    ++OpenCriticals;
    Box(BoxKind::Critical, parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    --OpenCriticals;
}

void ScriptedShell::SetCriticalText(const QString& text)
{
    // With no critical box open the text is dropped without failing the test.
    if (OpenCriticals > 0) CriticalUpdates << text;
}

void ScriptedShell::About(QWidget* parent, const QString& title, const QString& text)
{
    Box(BoxKind::About, parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

// Does not go through Take: the dialog appears in Boxes but not in Shown, and its answer comes
// from DialogAnswers. The dialog is not run here; the answer function works on it directly, and
// what it returns is the dialog's result. The pointer must not be null.
int ScriptedShell::ExecDialog(QDialog* dialog)
{
    Boxes << "D:" + dialog->windowTitle();
    if (DialogAnswers.isEmpty())
    {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->windowTitle().toStdString() << "\"";
        return QDialog::Rejected;
    }
    return DialogAnswers.takeFirst()(dialog);
}

// Returns the chosen action without triggering it, leaving that to the caller. A menu with no
// queued choice is simply dismissed, whereas a choice that matches nothing fails the test.
QAction* ScriptedShell::ExecMenu(QMenu* menu, const QPoint&)
{
    QStringList names;
    for (const QAction* action : menu->actions())
        names.append(action->isSeparator()            ? QStringLiteral("-")
                     : action->objectName().isEmpty() ? action->text()
                                                      : action->objectName());
    Menus.append(names);
    // An empty entry dismisses one menu and keeps the queue in step: "" followed by "copy" closes
    // the first menu and picks "copy" in the second.
    const QString choice = MenuChoices.isEmpty() ? QString() : MenuChoices.takeFirst();
    if (choice.isEmpty()) return nullptr;
    // The first match in menu order wins, by object name or by text, so an earlier action with the
    // text "Copy" is chosen before a later one with that object name.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && (action->objectName() == choice || action->text() == choice))
            return action;
    ADD_FAILURE() << "menu has no action \"" << choice.toStdString() << "\"";
    return nullptr;
}

void ScriptedShell::RunPreferencesDialog(QWidget*)
{
    ++PreferencesRuns;
}

// A null table is accepted and recorded as a bare "F:". The answer function may change the records
// behind both pointers, as the user's edits would.
int ScriptedShell::RunFieldsDialog(QWidget*, PrefTableFields* columns, PrefTqTableFields* formats,
                                   TqTable* table)
{
    Boxes << "F:" + QString::fromUtf8(table ? table->Title() : "");
    if (FieldsAnswers.isEmpty())
    {
        ADD_FAILURE() << "unexpected columns dialog";
        return 0;
    }
    return FieldsAnswers.takeFirst()(columns, formats);
}

int ScriptedShell::RunAuxTreeDialog(QWidget*, PrefTqTableAuxTree* levels, TqTable* table)
{
    Boxes << "T:" + QString::fromUtf8(table ? table->Title() : "");
    if (AuxTreeAnswers.isEmpty())
    {
        ADD_FAILURE() << "unexpected outline-levels dialog";
        return 0;
    }
    return AuxTreeAnswers.takeFirst()(levels);
}

QColor ScriptedShell::GetColor(const QColor& initial, QWidget*, const QString& title)
{
    Boxes << "K:" + title;
    ColorStarts << initial;
    if (ColorAnswers.isEmpty())
    {
        ADD_FAILURE() << "unexpected colour dialog \"" << title.toStdString() << "\"";
        return QColor();
    }
    return ColorAnswers.takeFirst();
}

// The flag is written in every case, so ok must not be null. A queued font gives true and that
// font; a null entry or an empty queue gives false and the initial font.
QFont ScriptedShell::GetFont(bool* ok, const QFont& initial, QWidget*, const QString& title,
                             QFontDialog::FontDialogOptions options)
{
    Boxes << "N:" + title;
    FontOptions << options;
    std::optional<QFont> answer;
    if (FontAnswers.isEmpty())
        ADD_FAILURE() << "unexpected font dialog \"" << title.toStdString() << "\"";
    else
        answer = FontAnswers.takeFirst();
    *ok = answer.has_value();
    return answer.value_or(initial);
}

// There is no filter to hand back, hence the null pointer. Text holds the start directory, so
// Boxes shows "G:" and that directory, while the caption is found in Shown.
QString ScriptedShell::GetExistingDirectory(QWidget*, const QString& caption, const QString& dir,
                                            QFileDialog::Options)
{
    ShownBox box;
    box.Kind = BoxKind::Directory;
    box.Title = caption;
    box.Text = dir;
    return FileDialog(box, nullptr);
}

// Unlike the other dialogs with a result, an empty queue here does not fail the test, and the run
// is not entered in Boxes.
int ScriptedShell::RunImportFormatDialog(QWidget*, const QString& title, const QString& path)
{
    ImportFormatRuns.append(title + '|' + path);
    return ImportFormatAnswers.isEmpty() ? -5 : ImportFormatAnswers.takeFirst();
}

QString ScriptedShell::FileDialog(const ShownBox& box, QString* selectedFilter)
{
    ScriptedAnswer answer;
    // A null string is how a cancelled file dialog looks to the caller. An answer made from a
    // button alone ends the same way, because its FileName was never set.
    if (!Take(box, answer)) return QString();
    if (selectedFilter && !answer.SelectedFilter.isEmpty()) *selectedFilter = answer.SelectedFilter;
    return answer.FileName;
}

QString ScriptedShell::GetOpenFileName(QWidget*, const QString& caption, const QString& dir,
                                       const QString& filter, QString* selectedFilter)
{
    ShownBox box;
    box.Kind = BoxKind::OpenFile;
    box.Title = caption;
    box.Text = dir;
    box.Filter = filter;
    return FileDialog(box, selectedFilter);
}

// The suffix and options are only recorded: the queued name is returned as written, so a test
// wanting an extension must include it.
QString ScriptedShell::GetSaveFileName(QWidget*, const QString& caption, const QString& dir,
                                       const QString& filter, QString* selectedFilter,
                                       const QString& defaultSuffix, QFileDialog::Options options)
{
    ShownBox box;
    box.Kind = BoxKind::SaveFile;
    box.Title = caption;
    box.Text = dir;
    box.Filter = filter;
    box.DefaultSuffix = defaultSuffix;
    box.Options = options;
    return FileDialog(box, selectedFilter);
}

void ScriptedShell::PrintToSystemLog(const QString& text)
{
    // The class name is needed: an unqualified call would come back to this override and recurse
    // without end.
    ShellMessages::PrintToSystemLog(text);
    SystemLog << text;
    // Appended together with SystemLog in both log methods, so that equal indexes in the two lists
    // belong to the same entry.
    SystemLogTimed << true;
}

void ScriptedShell::PrintToSystemLogNoTimestamp(const QString& text)
{
    ShellMessages::PrintToSystemLogNoTimestamp(text);
    SystemLog << text;
    SystemLogTimed << false;
}

void ScriptedShell::PrintToStatusBar(const QString& text, bool beep)
{
    ShellMessages::PrintToStatusBar(text, beep);
    StatusBar << text;
    if (beep) ++Beeps;
}

// A plain message, not a scripted box: it takes nothing from Answers, cannot fail the test and is
// missing from Shown, though Boxes lists it in order with the others.
int ScriptedShell::Information(const QString& text, bool warning)
{
    ShellMessages::Information(text, warning);
    Boxes << (warning ? "W:" : "I:") + text;
    return QMessageBox::Ok;
}

void ScriptedShell::OpenWithDesktop(const QString& path)
{
    DesktopOpens << path;
}

Qt::KeyboardModifiers ScriptedShell::KeyboardModifiers()
{
    return Modifiers;
}

namespace
{
// The handle the program holds for one progress window. It keeps an index into Progresses instead
// of a reference, since opening another progress may move the list's elements. The shell must
// outlive it, and Progresses must not be cleared meanwhile, as even the destructor writes to its
// entry.
class ScriptedProgress : public UserProgress
{
public:
    ScriptedProgress(ScriptedShell& shell, int run) : Shell(shell), Run(run) {}
    ~ScriptedProgress() override { Shell.Progresses[Run].Open = false; }
    ScriptedProgress(const ScriptedProgress&) = delete;
    ScriptedProgress& operator=(const ScriptedProgress&) = delete;

    bool SetValue(int value) override
    {
        ScriptedShell::ProgressRun& run = Shell.Progresses[Run];
        run.Values << value;
        // The cancel sticks. With ProgressCancelAt 50, the values 40, 50, 10 return false, true,
        // true.
        if (Shell.ProgressCancelAt >= 0 && value >= Shell.ProgressCancelAt) run.Canceled = true;
        if (Shell.DuringProgress) Shell.DuringProgress(value);
        // Looked up again, because DuringProgress may have opened another progress and left run
        // dangling; it may also have set Canceled itself.
        return Shell.Progresses[Run].Canceled;
    }
    bool WasCanceled() override { return Shell.Progresses[Run].Canceled; }

private:
    ScriptedShell& Shell;
    int Run;
};
} // namespace

std::unique_ptr<UserProgress> ScriptedShell::OpenProgress(QWidget*, const QString& label,
                                                          const QString& cancelText, int minimum, int maximum)
{
    ProgressRun run;
    run.Label = label;
    run.CancelText = cancelText;
    run.Minimum = minimum;
    run.Maximum = maximum;
    Progresses << run;
    // The run was appended just before, so the last index is its own.
    return std::make_unique<ScriptedProgress>(*this, Progresses.size() - 1);
}

void ScriptedShell::FindDialogChangeTab(QWidget*)
{
    FindDialogCalls << QStringLiteral("tab");
}

bool ScriptedShell::HasFindDialog()
{
    return FindDialogExists;
}

bool ScriptedShell::FindDialogAndChecked()
{
    return FindAnd;
}

void ScriptedShell::SetFindDialogFilter(bool on)
{
    FindDialogCalls << QStringLiteral("filter:%1").arg(on ? 1 : 0);
}

void ScriptedShell::FillFindDialog(const QString& expression, bool matchCase)
{
    // Filling the dialog or giving it its initial data brings it into being for HasFindDialog;
    // showing it does not, and nothing here sets the flag back.
    FindDialogExists = true;
    FindDialogCalls << QStringLiteral("fill:%1|%2").arg(expression).arg(matchCase ? 1 : 0);
}

void ScriptedShell::FindDialogInitialData()
{
    FindDialogExists = true;
    FindDialogCalls << QStringLiteral("initial");
}

void ScriptedShell::ShowFindDialog()
{
    FindDialogCalls << QStringLiteral("show");
}
