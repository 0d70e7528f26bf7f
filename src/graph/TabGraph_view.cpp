// The graph tab's commands that the graph view's own operations carry out:
// colours, grid, selection marks, bookmarks and point information.

#include "QSimpleGraph.h"
#include "TabGraph.h"

void TabGraph::SetBackColor()
{
    Graph->SetBackColor();
}

void TabGraph::GridOnOff()
{
    Graph->GridOnOff();
}

void TabGraph::StartGraphSelect()
{
    Graph->startGraphSelect();
}

void TabGraph::EndGraphSelect()
{
    Graph->endGraphSelect();
}

void TabGraph::SelectTIDsInTree()
{
    Graph->SelectTIDsInTree();
}

void TabGraph::AddBookmarkAtCurrent()
{
    Graph->AddBookmarkAtCurrent();
}

void TabGraph::PrintErrorsToLog()
{
    Graph->PrintErrorsToLog();
}
