// The graph tab's commands: those of the chart go to the graph view, the
// document commands to the table tab the graph was made from, which may be
// gone; and what the view asks of its host, which lands in the shared table
// through this tab once the source tab is gone.

#include "ComActionId.h"
#include "GraphCursor.h"
#include "GraphProbe.h"
#include "GraphSlider.h"
#include "PaneDocks.h"
#include "QSimpleGraph.h"
#include "TabGraph.h"
#include "TabJumps.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqTable.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

void TabGraph::SetCurrentPosition(int row)
{
    // The link moves the cursor first, because UpdateGraph centres the view on whatever time the
    // cursor then holds.
    Link.SetHereCurrentValueFromRow(row, false, true);
    UpdateGraph();
}

void TabGraph::UpdateGraph()
{
    Graph->DoRRealCenterScroll(Graph->Cursor().Time(), 0);
}

void TabGraph::GraphZoomIn()
{
    Graph->GraphZoomIn();
}

void TabGraph::GraphZoomOut()
{
    Graph->GraphZoomOut();
}

void TabGraph::JumpBack()
{
    Graph->DoBack();
}

void TabGraph::SetRMaxRange()
{
    Graph->SetRMaxRange(true, true);
}

void TabGraph::GotoCurrentPos()
{
    Graph->GoToCursorPos();
}

void TabGraph::PrintLineInfoToLog()
{
    Graph->Probe().LineInfoToLog();
}

void TabGraph::JumpToHome()
{
    Graph->Cursor().MoveToTime(Graph->MaxXmin, false, true);
    // The time is read back from the cursor rather than taken from MaxXmin, so the view centres on
    // where the cursor really ended up. JumpToEnd does the same at the other end of the range.
    Graph->DoRRealCenterScroll(Graph->Cursor().Time(), 0);
}

void TabGraph::JumpToEnd()
{
    Graph->Cursor().MoveToTime(Graph->MaxXmax, false, true);
    Graph->DoRRealCenterScroll(Graph->Cursor().Time(), 0);
}

void TabGraph::CompareTabs()
{
    // Without the table tab this does nothing, like the copy, range comparison and export slots
    // below. Save and SaveAs differ in falling back to the base class.
    if (GraphSource()) GraphSource()->CompareTabs();
}

void TabGraph::CopyRangesToTxt()
{
    if (GraphSource()) GraphSource()->CopyRangesToTxt();
}

void TabGraph::CopyRangesToRtf()
{
    if (GraphSource()) GraphSource()->CopyRangesToRtf();
}

void TabGraph::CompareTwoRanges()
{
    if (GraphSource()) GraphSource()->CompareTwoRanges();
}

void TabGraph::Save()
{
    if (GraphSource())
        GraphSource()->Save();
    else
        TabBase::Save();
}

void TabGraph::SaveAs()
{
    if (GraphSource())
        GraphSource()->SaveAs();
    else
        TabBase::SaveAs();
}

void TabGraph::SavePdfFile()
{
    if (GraphSource()) GraphSource()->SavePdfFile();
}

void TabGraph::SaveCSVFile()
{
    if (GraphSource()) GraphSource()->SaveCSVFile();
}

void TabGraph::SaveTXTFile()
{
    if (GraphSource()) GraphSource()->SaveTXTFile();
}

// The view draws the table's selections: it shows them at once.
void TabGraph::SelectAll()
{
    // Returns before the repaint as well, since without the source no selection has changed.
    if (!GraphSource()) return;
    GraphSource()->SelectAll();
    Graph->update();
}

void TabGraph::ClearSelection()
{
    if (!GraphSource()) return;
    GraphSource()->ClearSelection();
    Graph->update();
}

void TabGraph::JumpsTriggered()
{
    // The toolbar's flags are taken before the source test, so they count for this tab even when
    // the table tab is gone.
    ToolBars().TakeKindFlags(false);
    if (!GraphSource()) return;
    GraphSource()->UseKindFlags(false, ViewPrefs());
}

void TabGraph::OutlineTriggered()
{
    ToolBars().TakeKindFlags(true);
    if (GraphSource()) GraphSource()->UseKindFlags(true, ViewPrefs());
    // Runs with or without a source, because the outline pane refreshed here is this tab's own.
    OutlinePane().Refresh();
}

// --- the host's routed operations ---

TabBase& TabGraph::MarksTab()
{
    // The casts give both arms the type TabBase&; the conditional operator does not bring two
    // different derived classes to their common base by itself.
    return GraphSource() ? static_cast<TabBase&>(*GraphSource()) : static_cast<TabBase&>(*this);
}

void TabGraph::AddOrRemoveRowSelection(int from, int to, bool on)
{
    MarksTab().Marks().AddOrRemoveRowSelection(from, to, on, 0);
}

void TabGraph::SetTableBookmark(int row, bool on)
{
    // The row goes to the source's marks while that tab lives and to this tab's marks afterwards,
    // as with row selections.
    MarksTab().Marks().SetBookmark(row, on);
}

void TabGraph::CurrentRowInfoToLog(int row)
{
    if (GraphSource())
        GraphSource()->CurrentRowInfoToLog(row);
    else
        RowInfoToLog(row);
}

// The source's view moves without telling the graph again.
void TabGraph::SetSourceCurrentRow(int row)
{
    // The row may no longer be in view, so it is checked against the present count: with 10 rows
    // in view, 0 to 9 pass and 10 is ignored.
    if (!GraphSource() || !GraphSource()->TableView() || row < 0 || row >= Marks().ViewRows()) return;
    GraphSource()->ShowRowQuietly(row);
    // The current row is stored before the refresh, so the table view redraws with the new value
    // in place.
    RecordTable()->Prefs.CurPossition = row;
    GraphSource()->TableView()->Refresh();
}

void TabGraph::ShowGoToRow(int row)
{
    // Rows count from 0 inside and from 1 in the box: row 0 is shown as 1.
    if (QLineEdit* box = ToolBars().GoToBox()) box->setText(QString::number(row + 1));
}

QAction* TabGraph::GraphAction(int command) const
{
    return Action(command);
}

QTreeWidget* TabGraph::SourceAuxTree() const
{
    // Either the source tab or its tree pane may be absent, and both cases give the caller null.
    PaneDocks* pane = GraphSource() ? GraphSource()->SidePanes().AuxTree() : nullptr;
    return pane ? pane->Tree : nullptr;
}

QColor TabGraph::GraphBackColor() const
{
    return QColor::fromRgb(ViewPrefs().ColorGraphBg);
}

// The button and BackgroundColorCommand's action share their checked state.
bool TabGraph::GraphBackColorOn() const
{
    // A missing action reads as background colour off.
    const QAction* background = Action(BackgroundColorCommand);
    return background && background->isChecked();
}

void TabGraph::SetGraphBackColor(const QColor& colour)
{
    // Has to come before the icon is made, because BackgroundIcon reads the colour back from
    // ViewPrefs().
    UseGraphBackColour(colour);
    if (QAction* background = Action(BackgroundColorCommand)) background->setIcon(BackgroundIcon());
}

QWidget* TabGraph::DialogParent() const
{
    // Looked up at each call, so a dialog gets the top-level window the tab sits in at that
    // moment.
    return window();
}
