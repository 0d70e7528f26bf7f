/*
 * Supplies the base tab's answer to commands that shared code calls without knowing the kind of
 * tab. Most bodies are empty, so a command a tab does not override simply has no effect; the row
 * commands at the end pass their work to the tab's clipboard part instead. An empty body reports
 * nothing, so a caller cannot tell that its request was dropped.
 */
#include "TabBase.h"

#include "ShellMessages.h"
#include "TqTable.h"
#include "UserDialogs.h"

// The document commands a plain tab does not support: the table and graph
// tabs override what applies to them.
void TabBase::SetCurrentPosition(int) {}
void TabBase::RecalculateBase() {}
void TabBase::RecalculateWidth() {}
// OnChangedPosition calls this for the current tab whenever it runs, so a tab without a graph
// needs a body that does nothing.
void TabBase::UpdateGraph() {}
void TabBase::RepaintGraph() {}
void TabBase::CloseGraph() {}
void TabBase::RecalculateGraphInformer() {}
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
void TabBase::JumpsTriggered() {}
void TabBase::OutlineTriggered() {}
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
void TabBase::CreateFuncsDoc() {}
// Shared commands end with this call to show their changes, for instance after outline marks are
// cleared.
void TabBase::UpdateBase() {}
void TabBase::UpdateTimeColumnWidth() {}
void TabBase::JumpToHome() {}

// The record clipboard's commands.
void TabBase::RowsCopy()
{
    Clipboard().FillCopyInfo(0);
}

void TabBase::RowsCopyAll()
{
    Clipboard().FillCopyInfo(2);
}

void TabBase::RowsCopyByColors()
{
    Clipboard().FillCopyInfoByColors();
}

void TabBase::RowsPaste()
{
    Clipboard().Paste();
}

void TabBase::RowsDelete()
{
    Clipboard().Delete();
}
