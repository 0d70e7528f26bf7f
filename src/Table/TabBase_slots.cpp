/*
 * Gives the tab base class do-nothing bodies for its commands, so that a command reaching a tab
 * which does not override it simply has no effect. A derived tab replaces the ones it can carry
 * out, as TabTable does for moving to a row and sizing the row header. PrefChooseAuxTreeLevels is
 * the exception: it does its work here, through the table the tab holds, and therefore needs that
 * table to exist.
 */
#include "TabBase.h"

#include "ShellMessages.h"
#include "TqTable.h"
#include "UserDialogs.h"

// The document commands a plain tab does not support: the table and graph
// tabs override what applies to them.
void TabBase::SetCurrentPosition(int) {}
void TabBase::RecalculateBase() {}
// TabTable overrides this to fit the row number column to its row count, and calls it itself while
// setting up the view.
void TabBase::RecalculateWidth() {}
void TabBase::UpdateGraph() {}
void TabBase::RepaintGraph() {}
void TabBase::CloseGraph() {}
void TabBase::RecalculateGraphInformer() {}
void TabBase::RowsCopy() {}
void TabBase::RowsCopyAll() {}
void TabBase::JumpToPrevStopPos() {}
void TabBase::JumpToNextStopPos() {}
void TabBase::CreateGraph() {}
void TabBase::PrefColorize() {}
void TabBase::SavePdfFile() {}
void TabBase::SaveCSVFile() {}
void TabBase::SaveTXTFile() {}
void TabBase::SelectAll() {}
void TabBase::ClearSelection() {}
void TabBase::ClearHighlight() {}
void TabBase::SetBackColor() {}
void TabBase::GridOnOff() {}
void TabBase::StartGraphSelect() {}
void TabBase::EndGraphSelect() {}
void TabBase::GraphZoomIn() {}
void TabBase::GraphZoomOut() {}
void TabBase::FilterSelected() {}
void TabBase::JumpBack() {}
void TabBase::PrefTime0Here() {}
void TabBase::SelectByFuncContext() {}
void TabBase::CustomFind() {}
void TabBase::LoadCurrentToFind() {}
void TabBase::CopyOneCell() {}
void TabBase::SelectTIDsInTree() {}
void TabBase::SetRMaxRange() {}
void TabBase::GotoCurrentPos() {}
void TabBase::AddBookmarkAtCurrent() {}
void TabBase::RowsPasteToBottom() {}
void TabBase::PrintErrorsToLog() {}
void TabBase::PrintLineInfoToLog() {}
void TabBase::CompareTabs() {}
void TabBase::CopyRangesToTxt() {}
void TabBase::CopyRangesToRtf() {}
void TabBase::CompareTwoRanges() {}
void TabBase::JumpsTriggered() {}
void TabBase::OutlineTriggered() {}
void TabBase::CreateFuncsDoc() {}
void TabBase::UpdateBase() {}
void TabBase::UpdateTimeColumnWidth() {}
// TabTable overrides this to go to row 0 when it has rows.
void TabBase::JumpToHome() {}
void TabBase::RowsCopyByColors() {}
void TabBase::SaveAs() {}
void TabBase::Close() {}
void TabBase::SidePanelsOnOff() {}
void TabBase::DockHorizontally() {}
void TabBase::DockVertically() {}
void TabBase::DockDetach() {}
void TabBase::DockAttach() {}
void TabBase::PrefMatchCase() {}
void TabBase::PrefRelativeTime() {}
void TabBase::PrefChooseColor4Selection() {}
void TabBase::PrefChooseColor4Highlight() {}
void TabBase::PrefChooseColor4Bookmark() {}
void TabBase::PrefShowPresenErrors() {}
// The outline levels of the tab's table; the tree is rebuilt only when the
// dialog changed them.
void TabBase::PrefChooseAuxTreeLevels()
{
    // A reference into the table's own preferences, not a copy. The dialog gets its address, so
    // the log line and the rebuild below work with whatever field numbers the dialog left there.
    PrefTqTableAuxTree& levels = Table->Prefs.AuxTree;
    // Any result other than 1 leaves before the log line and the rebuild, so the present tree
    // stays as it is.
    if (UserDialogs::Current().RunAuxTreeDialog(this, &levels, Table) != 1) return;
    Halvo::TQ::Print(tqGui, 0, 1, "PrefChooseAuxTreeLevels",
                     "Document \"%s\": Auxiliary tree fields chosen (%d,%d)", Table->Title(),
                     levels.TreeLevel1Field, levels.TreeLevel2Field);
    // The nodes already in the tree were grouped by the earlier fields, so newly chosen levels
    // show only after a rebuild. It has to follow the dialog, which sets those levels.
    Table->AuxTreeRebuild();
}
void TabBase::Go1StepBack() {}
void TabBase::Go1StepForward() {}
void TabBase::FindNext() {}
void TabBase::FindBack() {}
void TabBase::RowsPaste() {}
void TabBase::RowsDelete() {}
void TabBase::SelectByCond() {}
void TabBase::HighlightByCond() {}
void TabBase::FilterByCond() {}
void TabBase::ClearFilter() {}
void TabBase::BookmarkCurrentOnOff() {}
void TabBase::BookmarkByCond() {}
void TabBase::ClearBookmarks() {}
void TabBase::PinPhrase() {}
void TabBase::ClearPinned() {}
void TabBase::FindInHistory() {}
void TabBase::change_color_info_select() {}
void TabBase::change_new_color_info_select() {}
void TabBase::delete_outline() {}
void TabBase::CopyAuxTreeToClipboard() {}
void TabBase::CollapseExpandPanes() {}
void TabBase::CollapseAllPanes() {}
void TabBase::ExpandAllPanes() {}
void TabBase::DeleteInQuickSearch() {}
void TabBase::OutlineCopyAll() {}
void TabBase::SetFilterByOutline() {}
void TabBase::CopyInfo() {}
void TabBase::CopyAllInfo() {}
void TabBase::CopyInHistory() {}
void TabBase::CopyAllInHistory() {}
void TabBase::ReplayInHistory() {}
void TabBase::CollapseExpandHistory() {}
void TabBase::CollapseAllHistory() {}
void TabBase::ExpandAllHistory() {}
// The text argument is ignored here, so the call is harmless on a tab with no find dialog.
void TabBase::OpenFindDialog(const QString&) {}
