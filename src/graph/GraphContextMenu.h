#pragma once
// The context menu of a graph view: over error icons their commands,
// elsewhere the line, navigation, mark and bookmark commands of the graph
// tab. It is built apart from being shown, so tests read it, and it pops
// up without blocking.

#include <QPoint>

class GraphHost;
class QMenu;
class QSimpleGraph;
class TqTable;

class GraphContextMenu
{
public:
    GraphContextMenu(QSimpleGraph& view, TqTable& table, GraphHost& host);

    // The menu at p, not yet shown (the view is its parent).
    QMenu* Build(QPoint p);
    // Builds the menu at p and pops it up; it deletes itself once closed.
    void Popup(QPoint p);

private:
    QSimpleGraph& View;
    TqTable& Table;
    GraphHost& Host;

    void AddRoutedActions(QMenu* menu, QPoint p);
};
