// The outline's record pass in slices: the rows it ends with equal one
// whole rebuild's, whatever happens between its slices; a tab paints its
// rows before the pass ends, repaints its scroll bar when it ends, and
// takes an unfinished pass with it when it closes.
#include "OutlineFixture.h"
#include "OutlineModel.h"
#include "ScriptedShell.h"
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
constexpr uint32_t Yellow = 0x00FFFF00;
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
        SavedAtOnce = TabBase::OutlineRowsAtOnce;
        SavedSlice = TabBase::OutlineSliceRecords;
        PrefGlobal::SearchHistory = {SearchHistStruct()};
    }
    void TearDown() override
    {
        PrefGlobal::ParamsTabTable = Saved;
        TabBase::OutlineRowsAtOnce = SavedAtOnce;
        TabBase::OutlineSliceRecords = SavedSlice;
    }
    // A tab restoring the pins, built as the window builds one; in slices
    // of 256 records, or at once as before slices.
    std::unique_ptr<TabTable> Open(TqTable* table, int pins, bool inSlices)
    {
        TabBase::OutlineRowsAtOnce = inSlices ? 0 : INT_MAX;
        TabBase::OutlineSliceRecords = 256;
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
    static QStringList Rows(TabBase& tab) { return printRows(tab.Outline->Rows(), *tab.Table); }
    static void Pin(TabBase& tab, const char* text)
    {
        tab.FindComboBox->setEditText(QString::fromLatin1(text));
        tab.FindTextEdited(QString::fromLatin1(text));
        tab.PinPhrase(1);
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
    ASSERT_TRUE(tab->OutlineWalking());
    PaintSpy rows, bar;
    bool walkingAtFirstPaint = false;
    int64_t walkedAtFirstPaint = -1;
    rows.OnPaint = [&]
    {
        if (rows.Paints > 1) return;
        walkingAtFirstPaint = tab->OutlineWalking();
        walkedAtFirstPaint = tab->Outline->Rows().RecordsWalked();
    };
    int barPaintsWithMarks = 0;
    bar.OnPaint = [&] { barPaintsWithMarks += tab->OutlineWalking() ? 0 : 1; };
    tab->TableView()->viewport()->installEventFilter(&rows);
    tab->TableView()->verticalScrollBar()->installEventFilter(&bar);
    tab->show();
    Until([&] { return !tab->OutlineWalking() && barPaintsWithMarks > 0; });
    EXPECT_TRUE(walkingAtFirstPaint);
    EXPECT_LT(walkedAtFirstPaint, 3000);
    EXPECT_FALSE(tab->OutlineWalking());
    EXPECT_GT(barPaintsWithMarks, 0);

    // the same rows, and the same painted highlights, as a tab built at once
    std::unique_ptr<TabTable> atOnce = Open(wordsTable(3000), 10, false);
    EXPECT_FALSE(atOnce->OutlineWalking());
    atOnce->show();
    QApplication::processEvents();
    EXPECT_EQ(Rows(*tab), Rows(*atOnce));
    EXPECT_GT(tab->Outline->rowCount(), 1000);
    EXPECT_EQ(tab->TableView()->viewport()->grab().toImage(),
              atOnce->TableView()->viewport()->grab().toImage());
    tab->TableView()->viewport()->removeEventFilter(&rows);
    tab->TableView()->verticalScrollBar()->removeEventFilter(&bar);
}

TEST_F(OutlineWalkTab, PinsAddedAndRemovedMidPassGiveTodaysRows)
{
    std::unique_ptr<TabTable> tab = Open(wordsTable(3000), 4, true);
    std::unique_ptr<TabTable> atOnce = Open(wordsTable(3000), 4, false);
    Until([&] { return tab->Outline->Rows().RecordsWalked() > 512; });
    ASSERT_TRUE(tab->OutlineWalking());
    TabBase::OutlineRowsAtOnce = 0;
    Shell.StatusBar.clear();
    Pin(*tab, "eta");
    // the pin's count waits for the pass
    EXPECT_FALSE(Shell.StatusBar.join('\n').contains(QStringLiteral("highlighted rows fixed in outline")));
    const int64_t atPin = tab->Outline->Rows().RecordsWalked();
    Until([&] { return tab->Outline->Rows().RecordsWalked() > atPin + 512; });
    ASSERT_TRUE(tab->OutlineWalking());
    tab->DeleteFixedHighlight(1, false);
    Until([&] { return !tab->OutlineWalking(); });

    const QString told =
        QStringLiteral("%1 highlighted rows fixed in outline").arg(tab->Outline->Rows().PinHits());
    EXPECT_TRUE(Shell.StatusBar.contains(told)) << Shell.StatusBar.join('\n').toStdString();

    TabBase::OutlineRowsAtOnce = INT_MAX;
    Pin(*atOnce, "eta");
    atOnce->DeleteFixedHighlight(1, false);
    EXPECT_EQ(Rows(*tab), Rows(*atOnce));
    EXPECT_EQ(tab->PinnedPhrases.size(), 4);
    EXPECT_EQ(tab->Outline->Rows().PinHits(), atOnce->Outline->Rows().PinHits());
}

// Sanitizers see what an unfinished pass leaves behind a closed tab.
TEST_F(OutlineWalkTab, ClosingMidPassStopsAndFreesIt)
{
    std::unique_ptr<TabTable> tab = Open(wordsTable(3000), 10, true);
    tab->show();
    Until([&] { return tab->Outline->Rows().RecordsWalked() > 512; });
    ASSERT_TRUE(tab->OutlineWalking());
    tab.reset();
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();
    // a tab opened after it walks its own pass to the end
    std::unique_ptr<TabTable> next = Open(wordsTable(700), 2, true);
    Until([&] { return !next->OutlineWalking(); });
    EXPECT_FALSE(next->OutlineWalking());
    EXPECT_EQ(next->Outline->Rows().RecordsWalked(), 700);
}
