#pragma once
// The table of the searches past one record block: a generated trace file of
// two and a half blocks, and the search texts every search road is checked
// with. Each text matches rows in every block, the last partial one
// included; the first one matches the first row of every block, the rows a
// walk over the blocks is most likely to lose. What a road finds is compared
// with a plain loop over the records.

#include "TqGenerator.h"
#include "TqTable.h"
#include "TqTblock.h"
#include "TqdRecord.h"
#include "generated_table.h"
#include "search_rows.h"

#include <cstring>
#include <string>
#include <vector>

namespace vtltest
{

// Two full blocks and half of a third.
constexpr int BLOCK_TABLE_ROWS = TqTblock::SIZE * 5 / 2;

inline TqGenOptions blockTableOptions()
{
    TqGenOptions options;
    options.Records = BLOCK_TABLE_ROWS;
    options.Seed = 7;
    return options;
}

// Writes the generated file; false when it cannot be written.
inline bool writeBlockTable(const std::string& path)
{
    std::string error;
    return TqGenerate(path.c_str(), blockTableOptions(), &error);
}

// Writes and loads it as the program loads a native file; null on failure.
inline TqTable* loadBlockTable(const std::string& path)
{
    return generateAndLoad(path, blockTableOptions(), "blocks");
}

struct BlockSearchCase
{
    const char* Name;
    std::string Text;
    // 0 plain text, 1 expression: the search modes of the table, the find
    // box and the history.
    int Mode;
    // The same question asked of one record without the search code.
    bool (*Matches)(const TqdRecord& record);
};

namespace detail
{
inline bool anyFieldHolds(const TqdRecord& record, const char* text)
{
    char buf[FIELDTEXT_MAX];
    for (int f = 0; f < FIELD_Nums; ++f)
    {
        const char* shown = record.DisplayText(f, buf);
        if (shown && strstr(shown, text)) return true;
    }
    return false;
}
} // namespace detail

// SEQ counts the records from 1 in file order: SEQ - 1 is the row.
inline const std::vector<BlockSearchCase>& blockSearchCases()
{
    static const std::vector<BlockSearchCase> cases = {
        {"the first row of every block and every 1024th", "SEQ % 1024 == 1", 1,
         [](const TqdRecord& r) { return r.Int64(FIELD_SEQ) % 1024 == 1; }},
        {"a plain text spread over the file", "report-99", 0,
         [](const TqdRecord& r) { return detail::anyFieldHolds(r, "report-99"); }},
        {"the first rows, the last row of every block and the last rows",
         "SEQ <= 2 || SEQ % " + std::to_string(TqTblock::SIZE) +
             " == 0 || SEQ >= " + std::to_string(BLOCK_TABLE_ROWS - 1),
         1,
         [](const TqdRecord& r)
         {
             const int64_t seq = r.Int64(FIELD_SEQ);
             return seq <= 2 || seq % TqTblock::SIZE == 0 || seq >= vtltest::BLOCK_TABLE_ROWS - 1;
         }},
    };
    return cases;
}

// Whether every row of the unfiltered table shows its own record: the
// generator counts SEQ from 1 in file order.
inline bool rowsHoldTheirRecords(const TqTable& table)
{
    for (int i = 0; i < table.Size; ++i)
        if (table[i].Int64(FIELD_SEQ) != i + 1) return false;
    return true;
}

// The rows in view that match, by a plain loop over the records.
inline std::vector<int32_t> plainLoopRows(const TqTable& table, const BlockSearchCase& c)
{
    std::vector<int32_t> rows;
    for (int i = 0; i < table.Size; ++i)
        if (c.Matches(table[i])) rows.push_back(i);
    return rows;
}

// Whether rows holds a row of every block of a table of BLOCK_TABLE_ROWS
// rows, and one of the first row of every block when firstRows is set.
inline bool coversEveryBlock(const std::vector<int32_t>& rows, bool firstRows)
{
    for (int first = 0; first < BLOCK_TABLE_ROWS; first += TqTblock::SIZE)
    {
        bool inBlock = false, atFirst = false;
        for (int32_t row : rows)
        {
            inBlock = inBlock || (row >= first && row < first + TqTblock::SIZE);
            atFirst = atFirst || row == first;
        }
        if (!inBlock || (firstRows && !atFirst)) return false;
    }
    return true;
}

} // namespace vtltest
