// The highlighted spans: RTF colour runs of a cell and the bands painted
// behind marked texts.
#include "Fields.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "SearchHighliteCalc.h"
#include "TqTable.h"
#include "TqdRecord.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Term = SearchHighliteCalc::Term;

// The hit is set in one field only and the other entries of Hits keep their defaults, so asking
// for the runs of another field finds nothing to mark. A case below relies on that with a hit in
// FUNC.
Term partTerm(const char* text, QRgb colour, bool matchCase, int field = FIELD_TEXT)
{
    Term term;
    term.Color = QColor::fromRgb(colour);
    term.MatchCase = matchCase;
    term.Hits[field] = {true, SearchHighliteCalc::PartHit, text};
    return term;
}

// The hit text is empty, but its kind is not PartHit, and that decides the outcome: RtfRuns skips
// an empty part hit, while this one colours the cell from end to end.
Term cellTerm(QRgb colour, int field = FIELD_TEXT)
{
    Term term;
    term.Color = QColor::fromRgb(colour);
    term.Hits[field] = {true, 6, ""};
    return term;
}

// One record in a table of its own, with the given TEXT and FUNC.
struct OneRecord
{
    // Held from the constructor to the destructor, which gives it up with Release.
    TqTable* Table;
    OneRecord(const char* text, const char* func) : Table(new TqTable("/data/hl.tq", "hl", prefTqTable))
    {
        TqdRecord* r = Table->NewRecord();
        // Every field gets an empty string instead of a null pointer. Were TQFLD_Nums to grow past
        // the ten initialisers, the language would fill the rest with null.
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = text;
        strings[TQFLD_FUNC] = func;
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
    }
    ~OneRecord() { Table->Release(); }
    const TqdRecord& Record() const { return (*Table)[0]; }
};

// Runs RtfRuns with a fixed colour table. With the base of 2, red becomes number 2 and blue 3. The
// cases expect 0 for unmarked text and 1, one below the base, for a colour the table lacks.
std::string rtfOf(const char* text, const std::vector<Term>& terms, int field = FIELD_TEXT)
{
    // the copy's colour table: red and blue, numbered from 2 in the document
    const QList<QColor> colours = {QColor(Qt::red), QColor(Qt::blue)};
    std::string out;
    SearchHighliteCalc::RtfRuns(text, terms.data(), static_cast<int>(terms.size()), field, colours, 2, 0,
                                out);
    return out;
}
} // namespace

