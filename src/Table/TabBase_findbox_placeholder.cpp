// PLACEHOLDER until the toolbar's find box is in: the text it would show.
// Remove at merge.
#include "TabBase.h"

QString TabBase::QuickSearchText() const
{
    return QString();
}
