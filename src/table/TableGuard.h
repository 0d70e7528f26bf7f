#pragma once
// Runs a tab operation that calls the record store. The store throws a
// Halvo::TqExcept when it finds its own data inconsistent (a selection range
// that does not hold its row, a bookmark already in the asked state); such a
// fault must not end the program: it is logged to the System Log and the
// trace, the tab's view is rebuilt from what the table now holds, and the
// program goes on.
//
//     TableGuard(*this, "SelectAll", [&] { Table->SelectAll(kind); });

#include "tqexcept.h"

#include <utility>

class TabBase;

// Logs the fault of `operation` and rebuilds the tab's view.
void ReportTableFault(TabBase& tab, const char* operation, const Halvo::TqExcept& fault);

// True when `run` finished; false after a table fault (reported).
template <class Operation> bool TableGuard(TabBase& tab, const char* operation, Operation&& run)
{
    try
    {
        std::forward<Operation>(run)();
        return true;
    }
    catch (const Halvo::TqExcept& fault)
    {
        ReportTableFault(tab, operation, fault);
        return false;
    }
}

template <class Operation> bool TableGuard(TabBase& tab, Operation&& run)
{
    return TableGuard(tab, "Table operation", std::forward<Operation>(run));
}
