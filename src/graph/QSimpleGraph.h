#pragma once
// The plotting widget of a graph tab: one step line per thread over time,
// with zoom, pan, the back stack of views and the blinking cursor.
// QSimpleGraph.cpp holds the range, the building and the blink;
// QSimpleGraph_paint.cpp the drawing; QSimpleGraph_nav.cpp wheel, mouse and
// keys and the tool tip; _look.cpp colours, grid, hidden lines and the
// shift of time zero. The cursor (GraphCursor), the marks (GraphMarks), the
// bookmarks (GraphBookmarks), what lies under the mouse (GraphProbe) and the
// context menu (GraphContextMenu) are classes of their own that the view
// owns.

#include "GraphBuild.h"
#include "GraphDrawData.h"
#include "GraphModel.h"
#include "GraphRange.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class GraphBookmarks;
class GraphContextMenu;
class GraphCursor;
class GraphHost;
class GraphMarks;
class GraphProbe;
class QPainter;
class QTreeWidgetItem;
class TqTable;
class TqdRecord;

class QSimpleGraph : public QWidget, public CGraphDrawData, public CGraphRange
{
    Q_OBJECT

public:
    using SortedDataStruct = GraphSortedData;

    // host must outlive the view.
    QSimpleGraph(TqTable& table, GraphHost& host, QWidget* parent = nullptr);
    ~QSimpleGraph() override;

    // --- Building ---
    // Builds the lines from the table and shows their full range; a cancel
    // or a failure leaves an empty graph. progress may be null.
    GraphBuildResult BuildFrom(GraphBuildProgress* progress);
    CGraphElement* GetElement(uint64_t tid, bool create) { return Model.GetElement(tid, create); }
    const GraphModel& Points() const { return Model; }

    // --- Range and drawing ---
    bool SetRange(int64_t xmin, int64_t xmax, int64_t ymin, int64_t ymax, bool bUpdate, bool setMax,
                  bool isAddBackInfo) override;
    static void CalcRect(CGraphDrawData* data);
    static void ResCalc(CGraphDrawData* data);
    // A time as the axis and the bookmarks show it.
    static QString TimeLabel(int64_t t);
    uint64_t binarySearch(int64_t time) const;

    // --- Navigation ---
    void DoZoom(QPoint* rect);
    bool DoScroll(QPoint* rect);
    void DoRDeltaScroll(int64_t dx, int64_t dy);
    void DoRRealCenterScroll(int64_t time, int64_t = 0);
    void AddBackInfo();
    bool CursorPosition(QPoint& p, bool = false);
    void LimitPoint(QPoint& p) const;
    int SetMouseTool(int tool);
    int MouseTool() const { return Tool; }
    // The last mouse position (where a menu was opened, or the pointer).
    QPoint LastMousePos() const { return DragStart; }
    void SetLastMousePos(QPoint p) { DragStart = p; }

    // --- The concerns the view owns ---
    GraphCursor& Cursor() { return *CursorPart; }
    const GraphCursor& Cursor() const { return *CursorPart; }
    GraphMarks& Marks() { return *MarksPart; }
    const GraphMarks& Marks() const { return *MarksPart; }
    GraphBookmarks& Bookmarks() { return *BookmarksPart; }
    GraphProbe& Probe() { return *ProbePart; }
    GraphContextMenu& ContextMenu() { return *MenuPart; }

    // --- What the concerns read of the lines ---
    // The record of a row in view of the table, null for a stale row.
    TqdRecord* RowRecord(int row) const;
    // Whether the thread's times never go back (its points are in time order).
    bool TimesOrdered(uint64_t tid) const;
    // Whether the thread has a line and it is shown.
    bool LineShown(uint64_t tid) const;
    // The points of records with a presentation error, in time order.
    const std::vector<GraphSortedData>& ErrorPoints() const { return ErrorPointList; }
    // The mark drawn at presentation errors: the shell's first error icon
    // unless another is set.
    const QPixmap& ErrorMark() const { return ErrorIcon; }
    void SetErrorIcon(const QPixmap& icon) { ErrorIcon = icon; }
    // The host's window for boxes, else the main window.
    QWidget* DialogParent() const;

    // --- Looks and the lines shown ---
    // The colour dialog's work for a sender of this object name.
    void SelectColorScheme(const QString& senderName);
    void SetBackColor(const QColor& colour, bool update);
    QColor BackColor() const { return BackBrush.color(); }
    void ShowOrHideRElements(const QList<QTreeWidgetItem*>& items, bool show);
    // Every time shifts when the table's time zero moves.
    void RecalculateTime(int64_t time0);

