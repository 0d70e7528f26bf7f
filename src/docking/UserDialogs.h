#pragma once
// The boxes and file dialogs the program puts before the user. Everything
// that would open a modal dialog goes through the installed instance, so that
// tests answer from a script instead of blocking on a dialog.

#include <QColor>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>

#include <memory>

class QAction;
class QDialog;
class QMenu;
class TqTable;
struct PrefTableFields;
struct PrefTqTableAuxTree;
struct PrefTqTableFields;

// A progress dialog while it is open; deleting it closes the dialog.
class UserProgress
{
public:
    virtual ~UserProgress() = default;
    // Moves the bar to `value`; true when the user has cancelled (then and
    // at every later call).
    virtual bool SetValue(int value) = 0;
    virtual bool WasCanceled() = 0;
};

class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    virtual QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton);
    // --- A question with buttons of its own texts (the graph's bookmark question) ---
    // A question box whose buttons are the given standard buttons shown with
    // the given texts, in that order; the button chosen (Escape: Cancel when
    // it is among them).
    using NamedButtons = QList<QPair<QMessageBox::StandardButton, QString>>;
    virtual QMessageBox::StandardButton QuestionNamed(QWidget* parent, const QString& title,
                                                      const QString& text, const NamedButtons& buttons,
                                                      QMessageBox::StandardButton defaultButton);
    // The box that QuestionNamed runs, not yet shown.
    static std::unique_ptr<QMessageBox> NamedQuestionBox(QWidget* parent, const QString& title,
                                                         const QString& text, const NamedButtons& buttons,
                                                         QMessageBox::StandardButton defaultButton);
    virtual QMessageBox::StandardButton
    Information(QWidget* parent, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    virtual QMessageBox::StandardButton
    Warning(QWidget* parent, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // An error box with one Ok button. While it is open, SetCriticalText
    // replaces its text, so that errors arriving meanwhile join the open box
    // instead of stacking boxes inside its event loop.
    virtual void Critical(QWidget* parent, const QString& title, const QString& text);
    virtual void SetCriticalText(const QString& text);
    virtual void About(QWidget* parent, const QString& title, const QString& text);
    // Runs a dialog of the program's own modally; its result.
    virtual int ExecDialog(QDialog* dialog);

    // The chosen file, or a null text when the user cancelled. `selectedFilter`
    // (may be null) gives the filter to start on and receives the one used.
    virtual QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter, QString* selectedFilter = nullptr);
    // As GetOpenFileName; a name typed without a suffix gets `defaultSuffix`
    // before the overwrite question, so the question names the file written.
    // With QFileDialog::DontConfirmOverwrite among `options` the dialog asks
    // nothing: the caller judges the name first and asks itself.
    virtual QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter, QString* selectedFilter = nullptr,
                                    const QString& defaultSuffix = QString(),
                                    QFileDialog::Options options = QFileDialog::Options());

    // Opens `path` with the desktop's default application.
    virtual void OpenWithDesktop(const QString& path);

    // A context menu run modally at `globalPos`; the action chosen, or null.
    virtual QAction* ExecMenu(QMenu* menu, const QPoint& globalPos);
    // The find dialog, when one is open, learns that the current tab changed.
    virtual void FindDialogChangeTab(QWidget* tab);
    // The preferences dialog, run modally over `parent`.
    virtual void RunPreferencesDialog(QWidget* parent);
    // The columns dialog over a tab's columns and its table's formats (or
    // the defaults, with no table): 0 nothing changed, bit 1 the columns,
    // bit 2 the formats were copied back. The stand-in changes nothing.
    virtual int RunFieldsDialog(QWidget* parent, PrefTableFields* columns, PrefTqTableFields* formats,
                                TqTable* table);
    // The outline-levels dialog over a pair: 1 when it copied a changed pair
    // back, else 0. The stand-in changes nothing.
    virtual int RunAuxTreeDialog(QWidget* parent, PrefTqTableAuxTree* levels, TqTable* table);
    // A colour, starting from `initial`; an invalid colour when cancelled.
    virtual QColor GetColor(const QColor& initial, QWidget* parent, const QString& title);
    // A font, starting from `initial`; `ok` tells whether the user accepted.
    virtual QFont GetFont(bool* ok, const QFont& initial, QWidget* parent, const QString& title,
                          QFontDialog::FontDialogOptions options);
    // The real font chooser, open on the face `initial` resolves to.
    static std::unique_ptr<QFontDialog> FontChooser(const QFont& initial, QWidget* parent,
                                                    const QString& title,
                                                    QFontDialog::FontDialogOptions options);
    static QFont ChooserStart(const QFont& font);
    // Whether two fonts draw with the same face, style, size and effects.
    static bool SameFace(const QFont& a, const QFont& b);
    // An existing directory, or a null text when the user cancelled.
    virtual QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                         QFileDialog::Options options);
    // The import-format editor, titled `title`, with `path` in its test-file
    // field, run modally over `parent`; the index of the format the user
    // chose, or -5 for none. The real dialogs run the editor that the main
    // window registered; without one none is chosen.
    virtual int RunImportFormatDialog(QWidget* parent, const QString& title, const QString& path);
    using ImportFormatRunner = int (*)(QWidget* parent, const QString& title, const QString& path);
    // The editor lives in a library above this one: its owner registers how
    // to run it (null: none).
    static void SetImportFormatRunner(ImportFormatRunner runner);

    // What the document tabs call. A dialog of a tab's own
    // (the outline's clear dialog) runs through ExecDialog.
    // The keyboard modifiers held now ("when Shift is held").
    virtual Qt::KeyboardModifiers KeyboardModifiers();
    // A window-modal progress dialog over `parent`'s window from `minimum`
    // to `maximum`, shown at once, open while the object lives. It belongs
    // to the window, so `parent` may go while it is open; a dialog gone with
    // its window counts as cancelled.
    virtual std::unique_ptr<UserProgress> OpenProgress(QWidget* parent, const QString& label,
                                                       const QString& cancelText, int minimum, int maximum);
    // The find dialog: at most one, the main window's, made on first use by
    // FillFindDialog or FindDialogInitialData. The program's dialogs
    // (ProgramDialogs) have it; this base has none: HasFindDialog is false,
    // its "AND" counts as chosen and the rest only trace the request.
    virtual bool HasFindDialog();
    // Whether its "AND" joiner is chosen (true without a find dialog).
    virtual bool FindDialogAndChecked();
    // Sets its filter check box with the dialog's signals blocked.
    virtual void SetFindDialogFilter(bool on);
    // Fills it with an expression: the text selected, expression mode on,
    // `matchCase`, the compare mode off, the first page.
    virtual void FillFindDialog(const QString& expression, bool matchCase);
    // Fills it from the current tab (its SetInitialData).
    virtual void FindDialogInitialData();
    // Shows and activates it.
    virtual void ShowFindDialog();

    // The instance in use: the installed one, else the real dialogs.
    static UserDialogs& Current();
    // Installs `dialogs` (not owned); null restores the real dialogs.
    static void Install(UserDialogs* dialogs);
    // The program's own dialogs (not owned), which the libraries below them
    // cannot build: used when nothing is installed. Null: the stand-ins.
    static void SetProgramDialogs(UserDialogs* dialogs);
};
