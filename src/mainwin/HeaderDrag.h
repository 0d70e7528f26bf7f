#pragma once
// A column header dragged inside one window: the drag object, its picture
// and "application/x-hotspot" data, and what a drop over the window means.
// Both window classes own one; a drag is accepted only by the window where
// it started, told apart by its object name (program-wide, as one drag
// runs at a time).

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

class QDrag;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QHeaderView;
class QWidget;
class TabTableView;

class HeaderDrag
{
public:
    // Where a header drag would drop.
    enum DropMode : int
    {
        OwnSection = 0,    // nothing happens
        OutsideHeader = 1, // the column is removed
        OtherSection = 2,  // the column moves there
    };

    static constexpr const char* MimeType = "application/x-hotspot";
    // The object name of the window where the last header drag started.
    static QString SourceWindowName;

    // The mode at p (header coordinates).
    static DropMode ModeAt(const QRect& header, const QRect& section, QPoint p);
    // Whether a press at pos lies on a border of the section at x0 of width
    // w in a header of height h: the toolkit's resizing takes it.
    static bool IsBorderPress(QPoint pos, int x0, int w, int h);

    // Runs the drag for a press at pos on header; 1 when a drag ran, 0 when
    // the press was on a border or past the last section.
    int Start(QWidget* window, QPoint pos, QHeaderView* header, TabTableView* view);
    // The two halves of Start around the toolkit's drag loop: Prepare makes
    // the drag (false when there is none to make), End removes it. Between
    // them the window's drag events are this drag's.
    bool Prepare(QWidget* window, QPoint pos, QHeaderView* header, TabTableView* view);
    void End();
    bool Running() const { return Drag != nullptr; }
    QDrag* DragObject() const { return Drag; }

    // The window's drag events. Enter and Move return false when they are
    // not about this drag; Drop returns false when the drop is a file drop.
    bool Enter(QWidget* window, QDragEnterEvent* event);
    bool Move(QDragMoveEvent* event);
    bool Drop(QDropEvent* event);

    int Mode = OwnSection;
    QRect HeaderRect;
    QRect SectionRect;

private:
    QPoint InHeader(QPoint windowPos) const;

    QDrag* Drag = nullptr;
    QPointer<QWidget> Window;
    QPointer<TabTableView> View;
    QPointer<QHeaderView> Header;
};
