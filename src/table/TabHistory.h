#pragma once
// A tab's operation history: the record of what changed its selections,
// filter, bookmarks and pinned phrases, the History tree over it, and the
// tree's context menu, which copies an operation, opens its expression in
// the find dialog or repeats it.

#include "OperationHistory.h"
#include "PrefData.h"

#include <QPoint>

class HistoryView;
class TabBase;
struct PinnedStruct;

class TabHistory
{
public:
    explicit TabHistory(TabBase& tab);

    // --- The record ---
    // The tab's operations, made on first use; they live as long as the tab
    // and are kept whether or not the tree is shown.
    OperationHistory& Model();
    // Records one operation (null texts and zeros where the code keeps
    // nothing).
    void SaveOpearation(SaveOperation code, const char* text1, const char* text2, int from, int to,
                        unsigned colour);

    // --- The tree and its context menu ---
    // The History tree, made on first use as a child of the tab; the side
    // panes place it in their History dock.
    HistoryView* TreeWidget();
    void ContextMenuRequested(QPoint pos);
    // The history line the menu's commands act on: the operation (0 the
    // oldest) and its detail line (-1 the operation's own line); -1 none.
    // The context menu sets it, each command clears it.
    int MenuOperation() const { return MenuOperationIndex; }
    void SetMenuLine(int operation, int detail);
    // The search record of the line under the last context menu, which
    // "Open in find dialog" reads.
    const SearchHistStruct& MenuSearch() const { return MenuSearchRecord; }

    // --- The menu's commands ---
    void CopyMenuLine();
    void CopyAll();
    void RepeatMenuLine();

private:
    int RepeatMode(const QVariant& stored) const;
    void ReplayOperation(unsigned code, const QString& phrase, bool matchCase, int mode,
                         const QColor& colour);
    bool RepeatEnabled(unsigned code, const QString& phrase) const;

    TabBase& Tab;
    OperationHistory* HistoryModel = nullptr;
    HistoryView* HistoryWidget = nullptr;
    SearchHistStruct MenuSearchRecord;
    int MenuOperationIndex = -1;
    int MenuDetailIndex = -1;
};
