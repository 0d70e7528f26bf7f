// PLACEHOLDER until the table owns its search object: one search object per
// table address, kept for the program's life. Remove at merge.
#include "TqTableSearch.h"

#include <map>
#include <memory>

TqTableSearch& TableSearchOf(TqTable& table)
{
    static std::map<const TqTable*, std::unique_ptr<TqTableSearch>> searches;
    std::unique_ptr<TqTableSearch>& search = searches[&table];
    if (!search) search.reset(new TqTableSearch());
    return *search;
}
