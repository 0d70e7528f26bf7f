#pragma once
// The program's replaceable user interface for tests: both halves of it
// (UserDialogs, ShellMessages) in one scripted object. Every box and file
// dialog takes its answer from a queue and is recorded with its texts; a box
// that the test did not queue an answer for fails the test with its text and
// returns at once, so no test ever blocks. System Log entries, status texts
// and messages are recorded as well (and still traced). Construction
// installs the object, destruction removes it.

#include "ShellMessages.h"
#include "UserDialogs.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

enum class BoxKind
{
    Any, // in an answer: whatever box comes
    Question,
    Information,
    Warning,
    Critical,
    About,
    OpenFile,
    SaveFile,
    Directory,
};

const char* BoxKindName(BoxKind kind);

// What one box or dialog showed.
struct ShownBox
{
    BoxKind Kind = BoxKind::Any;
    QString Title; // the caption of a file dialog
    QString Text;  // the start directory of a file dialog
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    QString Filter;               // file dialogs
    QString DefaultSuffix;        // save dialogs
    QFileDialog::Options Options; // save dialogs
    QStringList ButtonTexts;      // a question with named buttons, in order
    QWidget* Parent = nullptr;    // the window a message box is placed over
};

// The answer to the next box: a button, or a file name for a file dialog
// (a null name cancels it).
struct ScriptedAnswer
{
    ScriptedAnswer(QMessageBox::StandardButton button = QMessageBox::Ok, BoxKind expected = BoxKind::Any)
        : Button(button), Expected(expected)
    {
    }
    static ScriptedAnswer File(const QString& fileName, const QString& selectedFilter = QString());

    QMessageBox::StandardButton Button;
    BoxKind Expected;
    QString FileName;
    QString SelectedFilter; // empty: the one the caller gave stays
    // Runs while the box is "open", as events of its own event loop would.
    std::function<void()> WhileOpen;
};

class ScriptedShell : public UserDialogs, public ShellMessages
{
public:
    ScriptedShell();
    ~ScriptedShell() override;
    ScriptedShell(const ScriptedShell&) = delete;
    ScriptedShell& operator=(const ScriptedShell&) = delete;

    QList<ScriptedAnswer> Answers;
    QList<ShownBox> Shown;
    // Every box and message in order, as "<kind letter>:<text>": Q question,
    // I information, W warning, C critical, A about, O open and S save
    // dialog (with the caption).
    QStringList Boxes;
    // Texts the open critical box was given while it was open.
    QStringList CriticalUpdates;

    QStringList SystemLog;      // every entry, timed or not
    QList<bool> SystemLogTimed; // per entry of SystemLog
    QStringList StatusBar;
    int Beeps = 0;

    // UserDialogs
    QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton Information(QWidget* parent, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton Warning(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    // A question with named buttons: recorded as a question with its
    // button texts, answered from Answers like Question.
    QMessageBox::StandardButton QuestionNamed(QWidget* parent, const QString& title, const QString& text,
                                              const NamedButtons& buttons,
                                              QMessageBox::StandardButton defaultButton) override;
    void Critical(QWidget* parent, const QString& title, const QString& text) override;
    void SetCriticalText(const QString& text) override;
    void About(QWidget* parent, const QString& title, const QString& text) override;
    QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter, QString* selectedFilter) override;
    QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter, QString* selectedFilter, const QString& defaultSuffix,
                            QFileDialog::Options options) override;

