// The table holds its search object through an attachment slot it cannot
// type: the record store sits below the expression language.

#include "TqTable.h"
#include "TqTableSearch.h"

namespace
{
class SearchAttachment : public TqTableAttachment
{
public:
    TqTableSearch Search;
};
} // namespace

TqTableSearch& TableSearchOf(TqTable& table)
{
    // only this function fills the slot, so its type is known
    if (!table.SearchSlot) table.SearchSlot = std::make_unique<SearchAttachment>();
    return static_cast<SearchAttachment&>(*table.SearchSlot).Search;
}
