#pragma once
// The auxiliary-tree pane: the table's two-level outline tree in the lower
// half of a tab's Info panel. Chosen nodes become a search expression for a
// quick filter, a quick selection or the find dialog; with the sync toggle
// on, the tree follows the table's current row.

#include "ComActionBase.h"

#include <QDockWidget>
#include <QList>
#include <QModelIndex>

class DockTitlebar;
class GraphWidgetLink;
class QTreeWidget;
class QTreeWidgetItem;
class TabBase;
class TqTable;

class PaneDocks : public QDockWidget, public VantrelComActions
{
    Q_OBJECT
    Q_INTERFACES(VantrelComActions)

public:
    static const ComActionBinding ComActionList[];
    // The status text when no expression can be built from the chosen items.
    static const char* const NoExpressionText;

    PaneDocks(const QString& title, TabBase* tab);
    ~PaneDocks() override;

    TqTable* Table;
    TabBase* Tab;
    QTreeWidget* Tree = nullptr;
    DockTitlebar* Titlebar = nullptr;
    QModelIndex MenuIndex;

    void DrawAuxTree();
    void SetPanesPosition();
    // An item's expression; empty when one of its terms cannot be written.
    QString CreateSearchExpression(QTreeWidgetItem* item) const;
    // The items' expressions joined by " || "; items without one are left
    // out. Empty when none is left.
    QString WholeSearchExpression(const QList<QTreeWidgetItem*>& items) const;
    // The title text of the tree: "Tree: " and the fields' titles.
    QString TreeTitle() const;
    // The plain text of "Copy all tree".
    QString TreeText() const;

public slots:
    void QuickFilter();
    void QuickSelection();
    void customMenuRequested(QPoint pos);
    void HideOnGraph();
    void ShowAllOnGraph();
    void RemovePanesFilter();
    void RemovePanesSelection();

private:
    // The graph widget of this tab's graph, null when none is open.
    GraphWidgetLink* Graph() const;
    // The expression of the selected items, or empty with the status text.
    QString SelectedExpression();
    // The term of one field and value, empty when it cannot be written.
    static QString Term(int field, const QString& value);
};
