// Placeholders for parts of the tab that other parts build: the side panes,
// the quick search and the pinned phrases. Each body goes when its part
// brings its own.

#include "TabBase.h"

void TabBase::createPaneDocks() {}
void TabBase::RestorePinnedPhrases() {}

// (selections and history) the quick search records a phrase and pins it;
// until it does, an operation that needs its phrase again is not repeated
bool TabBase::AddStringToSearchHistory(const QString&, bool, int)
{
    return false;
}

void TabBase::PinPhrase(int) {}
void TabBase::UpdatePanes() {}
