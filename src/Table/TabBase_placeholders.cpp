// Placeholders for parts of the tab that other parts build: the side panes
// and the pinned phrases. Each body goes when its part brings its own.

#include "TabBase.h"

void TabBase::RestorePinnedPhrases() {}

bool TabBase::AddStringToSearchHistory(const QString&, bool, int)
{
    return false;
}

void TabBase::PinPhrase(int) {}

bool TabBase::PhraseIsPinned(const QString&, SearchHistStruct*) const
{
    return false;
}

