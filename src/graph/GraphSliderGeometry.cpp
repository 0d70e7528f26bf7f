/*
 * Turns times into track pixels and pixel travel back into time, and places the slider's handle.
 * SliderHandleFor runs both ends of the visible window through the scale and passes the result to
 * SliderHandleAt, whose limits also hold for a handle moved to a given left end. No state is kept
 * between calls.
 */
#include "GraphSliderGeometry.h"

#include <algorithm>
#include <cmath>

SliderTrack SliderTrackFor(int widgetWidth)
{
    SliderTrack track;
    track.R = widgetWidth - 6;
    return track;
}

double SliderScale::UnitsPerPixel() const
{
    if (!Usable()) return 0.0;
    // the difference in unsigned arithmetic: the full span may pass INT64_MAX
    const auto span = static_cast<double>(static_cast<uint64_t>(FullMax) - static_cast<uint64_t>(FullMin));
    return span / TrackWidth;
}

double SliderScale::X(int64_t t) const
{
    const double units = UnitsPerPixel();
    if (units <= 0.0) return 0.0;
    // The smaller time is taken from the larger, so the unsigned difference cannot wrap; a time
    // before FullMin gets its minus sign afterwards.
    const double offset =
        t >= FullMin ? static_cast<double>(static_cast<uint64_t>(t) - static_cast<uint64_t>(FullMin))
                     : -static_cast<double>(static_cast<uint64_t>(FullMin) - static_cast<uint64_t>(t));
    return offset / units;
}

int64_t SliderScale::Travel(int pixels) const
{
    const double time = std::trunc(pixels * UnitsPerPixel());
    // Casting a double beyond the range of int64_t is undefined, so such a travel is capped first.
    if (time >= 9.2e18) return INT64_MAX;
    if (time <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(time);
}

int SliderPixel(double x)
{
    // The negated test also catches NaN.
    if (!(x > -1e9)) return -1000000000;
    if (x > 1e9) return 1000000000;
    return static_cast<int>(x);
}

SliderHandle SliderHandleAt(const SliderHandle& handle, const SliderTrack& track, int left)
{
    SliderHandle moved = handle;
    moved.Left = left;
    moved.Right = left + moved.Width;
    if (moved.Left < 0)
    {
        moved.Left = 0;
        moved.Right = moved.Width;
    }
    if (moved.Right >= track.HandleStop())
    {
        moved.Right = track.HandleStop();
        moved.Left = moved.Right - moved.Width;
    }
    return moved;
}

SliderHandle SliderHandleFor(const SliderScale& scale, const SliderTrack& track, int64_t visibleMin,
                             int64_t visibleMax)
{
    SliderHandle handle;
    handle.Left = SliderPixel(scale.X(visibleMin));
    handle.Right = SliderPixel(scale.X(visibleMax) - 5.0);
    handle.Width = handle.Right - handle.Left;
    // Ends at 50 and 52 become a handle 10 wide starting at 45; SliderHandleAt then sets Right to
    // 55.
    if (handle.Width <= 9)
    {
        handle.Width = 10;
        handle.Left -= 5;
    }
    return SliderHandleAt(handle, track, handle.Left);
}

int SliderCentredLeft(const SliderHandle& handle, const SliderTrack& track, int x)
{
    // The drawn handle is Width + L wide: with 20 and 5, x 100 gives 88.
    return x - (handle.Width + track.L) / 2;
}
