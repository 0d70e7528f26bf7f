/*
 * Stores the ranges as given; the base ignores both view flags, checks no order and always returns
 * true.
 */
#include "GraphRange.h"

bool CGraphRange::SetRange(int64_t xmin, int64_t xmax, int64_t ymin, int64_t ymax, bool, bool setMax, bool)
{
    Xmin = xmin;
    Xmax = xmax;
    Ymin = ymin;
    Ymax = ymax;
    if (setMax)
    {
        MaxXmin = xmin;
        MaxXmax = xmax;
        MaxYmin = ymin;
        MaxYmax = ymax;
        Zoomed = false;
    }
    return true;
}
