// The outline's record pass in slices: the rows it ends with equal one
// whole rebuild's, whatever happens between its slices; a tab paints its
// rows before the pass ends, repaints its scroll bar when it ends, and
// takes an unfinished pass with it when it closes.
#include "OutlineFixture.h"
#include "OutlineModel.h"
#include "ScriptedShell.h"
#include "TabPins.h"
#include "TabTable.h"
#include "TabTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

using namespace outline_fixture;

namespace
{
const char* const Words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta"};

// Records from..to-1 whose TEXT holds one to three of the words; every 7th
// a warning, every 11th an error.
void addWords(TqTable* table, int from, int to)
{
    for (int i = from; i < to; ++i)
    {
        TqdRecord* r = table->NewRecord();
        std::string text = Words[i % 7];
        if (i % 3 == 0) text += std::string(" ") + Words[(i / 3) % 7];
        if (i % 5 == 0) text += std::string(" ") + Words[(i / 5) % 7];
        const char* strings[TQFLD_Nums] = {"", "", "", "main", "NET", "", "", text.c_str(), "", ""};
        r->SetTextValues(strings, nullptr);
        r->Level = static_cast<int8_t>(i % 7 == 0 ? 0 : i % 11 == 0 ? -1 : 3);
        r->ProcessLine4Client(false);
    }
    table->Changed = false;
}

TqTable* wordsTable(int n)
{
    auto* table = new TqTable("/data/walk.tq", "walk", prefTqTable);
    addWords(table, 0, n);
    return table;
}

std::vector<OutlinePin> pinsOf(std::initializer_list<const char*> phrases)
{
    std::vector<OutlinePin> pins;
    int k = 0;
    for (const char* phrase : phrases)
        pins.push_back(makePin(phrase, QColor::fromHsv(36 * k++, 120, 250)));
    return pins;
}

const Flags AllKinds{JUMP_SELECTIONS, JUMP_BOOKMARKS, JUMP_HIGHLIGHT, JUMP_DATA_WARNINGS, JUMP_DATA_ERRORS};
} // namespace

TEST(OutlineWalk, SlicesEndWithTheRowsOfOneRebuild)
{
    TqTable* table = wordsTable(1000);
    table->SelRangeSet(10, 40, true, Yellow);
    table->BookmarkSet(500, true);
    std::vector<OutlinePin> first = pinsOf({"alpha", "beta"});
    std::vector<OutlinePin> second = pinsOf({"beta", "gamma", "delta"});
    OutlineRows whole;
    const int hits = whole.Rebuild(*table, AllKinds.Kind, second);

    OutlineRows steps;
    const auto eachStride = [] { return true; };
    EXPECT_FALSE(steps.StartRebuild(*table, AllKinds.Kind, first));
    EXPECT_FALSE(steps.Continue(*table, eachStride));
    // until the pass ends the rows are the range and the bookmark alone
    EXPECT_EQ(printRows(steps, *table), QStringList({"11 40 31 rows last=41 #ffff00", "501 01 Bookmark"}));
    // other pins: a new pass from the first record
    EXPECT_FALSE(steps.StartRebuild(*table, AllKinds.Kind, second));
    EXPECT_FALSE(steps.Continue(*table, eachStride));
    // the same pins again (a selection change merges): the pass goes on
    table->SelRangeSet(600, 610, true, Yellow);
    whole.Rebuild(*table, AllKinds.Kind, second);
    EXPECT_FALSE(steps.StartRebuild(*table, AllKinds.Kind, second));
    int slices = 0;
    while (!steps.Continue(*table, eachStride))
        ++slices;
    EXPECT_GE(slices, 2);
    // one stride of the first pins, then every record once
    EXPECT_EQ(steps.RecordsWalked(), 256 + 1000);
    EXPECT_FALSE(steps.Walking());
    EXPECT_EQ(printRows(steps, *table), printRows(whole, *table));
    EXPECT_EQ(steps.PinHits(), hits);
    EXPECT_GT(steps.Count(), 300);
    releasePins(first);
    releasePins(second);
    table->Release();
}

