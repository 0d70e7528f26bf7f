// The graph tab's commands that the graph view's own operations carry out:
// colours, grid, selection marks, bookmarks and point information.

#include "GraphBookmarks.h"
#include "GraphMarks.h"
#include "GraphProbe.h"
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
    Graph->Marks().MarkIn();
}

void TabGraph::EndGraphSelect()
{
    Graph->Marks().MarkOut();
}

void TabGraph::SelectTIDsInTree()
{
    Graph->Probe().SelectThreadsInTree();
}

void TabGraph::AddBookmarkAtCurrent()
{
    Graph->Bookmarks().ToggleAtCursor();
}

void TabGraph::PrintErrorsToLog()
{
    Graph->Probe().ErrorsToLog();
}
