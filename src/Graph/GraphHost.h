#pragma once
// What the graph view needs of the tab that hosts it. The graph tab
// implements it; tests fake it. A host without a status bar, actions or
// slider needs only to give its preferences.

#include <QString>

struct PrefTable;

class GraphHost
{
public:
    // The tab's actions whose enabled state the view sets.
    static constexpr int ActionZoomIn = 128;
    static constexpr int ActionZoomOut = 129;

    virtual ~GraphHost() = default;
    // A status-bar text (never with a beep).
    virtual void PrintToStatusBar(const QString&) {}
    virtual void SetActionEnabled(int, bool) {}
    // The tab's preferences: ColorSelect, ColorBookmark, ShowPresErrors.
    virtual const PrefTable& TablePrefs() const = 0;
    virtual void JumpToHome() {}
    virtual void JumpToEnd() {}
    // The overview slider shows the visible range: repaint it.
    virtual void RepaintSlider() {}
    // The table's current row follows the graph cursor.
    virtual void SetTableCurrentRow(int) {}
};
