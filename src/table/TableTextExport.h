#pragma once
// The table tab's rows as plain text: the layout of its columns, the rows in
// view or of the copy-range list as one text, and the TXT and CSV files.

#include "TabTable.h"
#include "TextLayout.h"
#include "TqTable.h"

#include <QString>

#include <algorithm>

class TableTextExport
{
public:
    explicit TableTextExport(TabTable& tab);

    // The layout of the tab's columns and preferences.
    TextLayout Layout() const;
    // Calls visit(row, record) for each row of the copy-range list in order,
    // skipping rows no longer in view; or, without ranges, every row in view.
    template <class Visit> int ForEachRow(Visit&& visit, bool ranges = true);
    // The rows of the copy-range list that are still in view.
    int RangeRowCount() const;

    // The copy-range list as text: the header line, then a line per row.
    void RangesText(QString& out);
    // With a path no dialog is shown; ranges: the copy-range list's rows
    // instead of every row in view; without rowNumbers no row-number column,
    // whatever the tab's setting (files to compare line by line). False when
    // the file was not written.
    bool WriteTxtFile(const QString& path, bool ranges, bool rowNumbers = true);
    void WriteCsvFile(const QString& path, bool ranges);

private:
    TabTable& Tab;
};

template <class Visit> int TableTextExport::ForEachRow(Visit&& visit, bool ranges)
{
    const int rows = Tab.Marks().ViewRows();
    int count = 0;
    auto run = [&](int first, int last)
    {
        for (int row = std::max(first, 0); row <= last && row < rows; ++row, ++count)
            visit(row, (*Tab.RecordTable())[row]);
    };
    if (!ranges)
        run(0, rows - 1);
    else
        for (const RangeFromTo& range : Tab.OutlinePane().SelectedRanges())
            run(range.row, range.last);
    return count;
}
