#pragma once
// The table tab's side of the graph tab, which lives in a library above it:
// the graph widget's calls that the table tab and its panes make, and the
// maker of graph tabs that the graph library registers at start-up. Tests
// register fakes of both.

#include <QList>

#include <cstdint>

class QTreeWidgetItem;
class QWidget;
class TabBase;
class TabTable;

class GraphWidgetLink
{
public:
    virtual ~GraphWidgetLink() = default;
    // Moves the graph cursor to the time of a row in view.
    virtual void SetHereCurrentValueFromRow(int row, bool, bool) = 0;
    // The time the graph cursor stands at.
    virtual int64_t CursorTime() const = 0;
    // Centres the chart on `time` when it lies outside the visible span.
    virtual void DoRRealCenterScroll(int64_t time) = 0;
    // Recomputes the graph's times for a new time origin.
    virtual void RecalculateTime(int64_t time) = 0;
    // Shows only the lines of the threads among `items` (hide true), or
    // every line for an empty list.
    virtual void ShowOrHideRElements(const QList<QTreeWidgetItem*>& items, bool hide) = 0;
    // The table tab is going: the widget must not reach it any more.
    virtual void TableTabClosed() {}
};

// Makes the graph tab of `source` as a child of `parent`: a TabBase made
// with the constructor that shares the source's table. It may set the
// source's graph role and links itself; CreateGraph sets them as well.
// Null when no graph tab can be made.
using GraphTabMaker = TabBase* (*)(TabTable* source, QWidget* parent);

// Null unregisters (the table tab then opens no graph).
void RegisterGraphTabMaker(GraphTabMaker maker);
GraphTabMaker RegisteredGraphTabMaker();
