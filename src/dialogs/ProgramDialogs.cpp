#include "ProgramDialogs.h"

#include "AuxTreeDialog.h"
#include "FieldsDialog.h"
#include "PrefDialog.h"

ProgramDialogs& ProgramDialogs::Instance()
{
    static ProgramDialogs dialogs;
    return dialogs;
}

// Each dialog runs through the interface in use, so that a test that
// installed its own answers the dialog built here.
void ProgramDialogs::RunPreferencesDialog(QWidget* parent)
{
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