// Control words appear only where the colour changes, and not at all when nothing is marked. In
// "xaby" with "ab" in red, x opens with number 0, ab with 2, and y goes back to 0.
TEST(Highlight, RtfRunsOfACell)
{
    const QRgb red = QColor(Qt::red).rgb();
    const QRgb blue = QColor(Qt::blue).rgb();
    const struct
    {
        const char* name;
        const char* text;
        // The order counts: where two terms cover the same letters, the later one gives the
        // colour. With "bcd" red and "cde" blue, only b stays red.
        std::vector<Term> terms;
        int field;
        std::string rtf;
    } cases[] = {
        {"no run, escaped all the same",
         "a {b}\\c\td",
         {partTerm("zz", red, true)},
         FIELD_TEXT,
         "a \\{b\\}\\\\c\\tab d"},
        {"no term at all", "plain", {}, FIELD_TEXT, "plain"},
        {"a hit in another field marks nothing here",
         "abc",
         {partTerm("b", red, true, FIELD_FUNC)},
         FIELD_TEXT,
         "abc"},
        {"one run", "xaby", {partTerm("ab", red, true)}, FIELD_TEXT, "\\chcbpat0 x\\chcbpat2 ab\\chcbpat0 y"},
        {"overlapping runs: the later wins",
         "abcdef",
         {partTerm("bcd", red, true), partTerm("cde", blue, true)},
         FIELD_TEXT,
         "\\chcbpat0 a\\chcbpat2 b\\chcbpat3 cde\\chcbpat0 f"},
        {"a segment that starts with a digit",
         "x12y",
         {partTerm("12", red, true)},
         FIELD_TEXT,
         "\\chcbpat0 x\\chcbpat2 12\\chcbpat0 y"},
        {"braces, backslash and a letter beyond ASCII",
         "{\\\xC3\xA9}",
         {partTerm("\xC3\xA9", blue, true)},
         FIELD_TEXT,
         "\\chcbpat0 \\{\\\\\\chcbpat3 \\u233?\\chcbpat0 \\}"},
        {"a whole-field hit", "whole", {cellTerm(red)}, FIELD_TEXT, "\\chcbpat2 whole"},
        {"a whole-field hit on an empty cell", "", {cellTerm(red)}, FIELD_TEXT, ""},
        {"an empty part hit is skipped", "abc", {partTerm("", red, true)}, FIELD_TEXT, "abc"},
        {"without match case, every mix of letter case",
         "Foo foo",
         {partTerm("FOO", red, false)},
         FIELD_TEXT,
         "\\chcbpat2 Foo\\chcbpat0  \\chcbpat2 foo"},
        {"with match case, only the exact letters",
         "Foo foo",
         {partTerm("foo", red, true)},
         FIELD_TEXT,
         "\\chcbpat0 Foo \\chcbpat2 foo"},
        {"a colour not in the table",
         "ab",
         {partTerm("a", QColor(Qt::green).rgb(), true)},
         FIELD_TEXT,
         "\\chcbpat1 a\\chcbpat0 b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtfOf(c.text, c.terms, c.field), c.rtf) << c.name;
}

// The 1200 characters change colour at each step, so the output is far longer than the input and
// would show a fixed limit on its length.
TEST(Highlight, RtfTextIsNeverCut)
{
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += "ab";
    const std::string rtf = rtfOf(text.c_str(), {partTerm("b", QColor(Qt::red).rgb(), true)});
    // 600 runs of each colour, every character kept
    size_t controls = 0;
    // The search goes on from p + 1, so the control word just counted is not found again.
    for (size_t p = rtf.find("\\chcbpat"); p != std::string::npos; p = rtf.find("\\chcbpat", p + 1))
        ++controls;
    EXPECT_EQ(controls, 1200u);
    // The count of control words would not notice a lost letter, but the length does: 600 pairs of
    // 11 + 11 characters, 13200 in all.
    EXPECT_EQ(rtf.size(), 600 * (strlen("\\chcbpat0 a") + strlen("\\chcbpat2 b")));
}

// Follows a term from the parsed expression, through a match on a record, to the RTF of a cell.
TEST(Highlight, TermsFromAMatchedExpression)
{
    const OneRecord one("open file, file closed", "file_io");
    ScriptLogicalExpParser expr;
    ASSERT_EQ(expr.Construct("file", true, true), 1);
    // The match has to come before AddTerm, which is given the expression but no record: the hits
    // per field are those this match left in it.
    ASSERT_TRUE(expr.Match(one.Record()));

    SearchHighliteCalc calc(nullptr);
    calc.AddTerm(expr, Qt::red, 0, true);
    // One expression makes one term, although the word is found in two fields and twice in TEXT.
    ASSERT_EQ(calc.Terms(), 1);
    EXPECT_STREQ(SearchHighliteCalc::SearchString(calc.TermAt(0), FIELD_TEXT, "x"), "file");
    EXPECT_STREQ(SearchHighliteCalc::SearchString(calc.TermAt(0), FIELD_FUNC, "x"), "file");
    // PNAME is empty in the record, so the term has no hit there and the search string is null.
    EXPECT_EQ(SearchHighliteCalc::SearchString(calc.TermAt(0), FIELD_PNAME, "x"), nullptr);
    const QList<QColor> colours = {QColor(Qt::red)};
    // Only the address is stored, so the list must live as long as calc uses it.
    calc.RtfColors = &colours;
    // With a base of 1 the only colour, red, gets number 1, and unmarked text keeps 0.
    calc.RtfIndexBase = 1;
    EXPECT_STREQ(calc.CalculateSeacrhExpForRtf("open file, file closed", FIELD_TEXT),
                 "\\chcbpat0 open \\chcbpat1 file\\chcbpat0 , \\chcbpat1 file\\chcbpat0  closed");
    // A null text is accepted and gives an empty string, not a null pointer.
    EXPECT_STREQ(calc.CalculateSeacrhExpForRtf(nullptr, FIELD_TEXT), "");
}

// Bands lie under exactly the marked words: painted on white, the middle of
// each marked word is coloured and the gap between is not.
TEST(Highlight, BandsUnderEveryOccurrence)
{
    const QString text = "word gap word";
    QImage image(400, 30, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the checks for white need this fill.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The same font is used to paint and to measure below; with two fonts the sampled points would
    // miss the words.
    const QFont font = PrefGlobal::Fonts[0];
    painter.setFont(font);
    const QRect rect(10, 5, 380, 18);
    SearchHighliteCalc calc(nullptr);
    ScriptLogicalExpParser expr;
    ASSERT_EQ(expr.Construct("word", true, true), 1);
    const OneRecord one("word gap word", "");
    ASSERT_TRUE(expr.Match(one.Record()));
    calc.AddTerm(expr, QColor(0, 180, 180), 0, true);
    calc.CalculateSeacrhExp(text, &painter, FIELD_TEXT, rect, Qt::AlignLeft);
    // The record's PNAME is empty, so this call has no hit to paint.
    calc.CalculateSeacrhExp(text, &painter, FIELD_PNAME, rect, Qt::AlignLeft); // no hit there
    painter.end();

    const QFontMetrics metrics(font);
    const int y = rect.top() + rect.height() / 2;
    // The width of "wo" leads to the middle of the first word, and the longer prefixes find the
    // other points in the same way. Measuring keeps the test independent of the font's size.
    const int first = rect.left() + metrics.horizontalAdvance("wo");
    const int gap = rect.left() + metrics.horizontalAdvance("word g");
    const int second = rect.left() + metrics.horizontalAdvance("word gap wo");
    EXPECT_EQ(QColor(image.pixel(first, y)), QColor(0, 180, 180));
    EXPECT_EQ(QColor(image.pixel(second, y)), QColor(0, 180, 180));
    EXPECT_EQ(QColor(image.pixel(gap, y)), QColor(Qt::white));
    // Five pixels past the end of the text: the last band must stop with its word and not run on
    // to the edge of the rectangle.
    EXPECT_EQ(QColor(image.pixel(rect.left() + metrics.horizontalAdvance(text) + 5, y)), QColor(Qt::white));
}
