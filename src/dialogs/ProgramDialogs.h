#pragma once
// The dialogs of this library as the program's replaceable interface offers
// them to the layers below (the table tab, the main window): the main window
// makes this the program's dialogs at start, tests install their own.

#include "UserDialogs.h"

#include <QPointer>

class FindDialog;

class ProgramDialogs : public UserDialogs
{
public:
    static ProgramDialogs& Instance();

    void RunPreferencesDialog(QWidget* parent) override;
    int RunFieldsDialog(QWidget* parent, PrefTableFields* columns, PrefTqTableFields* formats,
                        TqTable* table) override;
    int RunAuxTreeDialog(QWidget* parent, PrefTqTableAuxTree* levels, TqTable* table) override;

    // The find dialog: one per main window, made on first use as its child
    // and living as long as it.
    bool HasFindDialog() override;
    bool FindDialogAndChecked() override;
    void SetFindDialogFilter(bool on) override;
    void FillFindDialog(const QString& expression, bool matchCase) override;
    void FindDialogInitialData() override;
    void ShowFindDialog() override;
    void FindDialogChangeTab(QWidget* tab) override;
    // The main window's find dialog, or null while it has none.
    FindDialog* ExistingFindDialog() const;
    // The main window's find dialog, made when it has none.
    FindDialog* TheFindDialog();

private:
    QPointer<FindDialog> Find;
};
