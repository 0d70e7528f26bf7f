/*
 * Compares what a view shows with its own data after each action. A step notes the visible range,
 * runs the action, repaints into a shared canvas and checks the ranges and the drawn points; after
 * that it judges the back stack against the noted range. The paint has to come before the checks,
 * as the drawn points are those of the last paint.
 */
#include "ViewChecks.h"

#include "TqTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

std::ostream& operator<<(std::ostream& out, const ViewRange& r)
{
    return out << "x " << r.Xmin << ".." << r.Xmax << ", y " << r.Ymin << ".." << r.Ymax;
}

ViewRange visibleRange(const CGraphRange& r)
{
    return {r.Xmin, r.Xmax, r.Ymin, r.Ymax};
}

namespace
{
void expectRangeWithinData(const QSimpleGraph& v)
{
    EXPECT_LE(v.MaxXmin, v.Xmin);
    EXPECT_LE(v.Xmin, v.Xmax);
    EXPECT_LE(v.Xmax, v.MaxXmax);
    EXPECT_LE(v.MaxYmin, v.Ymin);
    EXPECT_LE(v.Ymin, v.Ymax);
    EXPECT_LE(v.Ymax, v.MaxYmax);
    EXPECT_LE(v.BackStack.size(), static_cast<size_t>(CGraphDrawData::BackStackMax));
}

void expectRowsInViewDrawn(const QSimpleGraph& v)
{
    const int rows = v.GraphTable().Size;
    // A row can give several points, so the set gathers the distinct rows for the lookups below.
    std::set<int> drawn;
    for (const CGraphDrawData::OnePointStruct& p : v.DrawnPoints)
    {
        EXPECT_GE(p.row, 0);
        EXPECT_LT(p.row, rows);
        drawn.insert(p.row);
    }
    if (!v.Scale.HasRange()) return;
    const QRect& plot = v.Scale.Plot;
    for (const CGraphElement* e = v.Points().Elements.First; e; e = e->Next)
    {
        if (!e->IsShown()) continue;
        for (int q = 0; q < e->Count; ++q)
        {
            if (e->X[q] < v.Xmin || e->X[q] > v.Xmax) continue;
            EXPECT_TRUE(drawn.count(e->Row[q])) << "row " << e->Row[q] << " of thread " << e->TID;
            const int x = v.Scale.X(e->X[q]);
            // One pixel of slack on either side allows for rounding at the edges of the plot.
            EXPECT_GE(x, plot.left() - 1) << "row " << e->Row[q];
            EXPECT_LE(x, plot.right() + 1) << "row " << e->Row[q];
        }
    }
}
} // namespace

void expectViewWithinData(QSimpleGraph& v, const std::string& step, QImage& canvas)
{
    SCOPED_TRACE("after " + step);
    // Painted as a grab paints, but into the picture of the step before: a
    // fresh picture of a big view costs more than its paint, and a sweep
    // paints it at every step.
    if (canvas.size() != v.size()) canvas = QImage(v.size(), QImage::Format_ARGB32_Premultiplied);
    v.render(&canvas);
    expectRangeWithinData(v);
    expectRowsInViewDrawn(v);
}

void ViewSteps::Step(const std::string& name, const std::function<void()>& action)
{
    const ViewRange before = visibleRange(View);
    const size_t depth = View.BackStack.size();
    action();
    expectViewWithinData(View, name, Canvas);
    // An action that left the range alone owes the back stack nothing.
    if (visibleRange(View) == before) return;
    SCOPED_TRACE("after " + name);
    // A fatal check, as back() on an empty stack is undefined.
    ASSERT_FALSE(View.BackStack.empty());
    const CGraphDrawData::UndoStruct& top = View.BackStack.back();
    EXPECT_EQ((ViewRange{top.xmin, top.xmax, top.ymin, top.ymax}), before);
    // At the bound the size cannot rise, so the expected depth is capped. An action may also push
    // more than one entry.
    EXPECT_GE(View.BackStack.size(), std::min(depth + 1, static_cast<size_t>(CGraphDrawData::BackStackMax)));
}

void ViewSteps::Back()
{
    if (View.BackStack.empty())
    {
        const ViewRange before = visibleRange(View);
        View.DoBack();
        EXPECT_EQ(visibleRange(View), before) << "Back on an empty stack";
        expectViewWithinData(View, "Back on an empty stack", Canvas);
        return;
    }
    // Copied, because DoBack removes the entry that back() refers to.
    const CGraphDrawData::UndoStruct top = View.BackStack.back();
    const size_t depth = View.BackStack.size();
    View.DoBack();
    expectViewWithinData(View, "Back", Canvas);
    EXPECT_EQ(View.BackStack.size(), depth - 1);
    // A full-range entry is matched against the view's limits, not against the numbers stored in
    // it.
    const ViewRange expected = top.fullRange
                                   ? ViewRange{View.MaxXmin, View.MaxXmax, View.MaxYmin, View.MaxYmax}
                                   : ViewRange{top.xmin, top.xmax, top.ymin, top.ymax};
    EXPECT_EQ(visibleRange(View), expected) << "Back";
}
