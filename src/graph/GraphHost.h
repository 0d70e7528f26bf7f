#pragma once
// What the graph view needs of the tab that hosts it. The graph tab
// implements it; tests fake it. A host without a status bar, actions or
// slider needs only to give its preferences.

#include <QColor>
#include <QString>

class QAction;
class QTreeWidget;
class QWidget;
struct PrefTable;

class GraphHost
{
public:
    virtual ~GraphHost() = default;
    // A status-bar text (never with a beep).
    virtual void PrintToStatusBar(const QString&) {}
    // The view sets the enabled state of the tab's ZoomInCommand and
    // ZoomOutCommand.
    virtual void SetActionEnabled(int, bool) {}
    // The tab's preferences: ColorSelect, ColorBookmark, ShowPresErrors.
    virtual const PrefTable& TablePrefs() const = 0;
    virtual void JumpToHome() {}
    virtual void JumpToEnd() {}
    // The overview slider shows the visible range: repaint it.
    virtual void RepaintSlider() {}
    // The table's current row follows the graph cursor.
    virtual void SetTableCurrentRow(int) {}

    // --- Routed operations of the cursor, marks, bookmarks and point information ---
    // These act on the table tab the graph was made from or, once that tab
    // is gone, on the graph tab itself, which shares the table. The view
    // hands in only rows in view of the shared table.
    virtual void AddOrRemoveRowSelection(int, int, bool) {}
    virtual void SetTableBookmark(int, bool) {}
    virtual void CurrentRowInfoToLog(int) {}
    // The source tab's view moves its current index to the row (keeping its
    // current column) and refreshes; nothing once the source is gone.
    virtual void SetSourceCurrentRow(int) {}
    // The graph tab's go-to row box shows this row (counted from 0).
    virtual void ShowGoToRow(int) {}
    // The graph tab's action of a command (BookmarkCommand, GridCommand,
    // MarkInCommand ...), or null when it has none.
    virtual QAction* GraphAction(int) const { return nullptr; }
    // The tree of the source tab's auxiliary-tree pane; null without a
    // source or a pane.
    virtual QTreeWidget* SourceAuxTree() const { return nullptr; }
    // The tab's own graph background (ColorGraphBg) and whether the
    // toolbar's colour button, which puts it in place, is checked.
    virtual QColor GraphBackColor() const { return QColor(); }
    virtual bool GraphBackColorOn() const { return false; }
    // Stores a new ColorGraphBg and rebuilds the colour button's icon.
    virtual void SetGraphBackColor(const QColor&) {}
    // The window that boxes and the colour dialog are shown over.
    virtual QWidget* DialogParent() const { return nullptr; }
};
