#pragma once
// The graph tab: a second document tab over a table tab's table, showing the
// graph view with the overview slider under it and the "Graph" toolbar. The
// tab commands that concern the chart go to the view, the document commands
// back to the table tab it was opened from while that tab lives.

#include "GraphHost.h"
#include "GraphViewLink.h"
#include "TabBase.h"

#include <cstdint>
#include <limits>

class GraphSlider;
class QMainWindow;
class QSimpleGraph;
class QToolBar;
class QToolButton;
class TabTable;

class TabGraph : public TabBase, public GraphHost
{
    Q_OBJECT

public:
    // Builds the graph of source's table at once; source must not be null.
    TabGraph(TabTable* source, QWidget* parent);
    ~TabGraph() override;

    // Makes the slider and the "Graph" toolbar, put in front of target's
    // "Selection" toolbar.
    void AddGraphToolBar(QMainWindow* target);

    QSimpleGraph* GraphView() const { return Graph; }
    GraphSlider* Slider() const { return SliderWidget; }
    QToolBar* GraphToolBar() const { return GraphBar; }
    QToolButton* ColorButton() const { return ColorTool; }
    int64_t EarliestTime() const { return Earliest; }
    int64_t LatestTime() const { return Latest; }
    int GreatestNest() const { return MaxNest; }

    // The document's name in the title is followed by ":graph".
    QString TitleSuffix() const override;

    // The docking base's hooks.
    bool SaveData() override;
    void NotSaveData() override;
    void SetTabDockFocus() override;
    void RecalculatePressedButtons() override;
    // Off here: the commands that would change the table's rows or times,
    // and, once the table tab is gone, those handed to it.
    bool ServesCommand(int command) const override;
    GraphWidgetLink* OwnGraphWidget() override { return &Link; }

    // The view's host.
    void PrintToStatusBar(const QString& text) override;
    void SetActionEnabled(int action, bool enabled) override;
    const PrefTable& TablePrefs() const override { return ViewPrefs(); }
    void RepaintSlider() override;
    void SetTableCurrentRow(int row) override;
    void AddOrRemoveRowSelection(int from, int to, bool on) override;
    void SetTableBookmark(int row, bool on) override;
    void CurrentRowInfoToLog(int row) override;
    void SetSourceCurrentRow(int row) override;
    void ShowGoToRow(int row) override;
    QAction* GraphAction(int command) const override;
    QTreeWidget* SourceAuxTree() const override;
    QColor GraphBackColor() const override;
    bool GraphBackColorOn() const override;
    void SetGraphBackColor(const QColor& colour) override;
    QWidget* DialogParent() const override;

public slots:
    void SetCurrentPosition(int row) override;
    void UpdateGraph() override;
    void RepaintGraph() override;
    void CreateGraph() override;
    void SetBackColor() override;
    void GridOnOff() override;
    void StartGraphSelect() override;
    void EndGraphSelect() override;
    void GraphZoomIn() override;
    void GraphZoomOut() override;
    void JumpBack() override;
    void SelectTIDsInTree() override;
    void SetRMaxRange() override;
    void GotoCurrentPos() override;
    void AddBookmarkAtCurrent() override;
    void PrintErrorsToLog() override;
    void PrintLineInfoToLog() override;
    void CompareTabs() override;
    void CopyRangesToTxt() override;
    void CopyRangesToRtf() override;
    void CompareTwoRanges() override;
    // The document's commands, as its table tab carries them out. Save and
    // Save As, with the table tab gone, save this tab's share of the table.
    void Save() override;
    void SaveAs() override;
    void SavePdfFile() override;
    void SaveCSVFile() override;
    void SaveTXTFile() override;
    void SelectAll() override;
    void ClearSelection() override;
    void JumpsTriggered() override;
    void OutlineTriggered() override;
    void JumpToHome() override;
    void JumpToEnd() override;

    void idleProcess();
    void PrefChooseColor4Selection() override;

    // The commands that would change the shared table's rows or times do
    // nothing here: the rows under a graph change only through the table
    // tab, which asks to close the graph first.
    void RowsPaste() override;
    void RowsPasteToBottom() override;
    void RowsDelete() override;
    void FilterSelected() override;
    void FilterByCond() override;
    void ClearFilter() override;
    void SetFilterByOutline() override;
    void PrefRelativeTime() override;

private:
    QSimpleGraph* Graph = nullptr;
    GraphSlider* SliderWidget = nullptr;
    QAction* GridAction = nullptr;
    QAction* MarkInAction = nullptr;
    QAction* MarkOutAction = nullptr;
    QToolBar* GraphBar = nullptr;
    QToolButton* ColorTool = nullptr;
    int MaxNest = 0;
    int64_t Earliest = std::numeric_limits<int64_t>::max();
    int64_t Latest = 0;
    GraphViewLink Link;

    void TieToSource(TabTable* source);
    void TrimToolBars();
    void PlaceViewAndSlider();
    QIcon BackgroundIcon() const;
    // The tab whose marks the view's selections and bookmarks go through.
    TabBase& MarksTab();
};
