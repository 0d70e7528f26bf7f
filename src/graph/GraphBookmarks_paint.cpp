// The bookmark marks of a paint: a labelled line per bookmark in the window,
// a label left out where it would overlap the one before. A hundred thousand
// bookmarks stay cheap: neighbours are counted through the bookmarks sorted
// by x, each pixel column gets one line, and a label is measured with the
// font only when a quick estimate cannot rule it out.
#include "GraphBookmarks.h"

#include "GraphHost.h"
#include "QSimpleGraph.h"
#include "PrefTable.h"
#include "TqTable.h"
#include "str.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace
{

// Label widths from per-character advances. Labels hold digits, '.', ':',
// '-' and ' ' only, which fonts do not kern as a rule; the estimate only
// rules out labels that miss by more than Margin, the rest are measured.
class LabelWidths
{
public:
    static constexpr int Margin = 8;

    explicit LabelWidths(const QFontMetrics& fm)
    {
        for (int c = 0; c < 128; ++c)
            Advance[c] = c < 32 ? 0 : fm.horizontalAdvance(QLatin1Char(static_cast<char>(c)));
    }
    int Estimate(const char* text, int n) const
    {
        int w = 0;
        for (int i = 0; i < n; ++i)
            w += Advance[static_cast<unsigned char>(text[i]) & 127];
        return w;
    }

private:
    int Advance[128];
};

// Where a label of width w for a line at x starts.
int labelLeft(int x, int w, const QRect& plot)
{
    int left = x - w / 2;
    if (left < plot.left()) left = x;
    if (left + w > plot.right()) left = plot.right() - w;
    return left;
}

// "n:time" (the count only when others stand within 9 pixels).
int labelText(char* out, long near, int64_t t)
{
    int n = 0;
    if (near > 1)
    {
        n = Halvo::StrBase::i64tostr(near, out);
        out[n++] = ':';
    }
    n += std::max(0, Halvo::StrBase::datetime2str(t, out + n, 3));
    return n;
}

} // namespace

void GraphBookmarks::Paint(QPainter& p) const
{
    if (!View.Scale.HasRange() || Table.Bkmarks.IsEmpty()) return;
    struct Visible
    {
        int x;
        int64_t t;
    };
    std::vector<Visible> visible;
    for (const TqTableBkmark* b = Table.Bkmarks.First; b; b = b->Next)
    {
        if (b->Index < 0 || b->Index >= Table.Size) continue;
        const int64_t t = static_cast<int64_t>(Table[b->Index].Time);
        if (t < View.Xmin || t > View.Xmax) continue;
        const int x = View.Scale.X(t);
        if (x >= 0) visible.push_back({x, t});
    }
    if (visible.empty()) return;
    std::vector<int> xs;
    xs.reserve(visible.size());
    for (const Visible& v : visible)
        xs.push_back(v.x);
    std::sort(xs.begin(), xs.end());

    const QColor colour = QColor::fromRgb(Host.TablePrefs().ColorBookmark);
    p.setPen(colour);
    p.setFont(View.LabelFont);
    const QFontMetrics fm(View.LabelFont);
    const LabelWidths widths(fm);
    const int h = fm.height();
    const QRect& plot = View.Scale.Plot;
    // Each pixel column gets one line: the longest that falls in it.
    const int columns = std::max(plot.width() + 2, 0);
    std::vector<int> lineTop(static_cast<size_t>(columns), INT_MAX);
    int lastRight = INT_MIN;
    for (const Visible& v : visible)
    {
        int top = plot.top();
        // A label never starts right of its line, so one whose line lies
        // inside the last label is left out without a look at its text.
        if (v.x > lastRight)
        {
            const long near = std::upper_bound(xs.begin(), xs.end(), v.x + 9) -
                              std::lower_bound(xs.begin(), xs.end(), v.x - 9);
            char text[160];
            const int n = labelText(text, near, v.t);
            if (labelLeft(v.x, widths.Estimate(text, n), plot) + LabelWidths::Margin > lastRight)
            {
                const QString label = QString::fromLatin1(text, n);
                const int w = fm.horizontalAdvance(label);
                const int x = labelLeft(v.x, w, plot);
                if (x > lastRight)
                {
                    lastRight = x + w;
                    p.drawText(QPoint(x, plot.top() - h + 8), label);
                    p.drawLine(x, plot.top() - h + 10, x + w, plot.top() - h + 10);
                    top = plot.top() - h + 11;
                }
            }
        }
        const int column = v.x - plot.left();
        if (column >= 0 && column < columns)
            lineTop[static_cast<size_t>(column)] = std::min(lineTop[static_cast<size_t>(column)], top);
    }
    // A one-pixel vertical line is a one-pixel-wide fill, and far cheaper.
    for (int c = 0; c < columns; ++c)
    {
        const int top = lineTop[static_cast<size_t>(c)];
        if (top != INT_MAX)
            p.fillRect(QRect(QPoint(plot.left() + c, top), QPoint(plot.left() + c, plot.bottom())), colour);
    }
}
