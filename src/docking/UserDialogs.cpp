/*
 * Shows message boxes, file, colour and font choosers, menus and progress dialogs through one
 * object that can be replaced at run time. Callers go through Current(), which prefers the object
 * given to Install, then the one given to SetProgramDialogs, then a plain instance of the base
 * class. The base shows Qt's own dialogs where Qt has one; for the program's own dialogs it does
 * nothing beyond a trace or a fixed answer. The modal calls run a nested event loop, so other code
 * of the program may run before they return.
 */
#include "UserDialogs.h"

#include "TearOffMain.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontInfo>
#include <QMenu>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>

namespace
{
// Neither this pointer nor the next is deleted here: whoever sets one keeps the object and must
// clear or replace the pointer before the object goes.
UserDialogs* installed = nullptr;
UserDialogs* programDialogs = nullptr;
QPointer<QMessageBox> openCritical;

// Builds the dialog itself instead of calling QFileDialog's static functions, which take no
// default suffix. An empty string means that nothing was chosen.
QString askFileName(QFileDialog::AcceptMode mode, QWidget* parent, const QString& caption, const QString& dir,
                    const QString& filter, QString* selectedFilter, const QString& defaultSuffix,
                    QFileDialog::Options options = QFileDialog::Options())
{
    QFileDialog dialog(parent, caption, dir, filter);
    // Joined to the options the dialog already has, and set before the other properties, as Qt
    // asks for, since some options decide which kind of dialog is created.
    dialog.setOptions(dialog.options() | options);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // With the suffix "txt" a typed "report" comes back as "report.txt"; a name that has a suffix
    // is left alone, and an empty suffix adds nothing.
    dialog.setDefaultSuffix(defaultSuffix);
    if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    // Written only once a file was accepted, so a cancelled dialog leaves the caller's filter as
    // it was.
    if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
}
} // namespace

QMessageBox::StandardButton UserDialogs::Question(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

std::unique_ptr<QMessageBox> UserDialogs::NamedQuestionBox(QWidget* parent, const QString& title,
                                                           const QString& text, const NamedButtons& buttons,
                                                           QMessageBox::StandardButton defaultButton)
{
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    // Each button keeps its standard identity and only its label changes, so exec can still report
    // it as a StandardButton.
    for (const auto& named : buttons)
        box->addButton(named.first)->setText(named.second);
    // Comes after the loop because the box looks the default up among the buttons it already
    // holds.
    if (defaultButton != QMessageBox::NoButton) box->setDefaultButton(defaultButton);
    return box;
}

QMessageBox::StandardButton UserDialogs::QuestionNamed(QWidget* parent, const QString& title,
                                                       const QString& text, const NamedButtons& buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    const std::unique_ptr<QMessageBox> box = NamedQuestionBox(parent, title, text, buttons, defaultButton);
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

QMessageBox::StandardButton UserDialogs::Information(QWidget* parent, const QString& title,
                                                     const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::information(parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton UserDialogs::Warning(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::warning(parent, title, text, buttons, defaultButton);
}

void UserDialogs::Critical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    // exec runs events, and code called from them may change the text of this box through
    // SetCriticalText. The box lives on the stack, so the pointer is taken back as soon as exec
    // returns.
    openCritical = &box;
    box.exec();
    openCritical = nullptr;
}

void UserDialogs::SetCriticalText(const QString& text)
{
    if (openCritical) openCritical->setText(text);
}

void UserDialogs::OpenWithDesktop(const QString& path)
{
    // fromLocalFile keeps characters such as "#" as part of the file name instead of reading them
    // as URL syntax. Whether the desktop could open it is not reported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void UserDialogs::About(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::about(parent, title, text);
}

int UserDialogs::ExecDialog(QDialog* dialog)
{
    return dialog->exec();
}

QString UserDialogs::GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter, QString* selectedFilter)
{
    return askFileName(QFileDialog::AcceptOpen, parent, caption, dir, filter, selectedFilter, QString());
}

QString UserDialogs::GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter, QString* selectedFilter,
                                     const QString& defaultSuffix, QFileDialog::Options options)
{
    return askFileName(QFileDialog::AcceptSave, parent, caption, dir, filter, selectedFilter, defaultSuffix,
                       options);
}

QAction* UserDialogs::ExecMenu(QMenu* menu, const QPoint& globalPos)
{
    return menu->exec(globalPos);
}

// The base has no find dialog; the program's dialogs, installed above, do.
void UserDialogs::FindDialogChangeTab(QWidget*) {}

// The base has no preferences dialog; the program's dialogs, installed
// above, show it. Here the request is only traced.
void UserDialogs::RunPreferencesDialog(QWidget*)
{
    Halvo::TQ::Prints(tqTear, 0, 1, "RunPreferencesDialog", "Preferences dialog requested");
}

int UserDialogs::RunFieldsDialog(QWidget*, PrefTableFields*, PrefTqTableFields*, TqTable*)
{
    Halvo::TQ::Prints(tqTear, 0, 1, "RunFieldsDialog", "Columns dialog requested");
    return 0;
}

int UserDialogs::RunAuxTreeDialog(QWidget*, PrefTqTableAuxTree*, TqTable*)
{
    Halvo::TQ::Prints(tqTear, 0, 1, "RunAuxTreeDialog", "Outline levels dialog requested");
    return 0;
}

QColor UserDialogs::GetColor(const QColor& initial, QWidget* parent, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title);
}

