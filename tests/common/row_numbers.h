#pragma once
// The rows a search answers with, as the plain numbers the tests expect.

#include "TableIndex.h"

#include <cstdint>
#include <vector>

namespace vtltest
{
inline std::vector<int32_t> rowNumbers(const std::vector<ViewIndex>& rows)
{
    std::vector<int32_t> numbers;
    numbers.reserve(rows.size());
    for (ViewIndex row : rows)
        numbers.push_back(row.get());
    return numbers;
}
} // namespace vtltest