// The pass's room follows the rows it found, not the records it read: a
// table of 60,000 records with one warning or error in five holds about a
// row and a mark per outline row, not per record.
TEST(OutlineWalk, RoomFollowsTheRowsNotTheRecords)
{
    TqTable* table = wordsTable(60000);
    OutlineRows steps;
    EXPECT_FALSE(steps.StartRebuild(*table, AllKinds.Kind, {}));
    while (!steps.Continue(*table, [] { return true; }))
    {
    }
    EXPECT_GT(steps.Count(), 12000);
    EXPECT_LT(steps.Count(), 15000);
    // a row and a mark take less than two rows; blocks add less than half
    EXPECT_LT(steps.BytesPerRow(), 3.0 * sizeof(OutlineRow));
    table->Release();
}

// A table that grows under a pass is read again from its first record.
TEST(OutlineWalk, ATableChangedMidPassIsReadAgain)
{
    TqTable* table = wordsTable(600);
    std::vector<OutlinePin> pins = pinsOf({"eta", "zeta"});
    OutlineRows steps;
    EXPECT_FALSE(steps.StartRebuild(*table, AllKinds.Kind, pins));
    EXPECT_FALSE(steps.Continue(*table, [] { return true; }));
    addWords(table, 600, 900);
    EXPECT_TRUE(steps.Continue(*table, [] { return false; }));
    OutlineRows whole;
    whole.Rebuild(*table, AllKinds.Kind, pins);
    EXPECT_EQ(printRows(steps, *table), printRows(whole, *table));
    EXPECT_EQ(steps.RecordsWalked(), 256 + 900);
    releasePins(pins);
    table->Release();
}

namespace
{
const char* const TenPins[] = {"alpha", "beta", "gamma", "delta", "epsilon",
                               "zeta",  "eta",  "lph",   "amm",   "silo"};

// Counts the paints of a widget and calls back on each.
class PaintSpy : public QObject
{
public:
    std::function<void()> OnPaint;
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            ++Paints;
            if (OnPaint) OnPaint();
        }
        return false;
    }
};

class OutlineWalkTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Saved = PrefGlobal::ParamsTabTable;
        SavedAtOnce = TabOutlinePane::RowsAtOnce;
        SavedSlice = TabOutlinePane::SliceRecords;
        PrefGlobal::SearchHistory = {SearchHistStruct()};
    }
    void TearDown() override
    {
        PrefGlobal::ParamsTabTable = Saved;
        TabOutlinePane::RowsAtOnce = SavedAtOnce;
        TabOutlinePane::SliceRecords = SavedSlice;
    }
    // A tab restoring the pins, built as the window builds one; in slices
    // of 256 records, or at once as before slices.
    std::unique_ptr<TabTable> Open(TqTable* table, int pins, bool inSlices)
    {
        TabOutlinePane::RowsAtOnce = inSlices ? 0 : INT_MAX;
        TabOutlinePane::SliceRecords = 256;
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        std::copy(std::begin(AllKinds.Kind), std::end(AllKinds.Kind), prefs.Outline);
        for (int i = 0; i < pins; ++i)
            prefs.Pinned.append({TenPins[i], QColor::fromHsv(36 * i, 120, 250).rgb() & 0xFFFFFFu, 0, true});
        auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
        tab->PostConstruct();
        tab->resize(900, 500);
        return tab;
    }
    static void Until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 20000 && !done(); ++i)
            QApplication::processEvents();
    }
    static QStringList Rows(TabBase& tab)
    {
        return printRows(tab.OutlinePane().Model()->Rows(), *tab.RecordTable());
    }
    static void Pin(TabBase& tab, const char* text)
    {
        tab.ToolBars().FindBox()->setEditText(QString::fromLatin1(text));
        tab.FindTextEdited(QString::fromLatin1(text));
        tab.Pins().PinPhrase(1);
    }

    ScriptedShell Shell;
    PrefTable Saved;
    int SavedAtOnce = 0;
    int64_t SavedSlice = 0;
};
} // namespace

