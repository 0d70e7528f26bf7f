/*
 * Builds the preferences, fields and auxiliary-tree dialogs on demand and keeps one find dialog
 * per main window. The first three live on the stack and are run through UserDialogs::Current().
 * The find dialog is held in Find, and calls that only read or adjust it go through
 * ExistingFindDialog and do nothing, or give a default, when there is none. Those that need one go
 * through TheFindDialog, which makes it.
 */
#include "ProgramDialogs.h"

#include "AuxTreeDialog.h"
#include "FieldsDialog.h"
#include "FindDialog.h"
#include "PrefDialog.h"
#include "TabTable.h"
#include "TearOffMain.h"

#include <QRadioButton>

ProgramDialogs& ProgramDialogs::Instance()
{
    static ProgramDialogs dialogs;
    return dialogs;
}

// Each dialog runs through the interface in use, so that a test that
// installed its own answers the dialog built here.
void ProgramDialogs::RunPreferencesDialog(QWidget* parent)
{
    // The dialog is destroyed when this method returns, so ExecDialog must not keep the pointer.
    PrefDialog dialog(parent);
    UserDialogs::Current().ExecDialog(&dialog);
}

int ProgramDialogs::RunFieldsDialog(QWidget* parent, PrefTableFields* columns, PrefTqTableFields* formats,
                                    TqTable* table)
{
    FieldsDialog dialog(parent, columns, formats, table);
    return UserDialogs::Current().ExecDialog(&dialog);
}

int ProgramDialogs::RunAuxTreeDialog(QWidget* parent, PrefTqTableAuxTree* levels, TqTable* table)
{
    AuxTreeDialog dialog(parent, levels, table);
    return UserDialogs::Current().ExecDialog(&dialog);
}

// Find is a QPointer, so it turns null by itself when the main window deletes its child dialog.
FindDialog* ProgramDialogs::ExistingFindDialog() const
{
    // a dialog of an earlier main window is not this one's
    return Find && Find->parentWidget() == TearOffMain::Me ? Find.data() : nullptr;
}

FindDialog* ProgramDialogs::TheFindDialog()
{
    if (FindDialog* existing = ExistingFindDialog()) return existing;
    // Find is about to be overwritten, so a dialog left from another main window is given up here;
    // deleteLater puts its deletion off until control is back in the event loop.
    if (Find) Find->deleteLater();
    Find = new FindDialog(TearOffMain::Me);
    return Find;
}

bool ProgramDialogs::HasFindDialog()
{
    return ExistingFindDialog() != nullptr;
}

bool ProgramDialogs::FindDialogAndChecked()
{
    FindDialog* dialog = ExistingFindDialog();
    // With no dialog the answer is true.
    return !dialog || dialog->AndButton->isChecked();
}

void ProgramDialogs::SetFindDialogFilter(bool on)
{
    if (FindDialog* dialog = ExistingFindDialog()) dialog->SetFilterChecked(on);
}

void ProgramDialogs::FillFindDialog(const QString& expression, bool matchCase)
{
    TheFindDialog()->FillWith(expression, matchCase);
}

void ProgramDialogs::FindDialogInitialData()
{
    // a dialog made now fills itself
    if (FindDialog* existing = ExistingFindDialog())
        existing->SetInitialData();
    else
        TheFindDialog();
}

void ProgramDialogs::ShowFindDialog()
{
    FindDialog* dialog = TheFindDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ProgramDialogs::FindDialogChangeTab(QWidget* tab)
{
    // A tab that is not a TabTable reaches onChangeTab as null.
    if (FindDialog* dialog = ExistingFindDialog()) dialog->onChangeTab(qobject_cast<TabTable*>(tab));
}
