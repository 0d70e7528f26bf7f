// Placeholders for parts of the tab that other parts build: the side panes
// and the pinned phrases. Each body goes when its part brings its own.

#include "TabBase.h"

void TabBase::createPaneDocks() {}
void TabBase::RestorePinnedPhrases() {}
