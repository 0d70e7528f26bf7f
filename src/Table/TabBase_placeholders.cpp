// Placeholders for parts of the tab that other parts build: the toolbars
// with the find box, the side panes, the pinned phrases and the quick
// search's history choice. Each body goes when its part brings its own.

#include "TabBase.h"

void TabBase::AddToolBar(QMainWindow*, bool) {}
void TabBase::RestorePinnedPhrases() {}
void TabBase::SearchHistoryCurIndexChanged(int) {}
