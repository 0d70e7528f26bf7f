#pragma once
// The layout and drawing state of one graph: fonts, rectangles, the units
// per pixel, the points the last paint drew and the back stack of views.

#include "GraphMath.h"
#include "GraphRange.h"

#include <QFont>
#include <QRect>

#include <cstdint>
#include <deque>
#include <vector>

class CGraphDrawData
{
public:
    // A point as the last paint drew it, for hit tests.
    struct OnePointStruct
    {
        int32_t x;
        int32_t y;
        int32_t row;
        int32_t kind;
    };
    // A view left behind, for Back.
    struct UndoStruct
    {
        int64_t xmin;
        int64_t xmax;
        int64_t ymin;
        int64_t ymax;
        int64_t cursorTime;
        bool fullRange;
    };
    static constexpr int BackStackMax = 10;

    CGraphRange* Range = nullptr;
    QFont LabelFont{QStringLiteral("Arial"), 12};
    QFont TitleFont{QStringLiteral("Arial"), 18};
    QFont XTitleFont{QStringLiteral("Arial"), 12};
    QFont YTitleFont{QStringLiteral("Arial"), 12};
    QFont DefaultFont;
    QRect OuterRect;
    // The plot rectangle and the units per pixel live in Scale.
    GraphScale Scale;
    int TickLength = 5;
    std::vector<OnePointStruct> DrawnPoints;
    std::deque<UndoStruct> BackStack;

    virtual ~CGraphDrawData() = default;

    // Pushes a view; the oldest goes when the stack is full.
    void PushBack(const UndoStruct& entry)
    {
        if (BackStack.size() >= BackStackMax) BackStack.pop_front();
        BackStack.push_back(entry);
    }
};