// A stored font names a family the font database may not list ("Courier",
// "Sans" are matched to another face); the chooser, not finding it, would
// open on its first family and style. It is given the face the font
// resolves to instead.
QFont UserDialogs::ChooserStart(const QFont& font)
{
    const QFontInfo face(font);
    QFont start(font);
    start.setFamily(face.family());
    start.setStyleName(face.styleName());
    // A font sized in pixels reports -1 points. The resolved size is used for it: 16 pixels on a
    // 96 dpi screen come to 12 points.
    if (font.pointSize() <= 0) start.setPointSize(face.pointSize());
    return start;
}

bool UserDialogs::SameFace(const QFont& a, const QFont& b)
{
    // Compared as resolved, so a stored "Sans" equals the real family that it is matched to.
    // Underline and strike-out are read from the fonts themselves, as they play no part in finding
    // a face.
    const QFontInfo x(a);
    const QFontInfo y(b);
    return x.family() == y.family() && x.styleName() == y.styleName() && x.pointSize() == y.pointSize() &&
           x.bold() == y.bold() && x.italic() == y.italic() && a.underline() == b.underline() &&
           a.strikeOut() == b.strikeOut();
}

std::unique_ptr<QFontDialog> UserDialogs::FontChooser(const QFont& initial, QWidget* parent,
                                                      const QString& title,
                                                      QFontDialog::FontDialogOptions options)
{
    auto dialog = std::make_unique<QFontDialog>(parent);
    dialog->setOptions(options);
    dialog->setWindowTitle(title);
    dialog->setCurrentFont(ChooserStart(initial));
    return dialog;
}

// Ok on the face it opened with gives back the font as it was stored.
QFont UserDialogs::GetFont(bool* ok, const QFont& initial, QWidget* parent, const QString& title,
                           QFontDialog::FontDialogOptions options)
{
    // ok is written without a test, so it must not be null.
    std::unique_ptr<QFontDialog> dialog = FontChooser(initial, parent, title, options);
    *ok = dialog->exec() == QDialog::Accepted;
    if (!*ok) return initial;
    const QFont chosen = dialog->selectedFont();
    // Without this, pressing Ok on an untouched chooser would replace a stored "Sans" with the
    // family name this machine resolves it to.
    return SameFace(chosen, initial) ? initial : chosen;
}

QString UserDialogs::GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                          QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir, options);
}

namespace
{
UserDialogs::ImportFormatRunner importFormatRunner = nullptr;
} // namespace

void UserDialogs::SetImportFormatRunner(ImportFormatRunner runner)
{
    importFormatRunner = runner;
}

