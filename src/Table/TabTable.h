#pragma once
// The table document tab: a TabBase whose central widget is a TabTableView
// over a TabTableModel of its TqTable.

#include "TabBase.h"

class TabTableModel;
class TabTableView;

class TabTable : public TabBase
{
    Q_OBJECT

public:
    // Over a table the loader filled (the loader's reference passes here).
    TabTable(TqTable* table, PrefTable* prefs, QWidget* parent);
    // A new blank document; a null name gives "New<n>".
    TabTable(const char* name, QWidget* parent);
    ~TabTable() override;

    // How the table was made: -1 list file, -2 raw file, -3 data file, 0 or
    // more the import format used, -4 blank or functions document.
    int SourceKind = -4;
    TabTableView* View = nullptr;
    TabTableModel* Model = nullptr;

    // Builds the view and model; whoever creates the tab calls it once,
    // after setting SourceKind.
    void PostConstruct();
    void SetMainSettings();

    bool IsTableTab() const override { return true; }
    void SetTabDockFocus() override;

public slots:
    void SetCurrentPosition(int row) override;
    void RecalculateWidth() override;
    void JumpToHome() override;
    void JumpToEnd() override;

private:
    int RowsInView() const;
};
