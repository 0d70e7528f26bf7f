#pragma once
// What a load tells the user of its bad lines: the reason of each of the
// first ten in the System Log as it comes, a count of the rest at the end,
// and the first reason for the message of a load that failed and for the
// import editor's test load, so that the user sees which column to fix.
//
// Also the texts of a file that an import refuses.

#include "TextContent.h"

#include <QString>

class TqReader;

namespace Halvo
{
class TqExcept;
}

class DocLoaderBadLines
{
public:
    // Lines told one by one; the rest are counted.
    static constexpr int TOLD = 10;

    void Clear();
    // One bad record, while the load runs.
    void Add(const Halvo::TqExcept& e);
    // After the load: "… and M more bad lines" ("1 more bad line") when there
    // were more than TOLD.
    void Finish();

    int Count() const { return Total; }
    // The first bad line's reason; empty when there was none.
    const QString& First() const { return FirstReason; }

private:
    int Total = 0;
    QString FirstReason;
};

// "Too many errors while reading FILE", with the first bad line's reason on a
// second line when there is one (the System Log has it already).
QString DocLoaderTooManyErrorsText(const QString& path, const DocLoaderBadLines& bad);

// The message of a refused file: "FILE is not a text file", "FILE is
// compressed; unpack it first" or "No line of FILE matches the format
// "NAME""; empty for None.
QString DocLoaderRefusalText(TqTextRefusal refusal, const QString& path, const QString& format);

// "Line #K was cut at 1099 bytes", or "N lines were cut at 1099 bytes, the
// first is line #K"; empty when no line was cut.
QString DocLoaderCutLinesText(int count, int first);

// After the load of a CSV file or text log that cut lines at the reader's
// limit: the System Log says how many and where, since the tails are
// neither a row nor a bad line. Nothing for other readers.
void DocLoaderReportCutLines(const TqReader* reader);

// "Line K holds a lone CR read as text", or "N lines hold a lone CR read as
// text; the first is line K" (LF in place of CR where lineEnd, the byte that
// ends the lines, is CR); empty when no line holds one.
QString DocLoaderOtherEndsText(int count, int first, char lineEnd);

// After the load of a CSV file or text log whose lines end in one byte: the
// System Log says how many lines hold the other one and where the first
// is, since each is lines of the other kind read as one row. Nothing for
// other readers.
void DocLoaderReportOtherEnds(const TqReader* reader);
