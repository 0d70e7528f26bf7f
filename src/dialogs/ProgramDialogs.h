#pragma once
// The dialogs of this library as the program's replaceable interface offers
// them to the layers below (the table tab, the main window): the main window
// makes this the program's dialogs at start, tests install their own.

#include "UserDialogs.h"

class ProgramDialogs : public UserDialogs
{
public:
    static ProgramDialogs& Instance();

    void RunPreferencesDialog(QWidget* parent) override;
    int RunFieldsDialog(QWidget* parent, PrefTableFields* columns, PrefTqTableFields* formats,
                        TqTable* table) override;
    int RunAuxTreeDialog(QWidget* parent, PrefTqTableAuxTree* levels, TqTable* table) override;
};
