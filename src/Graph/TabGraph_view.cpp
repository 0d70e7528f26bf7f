// The graph tab's commands that the graph view's own operations carry out:
// colours, grid, selection marks, bookmarks and point information.

#include "QSimpleGraph.h"
#include "TabGraph.h"

void TabGraph::SetBackColor() {}

void TabGraph::GridOnOff()
{
    Graph->SetGridShown(!Graph->GridShown());
}

void TabGraph::StartGraphSelect() {}

void TabGraph::EndGraphSelect() {}

void TabGraph::SelectTIDsInTree() {}

void TabGraph::AddBookmarkAtCurrent() {}

void TabGraph::PrintErrorsToLog() {}

void TabGraph::ChangeColorScheme() {}
