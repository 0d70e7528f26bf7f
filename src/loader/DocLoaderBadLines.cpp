/*
 * Gathers the bad records of one load and words the messages a load leaves in the System Log.
 * Clear resets the count, Add logs the early reasons as they come, and Finish accounts for the
 * rest, so a load calls them in that order. The text functions only build strings; the two report
 * functions read the counts from a line reader and log the result.
 */
#include "DocLoaderBadLines.h"

#include "IniValues.h"
#include "LineInput.h"
#include "ShellMessages.h"
#include "TqLineReader.h"
#include "tqexcept.h"

namespace
{
QString reasonOf(const Halvo::TqExcept& e)
{
    const char* text = e.What();
    // An empty text is treated like a null one, because DocLoaderTooManyErrorsText takes an empty
    // first reason to mean that there is nothing to show.
    if (text && *text) return IniValues::FromIni(QByteArray(text));
    // a reader that gave only a code
    return "Bad record (error " + QString::number(e.ERRCODE) + ")";
}
} // namespace

void DocLoaderBadLines::Clear()
{
    Total = 0;
    FirstReason.clear();
}

void DocLoaderBadLines::Add(const Halvo::TqExcept& e)
{
    ++Total;
    // Counting goes on past the limit, but no reason is built or logged: the 11th bad line just
    // raises Total to 11, and Finish reports 11 - 10 = 1 more.
    if (Total > TOLD) return;
    const QString reason = reasonOf(e);
    if (Total == 1) FirstReason = reason;
    ShellMessages::Current().PrintToSystemLog(reason);
}

void DocLoaderBadLines::Finish()
{
    if (Total <= TOLD) return;
    const int more = Total - TOLD;
    ShellMessages::Current().PrintToSystemLog(
        more == 1 ? QString::fromUtf8("\u2026 and 1 more bad line")
                  : QString::fromUtf8("\u2026 and %1 more bad lines").arg(more));
}

QString DocLoaderTooManyErrorsText(const QString& path, const DocLoaderBadLines& bad)
{
    const QString text = "Too many errors while reading " + path;
    return bad.First().isEmpty() ? text : text + "\n" + bad.First();
}

QString DocLoaderRefusalText(TqTextRefusal refusal, const QString& path, const QString& format)
{
    switch (refusal)
    {
        case TqTextRefusal::None:
            break;
        case TqTextRefusal::NotText:
            return path + " is not a text file";
        case TqTextRefusal::Compressed:
            return path + " is compressed; unpack it first";
        case TqTextRefusal::NoLineMatches:
            return "No line of " + path + " matches the format \"" + format + "\"";
    }
    // Reached by None. The switch has no default, so a compiler can warn when a new refusal has no
    // text.
    return QString();
}

QString DocLoaderCutLinesText(int count, int first)
{
    if (count <= 0) return QString();
    const QString limit = QString::number(LineInput::MAX_LINE);
    if (count == 1) return QString("Line #%1 was cut at %2 bytes").arg(first).arg(limit);
    return QString("%1 lines were cut at %2 bytes, the first is line #%3").arg(count).arg(limit).arg(first);
}

void DocLoaderReportCutLines(const TqReader* reader)
{
    // The cast gives null for a null reader as well as for a reader of another kind, so both end
    // quietly below.
    const auto* lines = dynamic_cast<const TqLineReader*>(reader);
    if (!lines || lines->CutLines() == 0) return;
    ShellMessages::Current().PrintToSystemLog(
        DocLoaderCutLinesText(lines->CutLines(), lines->FirstCutLine()));
}

QString DocLoaderOtherEndsText(int count, int first, char lineEnd)
{
    if (count <= 0) return QString();
    // Any lineEnd other than CR counts as LF, which makes CR the stray byte.
    const QString other = lineEnd == '\r' ? "LF" : "CR";
    if (count == 1) return QString("Line %1 holds a lone %2 read as text").arg(first).arg(other);
    return QString("%1 lines hold a lone %2 read as text; the first is line %3")
        .arg(count)
        .arg(other)
        .arg(first);
}

void DocLoaderReportOtherEnds(const TqReader* reader)
{
    const auto* lines = dynamic_cast<const TqLineReader*>(reader);
    if (!lines || lines->OtherEndLines() == 0) return;
    ShellMessages::Current().PrintToSystemLog(
        DocLoaderOtherEndsText(lines->OtherEndLines(), lines->FirstOtherEndLine(), lines->LineEnd()));
}
