#pragma once
// The graph view as the table tab and its panes reach it: the calls of the
// table tab's graph link, handed on to the view of one graph tab.

#include "GraphLink.h"

class QSimpleGraph;

class GraphViewLink : public GraphWidgetLink
{
public:
    void SetView(QSimpleGraph* view) { View = view; }

    void SetHereCurrentValueFromRow(int row, bool isAddBackInfo, bool bUpdate) override;
    int64_t CursorTime() const override;
    void DoRRealCenterScroll(int64_t time) override;
    void RecalculateTime(int64_t time) override;
    void ShowOrHideRElements(const QList<QTreeWidgetItem*>& items, bool hide) override;

private:
    QSimpleGraph* View = nullptr;
};
