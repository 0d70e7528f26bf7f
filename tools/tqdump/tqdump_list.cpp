/*
 * Turns the list-file options into changes of a loaded table, writes that table as a list file,
 * and prints its filter, bookmarks and selections. Options are parsed into variables shared by
 * these functions, since row numbers can be checked only once there is a table. After the load the
 * filter is applied first, then bookmarks and selections, and a save follows if a name was given
 * and all rows were accepted.
 */
#include "tqdump_list.h"

#include "FileTql.h"
#include "ListFileTarget.h"
#include "file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char TQDUMP_LIST_USAGE[] =
    "\n"
    "List files (.tql) load like any trace file; before the last line come\n"
    "  \"# filter\" (original indices, or off), \"# bookmarks\" (view indices),\n"
    "  \"# hidden-bookmarks\" (original indices) and \"# selections\" (first,count,kind).\n"
    "  --save-list OUT        write the loaded table as a list file OUT (never over\n"
    "                         the file read unless it is a list file loaded whole,\n"
    "                         never under a name of a kind that is read otherwise),\n"
    "                         after:\n"
    "  --filter-rows ROWS     filtering to these original indices,\n"
    "  --bookmark-rows ROWS   bookmarking these view indices,\n"
    "  --select-rows ROWS     selecting these view indices (kind 1 unless ROW:KIND)\n"
    "  ROWS: comma-separated N or N-M, each optionally :KIND for --select-rows.\n";

namespace
{
// First and Last are both included. After parseRows, 0 <= First <= Last <= INT32_MAX holds, so the
// later casts to int lose nothing.
struct RowRun
{
    long First;
    long Last;
    unsigned long Kind;
};

const char* SaveList = nullptr;
std::vector<RowRun> FilterRows, BookmarkRows, SelectRows;
// Kept apart from FilterRows being empty: an empty ROWS parses well and filters with no rows,
// while a missing option leaves the filter alone.
bool HasFilterRows = false;

bool parseNumber(const char*& p, long& value)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    value = strtol(p, &end, 10);
    if (end == p || errno == ERANGE || value < 0 || value > INT32_MAX) return false;
    p = end;
    return true;
}

// With kinds, "5-2:3,7" gives the runs 2 to 5 of kind 3 and 7 to 7 of kind 1. A comma at the end
// is accepted. out is emptied first, so a repeated option replaces its earlier rows.
bool parseRows(const char* text, bool kinds, std::vector<RowRun>& out)
{
    out.clear();
    const char* p = text;
    while (*p)
    {
        RowRun run{0, 0, 1};
        if (!parseNumber(p, run.First)) return false;
        run.Last = run.First;
        if (*p == '-' && !parseNumber(++p, run.Last)) return false;
        if (kinds && *p == ':')
        {
            char* end = nullptr;
            errno = 0;
            // Base 0 also takes hexadecimal and octal: 0x10 is 16 and 010 is 8.
            run.Kind = strtoul(++p, &end, 0);
            if (end == p || errno == ERANGE || run.Kind > UINT32_MAX) return false;
            p = end;
        }
        if (run.Last < run.First) std::swap(run.First, run.Last);
        out.push_back(run);
        if (*p == ',')
            ++p;
        else if (*p)
            return false;
    }
    return true;
}

bool inView(const TqTable& table, const RowRun& run, const char* option)
{
    // Last is the greater end, so First needs no test of its own.
    if (run.Last < table.Size) return true;
    fprintf(stderr, "%s: row %ld is not in view (%d rows)\n", option, run.Last, table.Size);
    return false;
}

bool applyRows(TqTable& table)
{
    if (HasFilterRows)
    {
        // Filter rows are original indices but are checked against table.Size, so a filter
        // restored by the load must go first.
        if (table.FilterOn) table.ClearFilter();
        table.ClearSelections();
        std::vector<OriginalIndex> rows;
        for (const RowRun& run : FilterRows)
        {
            if (!inView(table, run, "--filter-rows")) return false;
            for (long j = run.First; j <= run.Last; ++j)
                rows.push_back(OriginalIndex(static_cast<int32_t>(j)));
        }
        // Overlapping runs are merged: 3-5,4-6 gives 3, 4, 5, 6.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        table.FilterOnRows(rows);
    }
    // These runs count rows of the view left by the filter above: with original rows 10 and 20
    // filtered, bookmark row 1 is original row 20.
    for (const RowRun& run : BookmarkRows)
    {
        if (!inView(table, run, "--bookmark-rows")) return false;
        for (long i = run.First; i <= run.Last; ++i)
            if (!table[static_cast<int>(i)].Bkmark) table.BookmarkSet(static_cast<int>(i), true);
    }
    for (const RowRun& run : SelectRows)
    {
        if (!inView(table, run, "--select-rows")) return false;
        table.SelRangeSet(static_cast<int>(run.First), static_cast<int>(run.Last), true,
                          static_cast<unsigned>(run.Kind));
    }
    return true;
}
} // namespace

int TqDumpListOption(int argc, char** argv, int& i)
{
    const char* a = argv[i];
    const bool save = !strcmp(a, "--save-list"), filter = !strcmp(a, "--filter-rows"),
               bookmark = !strcmp(a, "--bookmark-rows"), select = !strcmp(a, "--select-rows");
    if (!save && !filter && !bookmark && !select) return 0;
    if (i + 1 >= argc) return -1;
    const char* value = argv[++i];
    if (save)
    {
        SaveList = value;
        return 1;
    }
    HasFilterRows = HasFilterRows || filter;
    std::vector<RowRun>& rows = filter ? FilterRows : bookmark ? BookmarkRows : SelectRows;
    return parseRows(value, select, rows) ? 1 : -1;
}

bool TqDumpListAfterLoad(TqTable& table, const std::vector<ImportFormatData>& formats)
{
    if (!applyRows(table)) return false;
    if (!SaveList) return true;
    // the viewer's rule: never over the file read unless it is a list file
    // loaded whole, never under a name another reader claims
    const std::string refusal = TqListFileRefusal(table, table.ReadFrom(), SaveList, formats);
    if (!refusal.empty())
    {
        fprintf(stderr, "%s\n", refusal.c_str());
        return false;
    }
    FileTql out(SaveList);
    if (out.Create(table)) return true;
    const Halvo::FileError error = out.WriteError();
    fprintf(stderr, "Cannot write the list file \"%s\": %s\n", SaveList,
            error ? error.Text() : "reason unknown");
    return false;
}

void TqDumpListLines(const TqTable& table, FILE* out)
{
    // The later headings start with the newline that ends the line before. A filter that is on but
    // has no rows prints no "off", which tells the two cases apart.
    fputs("# filter", out);
    if (!table.FilterOn) fputs(" off", out);
    for (int32_t j : table.Filtered)
        fprintf(out, " %d", j);
    fputs("\n# bookmarks", out);
    for (const TqTableBkmark* bk = table.Bkmarks.First; bk; bk = bk->Next)
        fprintf(out, " %d", bk->Index);
    fputs("\n# hidden-bookmarks", out);
    for (const TqTableBkmark* bk = table.BkmarksHiden.First; bk; bk = bk->Next)
        fprintf(out, " %d", bk->Index);
    fputs("\n# selections", out);
    for (const TqTableRange* r = table.Ranges.First; r; r = r->Next)
        fprintf(out, " %d,%d,%u", r->First, r->Count, r->Kind);
    fputc('\n', out);
}
