#pragma once
// Where the overview slider draws things, as pure functions of the graph's
// full and visible ranges and the track's width. Every position is measured
// in track pixels from the full range's start, with 64-bit times and a
// fractional scale, so long traces, short traces and times before zero all
// map alike.

#include <cstdint>

// The track inside the slider widget: left, top, right, bottom.
struct SliderTrack
{
    int L = 5;
    int T = 0;
    int R = 0;
    int B = 14;

    int Width() const { return R - L + 1; }
    // The right end the handle stops at.
    int HandleStop() const { return (R - L) - 4; }
};

SliderTrack SliderTrackFor(int widgetWidth);

// Times to track pixels over the full range.
struct SliderScale
{
    int64_t FullMin = 0;
    int64_t FullMax = 0;
    int TrackWidth = 0;

    // False for a zero span or a track without width: only the track is
    // drawn and nothing scrolls.
    bool Usable() const { return FullMax > FullMin && TrackWidth > 0; }
    double UnitsPerPixel() const;
    // The track x of time t, 0 at the full range's start.
    double X(int64_t t) const;
    // The time a travel of the given track pixels stands for.
    int64_t Travel(int pixels) const;
};

// The handle: its left and right ends and width in track pixels. It is
// drawn from track x Left to Left + Width + L - 1, which covers the visible
// window's own span.
struct SliderHandle
{
    int Left = 0;
    int Right = 0;
    int Width = 0;
};

// The handle over the visible window, at least 10 pixels wide, kept on the
// track.
SliderHandle SliderHandleFor(const SliderScale& scale, const SliderTrack& track, int64_t visibleMin,
                             int64_t visibleMax);
// The handle moved so that left is its new left end, kept on the track.
SliderHandle SliderHandleAt(const SliderHandle& handle, const SliderTrack& track, int left);
// The left end that puts the handle's centre under track x.
int SliderCentredLeft(const SliderHandle& handle, const SliderTrack& track, int x);
// A track x truncated to a pixel, saturated into int.
int SliderPixel(double x);