TEST_F(OutlineWalkTab, FirstPaintBeforeThePinsOutlineThenTheMarksAndTheirRepaint)
{
    std::unique_ptr<TabTable> tab = Open(wordsTable(3000), 10, true);
    ASSERT_TRUE(tab->OutlinePane().Walking());
    PaintSpy rows, bar;
    bool walkingAtFirstPaint = false;
    int64_t walkedAtFirstPaint = -1;
    rows.OnPaint = [&]
    {
        if (rows.Paints > 1) return;
        walkingAtFirstPaint = tab->OutlinePane().Walking();
        walkedAtFirstPaint = tab->OutlinePane().Model()->Rows().RecordsWalked();
    };
    int barPaintsWithMarks = 0;
    bar.OnPaint = [&] { barPaintsWithMarks += tab->OutlinePane().Walking() ? 0 : 1; };
    tab->TableView()->viewport()->installEventFilter(&rows);
    tab->TableView()->verticalScrollBar()->installEventFilter(&bar);
    tab->show();
    Until([&] { return !tab->OutlinePane().Walking() && barPaintsWithMarks > 0; });
    EXPECT_TRUE(walkingAtFirstPaint);
    EXPECT_LT(walkedAtFirstPaint, 3000);
    EXPECT_FALSE(tab->OutlinePane().Walking());
    EXPECT_GT(barPaintsWithMarks, 0);

    // the same rows, and the same painted highlights, as a tab built at once
    std::unique_ptr<TabTable> atOnce = Open(wordsTable(3000), 10, false);
    EXPECT_FALSE(atOnce->OutlinePane().Walking());
    atOnce->show();
    QApplication::processEvents();
    EXPECT_EQ(Rows(*tab), Rows(*atOnce));
    EXPECT_GT(tab->OutlinePane().Model()->rowCount(), 1000);
    EXPECT_EQ(tab->TableView()->viewport()->grab().toImage(),
              atOnce->TableView()->viewport()->grab().toImage());
    tab->TableView()->viewport()->removeEventFilter(&rows);
    tab->TableView()->verticalScrollBar()->removeEventFilter(&bar);
}

TEST_F(OutlineWalkTab, PinsAddedAndRemovedMidPassGiveTodaysRows)
{
    std::unique_ptr<TabTable> tab = Open(wordsTable(3000), 4, true);
    std::unique_ptr<TabTable> atOnce = Open(wordsTable(3000), 4, false);
    Until([&] { return tab->OutlinePane().Model()->Rows().RecordsWalked() > 512; });
    ASSERT_TRUE(tab->OutlinePane().Walking());
    TabOutlinePane::RowsAtOnce = 0;
    Shell.StatusBar.clear();
    Pin(*tab, "eta");
    // the pin's count waits for the pass
    EXPECT_FALSE(Shell.StatusBar.join('\n').contains(QStringLiteral("highlighted rows fixed in outline")));
    const int64_t atPin = tab->OutlinePane().Model()->Rows().RecordsWalked();
    Until([&] { return tab->OutlinePane().Model()->Rows().RecordsWalked() > atPin + 512; });
    ASSERT_TRUE(tab->OutlinePane().Walking());
    tab->Pins().DeleteFixedHighlight(1, false);
    Until([&] { return !tab->OutlinePane().Walking(); });

    const QString told = QStringLiteral("%1 highlighted rows fixed in outline")
                             .arg(tab->OutlinePane().Model()->Rows().PinHits());
    EXPECT_TRUE(Shell.StatusBar.contains(told)) << Shell.StatusBar.join('\n').toStdString();

    TabOutlinePane::RowsAtOnce = INT_MAX;
    Pin(*atOnce, "eta");
    atOnce->Pins().DeleteFixedHighlight(1, false);
    EXPECT_EQ(Rows(*tab), Rows(*atOnce));
    EXPECT_EQ(tab->Pins().Phrases().size(), 4);
    EXPECT_EQ(tab->OutlinePane().Model()->Rows().PinHits(), atOnce->OutlinePane().Model()->Rows().PinHits());
}