int UserDialogs::RunImportFormatDialog(QWidget* parent, const QString& title, const QString& path)
{
    // A runner set through SetImportFormatRunner takes over entirely; setting it to null brings
    // back the trace and the -5 below.
    if (importFormatRunner) return importFormatRunner(parent, title, path);
    Halvo::TQ::Print(tqTear, 0, 1, "RunImportFormatDialog", "Import-format dialog requested: %s",
                     title.toUtf8().constData());
    return -5;
}

UserDialogs& UserDialogs::Current()
{
    // Built on the first call and kept to the end of the program, so the reference stays good when
    // neither pointer is set.
    static UserDialogs realDialogs;
    // Looked at on each call, so Install(nullptr) uncovers the program's dialogs again; a caller
    // that keeps the reference would miss such a change.
    if (installed) return *installed;
    return programDialogs ? *programDialogs : realDialogs;
}

void UserDialogs::SetProgramDialogs(UserDialogs* dialogs)
{
    programDialogs = dialogs;
}

void UserDialogs::Install(UserDialogs* dialogs)
{
    installed = dialogs;
}

Qt::KeyboardModifiers UserDialogs::KeyboardModifiers()
{
    return QGuiApplication::keyboardModifiers();
}

namespace
{
class ProgressDialog : public UserProgress
{
public:
    // The dialog belongs to the window, not to the widget it is over: the
    // widget may go while setValue runs the window's events, and then the
    // dialog must neither go with it nor be freed twice. Its window may
    // still delete it; the guard sees that.
    ProgressDialog(QWidget* parent, const QString& label, const QString& cancelText, int minimum, int maximum)
        : Dialog(
              new QProgressDialog(label, cancelText, minimum, maximum, parent ? parent->window() : nullptr))
    {
        Dialog->setWindowModality(Qt::WindowModal);
        Dialog->setMinimumDuration(0);
        // Reaching the maximum would otherwise reset and hide the dialog; with both off it stays
        // until this object goes or the user cancels.
        Dialog->setAutoReset(false);
        Dialog->setAutoClose(false);
        Dialog->setValue(minimum);
    }
    // The guard is null once the window has deleted the dialog, and deleting null does nothing.
    ~ProgressDialog() override { delete Dialog.data(); }
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;
    bool SetValue(int value) override
    {
        // a window-modal dialog handles its events (the cancel) in setValue;
        // a dialog gone with its window ends the work as a cancel does
        if (Dialog) Dialog->setValue(value);
        // Read after setValue, so a cancel pressed during that call is reported by the same call;
        // true tells the caller to stop.
        return WasCanceled();
    }
    bool WasCanceled() override { return !Dialog || Dialog->wasCanceled(); }

private:
    QPointer<QProgressDialog> Dialog;
};
} // namespace

std::unique_ptr<UserProgress> UserDialogs::OpenProgress(QWidget* parent, const QString& label,
                                                        const QString& cancelText, int minimum, int maximum)
{
    // The caller owns the result, and destroying it closes the dialog.
    return std::make_unique<ProgressDialog>(parent, label, cancelText, minimum, maximum);
}

// The base has no find dialog; the program's dialogs, installed above,
// answer these. Here there is none and the requests are only traced.
bool UserDialogs::HasFindDialog()
{
    return false;
}

bool UserDialogs::FindDialogAndChecked()
{
    return true;
}

// Dropped without a trace, unlike the three requests that follow.
void UserDialogs::SetFindDialogFilter(bool) {}

void UserDialogs::FillFindDialog(const QString&, bool)
{
    Halvo::TQ::Prints(tqTear, 0, 1, "FillFindDialog", "Find dialog requested");
}

void UserDialogs::FindDialogInitialData()
{
    Halvo::TQ::Prints(tqTear, 0, 1, "FindDialogInitialData", "Find dialog requested");
}

void UserDialogs::ShowFindDialog()
{
    Halvo::TQ::Prints(tqTear, 0, 1, "ShowFindDialog", "Find dialog requested");
}
