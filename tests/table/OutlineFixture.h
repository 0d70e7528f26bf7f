#pragma once
// Small tables for the outline tests: one record per entry of a level list,
// with a TEXT of its own, and the outline printed as one line per row.

#include "OutlineRows.h"
#include "PrefData.h"
#include "ScriptLibs.h"
#include "ScriptLogicalExpParser.h"
#include "TqTable.h"
#include "trdata.h"

#include <QStringList>

#include <initializer_list>
#include <string>
#include <vector>

namespace outline_fixture
{
// Yellow as the marks keep a colour (0x00RRGGBB).
constexpr uint32_t Yellow = 0x00FFFF00;

// A record per level; TEXT is "text<i>" unless texts gives one.
inline TqTable* makeTable(std::initializer_list<int> levels, const std::vector<std::string>& texts = {})
{
    auto* table = new TqTable("/data/outline.tq", "outline", prefTqTable);
    int i = 0;
    for (int level : levels)
    {
        TqdRecord* r = table->NewRecord();
        const std::string text =
            i < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(i)] : "text" + std::to_string(i);
        const char* strings[TQFLD_Nums] = {"", "", "", "main", "NET", "", "", text.c_str(), "", ""};
        r->SetTextValues(strings, nullptr);
        r->Level = static_cast<int8_t>(level);
        r->ProcessLine4Client(false);
        ++i;
    }
    table->Changed = false;
    return table;
}

// A record per (thread name, trace name), all of level 3.
inline TqTable* makeNamedTable(const std::vector<std::pair<std::string, std::string>>& names)
{
    auto* table = new TqTable("/data/named.tq", "named", prefTqTable);
    for (const auto& name : names)
    {
        TqdRecord* r = table->NewRecord();
        const char* strings[TQFLD_Nums] = {"",  "", "", name.first.c_str(), name.second.c_str(), "", "",
                                           "t", "", ""};
        r->SetTextValues(strings, nullptr);
        r->Level = 3;
        r->ProcessLine4Client(false);
    }
    table->Changed = false;
    return table;
}

// One pin over a compiled simple-text or expression phrase.
inline OutlinePin makePin(const char* phrase, QColor colour, bool simple = true)
{
    ScriptCreateLibraryLists();
    OutlinePin pin;
    pin.Expr = new ScriptLogicalExpParser();
    pin.Expr->Construct(phrase, true, simple);
    pin.Expr->Parse();
    pin.Phrase = QString::fromUtf8(phrase);
    pin.Colour = colour;
    return pin;
}

inline void releasePins(std::vector<OutlinePin>& pins)
{
    for (OutlinePin& pin : pins)
        pin.Expr->Release();
    pins.clear();
}

// "row kinds text" with " last=N" for a range row, " #rrggbb" for a colour,
// " icon=N" for an icon and " [a-b]" for each span.
inline QStringList printRows(const OutlineRows& rows, const TqTable& table)
{
    QStringList lines;
    for (int i = 0; i < rows.Count(); ++i)
    {
        const OutlineRow& row = rows.Rows()[static_cast<size_t>(i)];
        const OutlineRowText text = rows.TextOf(table, i);
        QString line = QStringLiteral("%1 %2 %3")
                           .arg(row.Row.get() + 1)
                           .arg(row.Kinds, 2, 16, QLatin1Char('0'))
                           .arg(text.Text);
        if (row.IsRangeRow()) line += QStringLiteral(" last=%1").arg(row.Last.get() + 1);
        if (row.HasColour) line += QStringLiteral(" ") + QColor(QRgb(row.Colour)).name();
        if (row.IconKind) line += QStringLiteral(" icon=%1").arg(row.IconKind);
        if (text.Span1First >= 0) line += QStringLiteral(" [%1-%2]").arg(text.Span1First).arg(text.Span1Last);
        if (text.Span2First >= 0)
            line += QStringLiteral(" [%1-%2 %3]")
                        .arg(text.Span2First)
                        .arg(text.Span2Last)
                        .arg(text.Span2Colour.name());
        lines << line;
    }
    return lines;
}

struct Flags
{
    bool Kind[6] = {false, false, false, false, false, false};
    Flags(std::initializer_list<int> on)
    {
        for (int k : on)
            Kind[k] = true;
    }
};
} // namespace outline_fixture