// Sanitizers see what an unfinished pass leaves behind a closed tab.
TEST_F(OutlineWalkTab, ClosingMidPassStopsAndFreesIt)
{
    std::unique_ptr<TabTable> tab = Open(wordsTable(3000), 10, true);
    tab->show();
    Until([&] { return tab->OutlinePane().Model()->Rows().RecordsWalked() > 512; });
    ASSERT_TRUE(tab->OutlinePane().Walking());
    tab.reset();
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();
    // a tab opened after it walks its own pass to the end
    std::unique_ptr<TabTable> next = Open(wordsTable(700), 2, true);
    Until([&] { return !next->OutlinePane().Walking(); });
    EXPECT_FALSE(next->OutlinePane().Walking());
    EXPECT_EQ(next->OutlinePane().Model()->Rows().RecordsWalked(), 700);
}

namespace
{
// Records whose texts and numbers the pins below tell apart: a match in a
// string field, in a number's text (PID 4660 = 0x1234, shown in PNAME as
// well when the record names no process), across two fields (FILE "ghij",
// FUNC "klmn"), in another case, and with the joining byte in a text.
struct PinnedRecord
{
    const char* Host;
    const char* File;
    const char* Func;
    const char* Text;
    uint32_t Pid;
    int Level;
};
const PinnedRecord Records[] = {
    {"", "", "", "connected to db", 4660, 3},   // 0
    {"", "net.c", "", "Connected", 7, 3},       // 1
    {"", "ghij", "klmn", "idle", 7, 3},         // 2
    {"", "", "", "SELECT * FROM t", 7, 0},      // 3
    {"alpha", "", "", "queue depth 12", 12, 0}, // 4
    {"", "", "Open", "j\x01k", 7, 3},           // 5
};

TqTable* shownTable()
{
    auto* table = new TqTable("/data/shown.tq", "shown", prefTqTable);
    for (const PinnedRecord& s : Records)
    {
        TqdRecord* r = table->NewRecord();
        const char* strings[TQFLD_Nums] = {s.Host, "", "", "main", "NET", s.File, s.Func, s.Text, "", ""};
        r->SetTextValues(strings, nullptr);
        r->Pid = s.Pid;
        r->Level = static_cast<int8_t>(s.Level);
        r->ProcessLine4Client(false);
    }
    table->Changed = false;
    return table;
}

PrefTqTableFields hexPids()
{
    PrefTqTableFields formats = PrefTqTable::DefaultFormats();
    formats.format[FIELD_PID] = FIELDFORMAT_HEX;
    return formats;
}
const PrefTqTableFields HexPids = hexPids();

struct PinCase
{
    const char* Phrase;
    bool MatchCase;
    bool Simple;
    bool Hex;         // numbers shown in hexadecimal
    bool Shared;      // whether MatchShared searches shared texts for it
    const char* Rows; // the rows Match finds
};
const PinCase PinCases[] = {
    {"connected", true, true, false, true, "0"},
    {"connected", false, true, false, true, "0 1"},
    {"SELECT", true, true, false, true, "3"},
    {"select", false, true, false, true, "3"},
    {"alpha", true, true, false, true, "4"},
    {"4660", true, true, false, true, "0"},  // a number's text
    {"12", true, true, false, true, "4"},    // a number and a text
    {"0x1234", true, true, true, true, "0"}, // in the pin's own formats
    {"0x1234", true, true, false, true, ""},
    {"ijkl", true, true, false, true, ""},     // never across two fields
    {"j\x01k", true, true, false, false, "5"}, // the joining byte, as between FILE and FUNC of 2
    {"TEXT =~ \".*onn.*ed.*\"", true, false, false, false, "0 1"}, // a regular expression
    {"TEXT ~ \"depth\"", true, false, false, false, "4"},
    {"LEVEL == 0", true, false, false, false, "3 4"},
    {"LEVEL == 0 && TEXT ~ \"depth\"", true, false, false, false, "4"},
};

ScriptLogicalExpParser* compile(const PinCase& c)
{
    ScriptCreateLibraryLists();
    auto* expr = new ScriptLogicalExpParser();
    expr->Construct(c.Phrase, c.MatchCase, c.Simple);
    expr->Parse();
    if (c.Hex) expr->SetFormats(HexPids.format);
    return expr;
}
} // namespace