    // --- State the tests and the demo read or set ---
    int GridColumns() const { return GridX; }
    int GridRows() const { return GridY; }
    bool GridShown() const { return ShowGrid; }
    void SetGridShown(bool on);
    int BlinkPhase() const { return Blink; }
    int64_t PanAccumulator() const { return Accumulator; }
    // Shows a drag rectangle of the given tool from x1 to x2 (the demo).
    void ShowDragRectangle(int tool, int x1, int x2);
    // The blink phase the next paint draws the cursor in (2 hides it).
    void SetBlinkPhase(int phase);
    void SetFrameRadius(int radius);
    // Paints so far (a paint loop shows here).
    int PaintCount() const { return Paints; }

    // --- What the graph tab and its overview slider read ---
    QColor LabelColor() const { return LabelPen.color(); }
    TqTable& GraphTable() const { return Table; }
    // The next paint cuts its slice again.
    void ForgetPaintedWindow() { SliceXmin = SliceXmax = -1; }

public slots:
    void SetRMaxRange(bool bUpdate = true, bool isAddBackInfo = true);
    void GraphZoomIn();
    void GraphZoomOut();
    void GoToCursorPos();
    void DoBack();
    void Rupdate();
    void tick();
    void GridOnOff();
    void SetBackColor();
    void SelectColorScheme();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    TqTable& Table;
    GraphHost& Host;
    GraphModel Model;
    // elements in TID order, and whether each one's times never go back
    std::vector<CGraphElement*> ByTid;
    std::vector<bool> Monotonic;
    std::unordered_map<uint64_t, int> SlotOf; // TID to position in ByTid
    // points of records with a presentation error, in time order
    std::vector<GraphSortedData> ErrorPointList;

    QBrush BackBrush;
    QPen GridPen;
    QPen LabelPen;
    QPen AxisPen;
    QPen RngPen;
    QPixmap ErrorIcon;
    int FrameRadius;
    int GridX;
    int GridY;
    bool ShowGrid;
    int Tool;

    // the window the last slice was cut for
    int64_t SliceXmin = -1;
    int64_t SliceXmax = -1;

    // navigation
    int64_t XPos = 0;
    int64_t XPosMax = 0;
    int64_t YPos = 0;
    int64_t YPosMax = 0;
    int64_t Accumulator = 0;
    QPoint DragStart;
    QPoint DragEnd;
    int DragState = 0;
    bool Dragging = false;
    int64_t MouseTime = 0;
    int64_t MouseValue = 0;
    bool MouseInside = false;
    int MinDragDivisor = 100;

    // blink and the plot kept between blinks
    QTimer BlinkTimer;
    int BlinkCounter = 0;
    int Blink = 0;
    bool BlinkOnly = false;
    QImage Cache;
    int Paints = 0;

    void AfterBuild(const GraphBuildResult& result);
    void PaintPlot(QPainter& p);
    GraphScale FrameScale() const;
    void PaintSelections(QPainter& p);
    void DrawAxis(QPainter& p, const GraphScale& s);
    void DrawGrid(QPainter& p, const GraphScale& s);
    void DrawTicks(QPainter& p, const GraphScale& s);
    void DrawAxisLabel(QPainter& p, const GraphScale& s);
    void DrawXLabels(QPainter& p, const GraphScale& s);
    void PaintLines(QPainter& p);
    void WalkFallback(QPainter& p, int first);
    void PaintErrorIcons(QPainter& p);
    void PaintCursor(QPainter& p);
    void PaintDragRectangle(QPainter& p);
    void StartDrag(QPoint p);
    void ReleaseDrag();
    void WheelStep(int delta);
    // "minimum resolution" once a wheel step shows the whole time range.
    void ReportFullRange();
    void ZoomByRectangle(int x1, int x2);
    QPoint RoundedPos(const QPointF& p) const;

    // the concerns the view owns
    std::unique_ptr<GraphCursor> CursorPart;
    std::unique_ptr<GraphMarks> MarksPart;
    std::unique_ptr<GraphBookmarks> BookmarksPart;
    std::unique_ptr<GraphProbe> ProbePart;
    std::unique_ptr<GraphContextMenu> MenuPart;
};
