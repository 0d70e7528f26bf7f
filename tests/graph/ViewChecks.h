#pragma once
// Checks of what a graph view shows after each step of a test, against its
// data, so that a test driving the view through odd input sees more than the
// absence of a crash: the visible range stays inside the data's range, the
// back stack follows the steps, and a paint draws the rows in view.

#include "QSimpleGraph.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

struct ViewRange
{
    int64_t Xmin;
    int64_t Xmax;
    int64_t Ymin;
    int64_t Ymax;
    bool operator==(const ViewRange& o) const
    {
        return Xmin == o.Xmin && Xmax == o.Xmax && Ymin == o.Ymin && Ymax == o.Ymax;
    }
};

std::ostream& operator<<(std::ostream& out, const ViewRange& r);
ViewRange visibleRange(const CGraphRange& r);

// Paints the view into canvas, then: its visible range lies inside the full
// range, the back stack within its bound; every point of a shown line inside
// the visible range was drawn, at an x inside the plot; every drawn row is a
// table row.
void expectViewWithinData(QSimpleGraph& v, const std::string& step, QImage& canvas);

// Runs steps on a view and checks it after each one.
class ViewSteps
{
public:
    explicit ViewSteps(QSimpleGraph& v) : View(v) {}
    // A step that moved the view leaves the view before it on top of the back
    // stack (which grows, up to its bound).
    void Step(const std::string& name, const std::function<void()>& action);
    // Back returns to the view on top of the stack (the full range for an
    // entry of the full range) and takes that entry off.
    void Back();

private:
    QSimpleGraph& View;
    QImage Canvas; // what each step painted
};