    // Dialogs run modally: the next answer acts on the open dialog and gives
    // its result; recorded in Boxes as "D:" and the window title. A dialog
    // without an answer fails the test and is rejected.
    QList<std::function<int(QDialog*)>> DialogAnswers;
    int ExecDialog(QDialog* dialog) override;
    // Menus run modally: each as its actions' object names, or texts where
    // they have none (separators as "-"); none is chosen.
    QList<QStringList> Menus;
    int PreferencesRuns = 0;
    // Paths handed to the desktop's default application, in order.
    QStringList DesktopOpens;
    void OpenWithDesktop(const QString& path) override;
    QAction* ExecMenu(QMenu* menu, const QPoint& globalPos) override;
    void RunPreferencesDialog(QWidget* parent) override;
    // The columns and outline-levels dialogs: the next answer gets the
    // records the dialog would edit and gives its result; recorded in Boxes
    // as "F:" and "T:" with the table's title. None queued fails the test
    // and gives 0.
    QList<std::function<int(PrefTableFields*, PrefTqTableFields*)>> FieldsAnswers;
    QList<std::function<int(PrefTqTableAuxTree*)>> AuxTreeAnswers;
    int RunFieldsDialog(QWidget* parent, PrefTableFields* columns, PrefTqTableFields* formats,
                        TqTable* table) override;
    int RunAuxTreeDialog(QWidget* parent, PrefTqTableAuxTree* levels, TqTable* table) override;
    // The colour dialog: each request's start colour and title recorded
    // ("K:" in Boxes), answered from ColorAnswers (an invalid colour
    // cancels; none queued fails the test and cancels).
    QList<QColor> ColorAnswers;
    QList<QColor> ColorStarts;
    QColor GetColor(const QColor& initial, QWidget* parent, const QString& title) override;
    // The font dialog: recorded ("N:" and the title) with its options;
    // answered from FontAnswers (a null entry is a cancel, which returns the
    // start font; none queued fails the test and cancels).
    QList<std::optional<QFont>> FontAnswers;
    QList<QFontDialog::FontDialogOptions> FontOptions;
    QFont GetFont(bool* ok, const QFont& initial, QWidget* parent, const QString& title,
                  QFontDialog::FontDialogOptions options) override;
    // The directory dialog: answered like a file dialog (ScriptedAnswer::File).
    QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                 QFileDialog::Options options) override;
    // The import-format editor: each run is recorded as "title|path" and
    // answered from ImportFormatAnswers (-5, none chosen, when it is empty).
    QList<int> ImportFormatAnswers;
    QStringList ImportFormatRuns;
    int RunImportFormatDialog(QWidget* parent, const QString& title, const QString& path) override;

    // What the document tabs call.
    // The keyboard modifiers the program sees as held.
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    Qt::KeyboardModifiers KeyboardModifiers() override;
    // The choice of each next menu, by object name or text; none queued (or
    // an empty or unknown name) chooses nothing.
    QStringList MenuChoices;
    // Each progress dialog opened, with the values it was given. A value at
    // or past ProgressCancelAt (when not negative) is the user's cancel.
    struct ProgressRun
    {
        QString Label;
        QString CancelText;
        int Minimum = 0;
        int Maximum = 0;
        QList<int> Values;
        bool Canceled = false;
        bool Open = true;
    };
    QList<ProgressRun> Progresses;
    int ProgressCancelAt = -1;
    // Runs at each value a progress is given, as the window's events run in
    // a real one: what the user (or a timer) might do meanwhile.
    std::function<void(int value)> DuringProgress;
    std::unique_ptr<UserProgress> OpenProgress(QWidget* parent, const QString& label,
                                               const QString& cancelText, int minimum, int maximum) override;
    // The find dialog: whether it exists, its "AND" choice, and every call
    // made on it in order: "tab", "filter:0|1", "fill:<text>|<match case
    // 0|1>", "initial", "show".
    bool FindDialogExists = false;
    bool FindAnd = true;
    QStringList FindDialogCalls;
    void FindDialogChangeTab(QWidget* tab) override;
    bool HasFindDialog() override;
    bool FindDialogAndChecked() override;
    void SetFindDialogFilter(bool on) override;
    void FillFindDialog(const QString& expression, bool matchCase) override;
    void FindDialogInitialData() override;
    void ShowFindDialog() override;

    // ShellMessages
    void PrintToSystemLog(const QString& text) override;
    void PrintToSystemLogNoTimestamp(const QString& text) override;
    void PrintToStatusBar(const QString& text, bool beep) override;
    int Information(const QString& text, bool warning) override;

private:
    // Records the box and takes its answer; false when none was queued.
    bool Take(const ShownBox& box, ScriptedAnswer& answer);
    QMessageBox::StandardButton Box(BoxKind kind, QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton);
    QString FileDialog(const ShownBox& box, QString* selectedFilter);

    int OpenCriticals = 0;
};
