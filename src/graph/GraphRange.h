#pragma once
// The visible and the full range of a graph; the view and the overview
// slider each keep one.

#include <cstdint>

class CGraphRange
{
public:
    // visible range
    int64_t Ymin = 0;
    int64_t Ymax = 0;
    int64_t Xmin = 0;
    int64_t Xmax = 0;
    // full range
    int64_t MaxYmin = 0;
    int64_t MaxYmax = 0;
    int64_t MaxXmin = 0;
    int64_t MaxXmax = 0;
    bool Zoomed = false;

    virtual ~CGraphRange() = default;
    // Stores the visible range, and with setMax the full range too (which
    // ends the zoom). The flags bUpdate and isAddBackInfo are the view's.
    virtual bool SetRange(int64_t xmin, int64_t xmax, int64_t ymin, int64_t ymax, bool bUpdate, bool setMax,
                          bool isAddBackInfo);
};