// Every pin asks the shared texts of a record in turn, as the outline's pass
// does, so a pin that needs other texts (numbers, formats) than the one
// before it must still get its own.
TEST(OutlineWalk, SharedTextsAnswerAsMatchForEveryPin)
{
    TqTable* table = shownTable();
    std::vector<ScriptLogicalExpParser*> exprs;
    for (const PinCase& c : PinCases)
        exprs.push_back(compile(c));
    std::vector<std::string> shared(exprs.size()), alone(exprs.size());
    RecordTexts texts;
    for (int r = 0; r < table->Size; ++r)
    {
        texts.Reset((*table)[r]);
        for (size_t p = 0; p < exprs.size(); ++p)
        {
            const std::string row = (shared[p].empty() ? "" : " ") + std::to_string(r);
            if (exprs[p]->MatchShared(texts)) shared[p] += row;
            EXPECT_FALSE(exprs[p]->SharesTexts() && exprs[p]->IsHit(FIELD_TEXT)) << PinCases[p].Phrase;
            if (exprs[p]->Match((*table)[r])) alone[p] += (alone[p].empty() ? "" : " ") + std::to_string(r);
        }
    }
    for (size_t p = 0; p < exprs.size(); ++p)
    {
        const PinCase& c = PinCases[p];
        SCOPED_TRACE(std::string(c.Phrase) + (c.MatchCase ? " case" : " nocase") + (c.Hex ? " hex" : ""));
        EXPECT_EQ(exprs[p]->SharesTexts(), c.Shared);
        EXPECT_EQ(alone[p], c.Rows);
        EXPECT_EQ(shared[p], alone[p]);
        exprs[p]->Release();
    }
    table->Release();
}

// The outline's pass over a mixed list: the same rows, first and last pin
// per row and hit count as every pin matched on its own.
TEST(OutlineWalk, PinsMarksEqualEachPinMatchedAlone)
{
    TqTable* table = shownTable();
    std::vector<OutlinePin> pins;
    int k = 0;
    for (const PinCase& c : PinCases)
        pins.push_back({compile(c), QString::fromUtf8(c.Phrase), QColor::fromHsv(25 * k++, 120, 250)});
    OutlineRows rows;
    const int hits = rows.Rebuild(*table, Flags{JUMP_HIGHLIGHT}.Kind, pins);

    int lastHits = 0;
    std::vector<std::string> expected, got;
    for (int r = 0; r < table->Size; ++r)
    {
        int first = -1, last = -1;
        for (int p = 0; p < static_cast<int>(pins.size()); ++p)
        {
            if (!pins[static_cast<size_t>(p)].Expr->Match((*table)[r])) continue;
            (first < 0 ? first : last) = p;
            if (p + 1 == static_cast<int>(pins.size())) ++lastHits;
        }
        if (first >= 0)
            expected.push_back(std::to_string(r) + ":" + std::to_string(first) + "-" + std::to_string(last));
    }
    for (const OutlineRow& row : rows.Rows())
        got.push_back(std::to_string(row.Row.get()) + ":" + std::to_string(row.FirstPin) + "-" +
                      std::to_string(row.LastPin == OutlineRow::NoPin ? -1 : row.LastPin));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(hits, lastHits);
    EXPECT_EQ(expected.size(), 5u); // all rows but the one no pin matches
    releasePins(pins);
    table->Release();
}
