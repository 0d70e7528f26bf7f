// The record clipboard, the rich copy and the exports of a table tab over 2
// million generated records, 10 visible columns; each figure beside its goal
// and its reference, measured in the same run:
// - Paste of 1 million records (Copy All of a filtered table into a new
//   document): the store's CopyAllRecords time, beside loading as many records
//   from a data file, plus under 100 ms for the tab;
// - Delete of 1 million selected rows out of 2 million: the store's DelRecords
//   time plus under 200 ms (the median of five alternating rounds);
// - Copy and Copy All of 2 million rows: under 10 ms each;
// - rich copy of 10,000 rows: under 1 s; plain-text copy of 99,999 rows:
//   under 0.5 s;
// - TXT export: at least 400,000 rows/s, CSV at least 800,000 rows/s, memory
//   growth under 64 MB in both.

#include "BenchGoals.h"
#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "Fields.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TabOutlinePane.h"
#include "TabTable.h"
#include "TableTextExport.h"
#include "TqLoad.h"
#include "UserDialogs.h"
#include "VtlGlobals.h"

#include <QApplication>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace
{
struct TableReleaser
{
    void operator()(TqTable* t) const { t->Release(); }
};
using TablePtr = std::unique_ptr<TqTable, TableReleaser>;

// Answers every question Yes and shows nothing.
class YesDialogs : public UserDialogs
{
public:
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
};

class QuietMessages : public ShellMessages
{
public:
    void PrintToSystemLog(const QString&) override {}
    void PrintToSystemLogNoTimestamp(const QString&) override {}
    void PrintToStatusBar(const QString&, bool) override {}
    int Information(const QString&, bool) override { return 0; }
};

TablePtr load(const std::string& path, double* seconds = nullptr)
{
    const auto start = BenchClock::now();
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (!reader || reader->Open() != 0) return nullptr;
    TablePtr table(new TqTable(path.c_str(), "bench", prefTqTable));
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    if (seconds) *seconds = benchSeconds(start);
    return table;
}

bool generate(const std::string& path, int64_t records)
{
    TqGenOptions options;
    options.Records = records;
    options.Threads = 16;
    std::string error;
    if (TqGenerate(path.c_str(), options, &error)) return true;
    fprintf(stderr, "%s\n", error.c_str());
    return false;
}

std::unique_ptr<TabTable> tabOver(TqTable* table)
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    const int fields[10] = {FIELD_TIME,   FIELD_SEQ,  FIELD_PNAME, FIELD_TNAME, FIELD_LEVEL,
                            FIELD_TQNAME, FIELD_FILE, FIELD_LINE,  FIELD_FUNC,  FIELD_TEXT};
    prefs.Fields.Count = 10;
    for (int i = 0; i < 10; ++i)
        prefs.Fields.Field[i] = fields[i];
    table->AddRef();
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->PostConstruct();
    return tab;
}

void under(const char* what, double seconds, double goal)
{
    printf("%-44s %9.2f ms (goal < %.0f ms)  %s\n", what, seconds * 1e3, goal * 1e3,
           benchAtMost(what, seconds * 1e3, goal * 1e3, " ms") ? "ok" : "OVER");
}

void rate(const char* what, int rows, double seconds, double goal, double grownMb)
{
    const double perSecond = rows / seconds;
    printf("%-44s %9.0f rows/s (goal >= %.0f), memory +%.1f MB (goal < 64)  %s\n", what, perSecond, goal,
           grownMb,
           benchAtLeast(what, perSecond, goal, " rows/s") &
                   benchAtMost(std::string(what) + " memory", grownMb, 64, " MB")
               ? "ok"
               : "OVER");
}

void pasteAndDelete(TqTable* big, double loadHalf)
{
    // every other row in view: a filtered table of 1 million rows
    big->ClearSelections();
    std::vector<OriginalIndex> rows;
    for (int32_t i = 0; i < big->Size; i += 2)
        rows.push_back(OriginalIndex(i));
    big->FilterOnRows(rows);
    auto source = tabOver(big);
    source->RowsCopyAll();

    // Five rounds, the store's copy into a fresh table and the paste into a
    // fresh document alternating: both first-touch as much new memory, whose
    // cost swings by seconds on a shared machine, so the tab's share is the
    // median of the per-round differences, in wall time and, beside it, in
    // user time, which leaves out the kernel's clearing of fresh pages.
    std::vector<double> wallShares, userShares, stores, pastes;
    int pasted = 0;
    for (int round = 0; round < 5; ++round)
    {
        BenchTimes store, paste;
        // the reference starts as the paste does: a fresh document whose tab
        // is built, then the store's copy into its table alone
        const auto storeCopy = [&]
        {
            auto fresh = tabOver(new TqTable(nullptr, "store", prefTqTable));
            fresh->RecordTable()->Release();
            fresh->RecordTable()->Prefs.Editable = true;
            const BenchTimes from = BenchTimes::Now();
            big->CopyAllRecords(*fresh->RecordTable(), -1);
            store = BenchTimes::Now() - from;
        };
        const auto tabPaste = [&]
        {
            auto dest = tabOver(new TqTable(nullptr, "dest", prefTqTable));
            dest->RecordTable()->Release();
            dest->RecordTable()->Prefs.Editable = true;
            const BenchTimes from = BenchTimes::Now();
            dest->RowsPaste();
            QApplication::processEvents();
            paste = BenchTimes::Now() - from;
            pasted = dest->RecordTable()->Size;
        };
        if (round % 2 == 0)
            storeCopy(), tabPaste();
        else
            tabPaste(), storeCopy();
        wallShares.push_back(paste.Wall - store.Wall);
        userShares.push_back(paste.User - store.User);
        stores.push_back(store.Wall);
        pastes.push_back(paste.Wall);
    }
    printf(
        "paste of %d records (loading them from a data file: %.1f ms), medians of five alternating rounds:\n",
        pasted, loadHalf * 1e3);
    printf("  the paste %.1f ms, the store's CopyAllRecords into a fresh document %.1f ms\n",
           benchMedian(pastes) * 1e3, benchMedian(stores) * 1e3);
    under("  the tab's share of a paste, wall", benchMedian(wallShares), 0.1);
    under("  the same in user time (no first touch)", benchMedian(userShares), 0.1);
    VtlGlobals::ReleaseCopyInfo();
    source.reset();

    // delete 1 million selected rows of a 2-million-row document (two
    // copies of the filtered source). Both deletes read every record of the
    // table, which takes a few hundred milliseconds that other processes
    // swing by as much again: a single pair once put 300 ms of that swing
    // into the tab's share. So, as for the paste, five rounds, the store's
    // delete and the tab's alternating, and the tab's share is the median of
    // the per-round differences.
    auto dest = tabOver(new TqTable(nullptr, "dest", prefTqTable));
    dest->RecordTable()->Release();
    TqTable* table = dest->RecordTable();
    table->Prefs.Editable = true;
    big->CopyAllRecords(*table, -1);
    const auto refill = [&]
    {
        big->CopyAllRecords(*table, 0);
        dest->RecalculateBase();
        table->SelRangeSet(0, table->Size / 2 - 1, true, 0xFF0000);
        // what the refill left for the event loop is not the delete's
        QApplication::processEvents();
    };
    std::vector<double> deleteShares, storeDeletes, tabDeletes;
    for (int round = 0; round < 5; ++round)
    {
        double storeDelete = 0, tabDelete = 0;
        const auto storeSide = [&]
        {
            refill();
            const auto start = BenchClock::now();
            table->DelRecords();
            storeDelete = benchSeconds(start);
        };
        const auto tabSide = [&]
        {
            refill();
            const auto start = BenchClock::now();
            dest->RowsDelete();
            QApplication::processEvents();
            tabDelete = benchSeconds(start);
        };
        if (round % 2 == 0)
            storeSide(), tabSide();
        else
            tabSide(), storeSide();
        deleteShares.push_back(tabDelete - storeDelete);
        storeDeletes.push_back(storeDelete);
        tabDeletes.push_back(tabDelete);
    }
    printf("delete of 1 million selected rows of 2 million, medians of five alternating rounds:\n");
    printf("  the tab's delete %.1f ms, the store's DelRecords %.1f ms\n", benchMedian(tabDeletes) * 1e3,
           benchMedian(storeDeletes) * 1e3);
    under("  the tab's share of a delete, wall", benchMedian(deleteShares), 0.2);
}

void copies(TqTable* big)
{
    auto tab = tabOver(big);
    big->SelRangeSet(0, big->Size - 1, true, 0xFF0000);
    under("Copy of 2 million selected rows", benchBest(3, [&] { tab->RowsCopy(); }), 0.01);
    big->ClearSelections();
    under("Copy All of 2 million rows", benchBest(3, [&] { tab->RowsCopyAll(); }), 0.01);

    big->SelRangeSet(0, 4999, true, 0xFF0000);
    big->SelRangeSet(10000, 14999, true, 0x0000FF);
    for (int i = 0; i < 10000; i += 7)
        big->BookmarkSet(i, true);
    under("Rich copy of 10,000 rows", benchBest(3, [&] { tab->RowsCopy(); }), 1.0);
    tab->OutlinePane().SelectedRanges() = {{0, 99998, 0, 0}};
    under("Plain-text copy of 99,999 rows", benchBest(3, [&] { tab->CopyRangesToTxt(); }), 0.5);
    VtlGlobals::ReleaseCopyInfo();
}

void exports(TqTable* big, BenchDir& dir)
{
    auto tab = tabOver(big);
    tab->OutlinePane().SelectedRanges().clear();
    const QString txt = QString::fromStdString(dir.File("out.txt"));
    const QString csv = QString::fromStdString(dir.File("out.csv"));
    resetPeak();
    double before = residentMb();
    auto start = BenchClock::now();
    tab->TextExport().WriteTxtFile(txt, false);
    const double txtSeconds = benchSeconds(start);
    rate("TXT export of 2 million rows", big->Size, txtSeconds, 400000, peakMb() - before);
    resetPeak();
    before = residentMb();
    start = BenchClock::now();
    tab->TextExport().WriteCsvFile(csv, false);
    const double csvSeconds = benchSeconds(start);
    rate("CSV export of 2 million rows", big->Size, csvSeconds, 800000, peakMb() - before);
}
} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    BenchWidgetApp app(argc, argv);
    YesDialogs dialogs;
    UserDialogs::Install(&dialogs);
    QuietMessages messages;
    ShellMessages::Install(&messages);

    BenchDir dir("clipboard");
    const std::string bigPath = dir.File("big.tq");
    const std::string halfPath = dir.File("half.tq");
    if (!generate(bigPath, 2000000) || !generate(halfPath, 1000000)) return 1;
    double loadHalf = 0;
    TablePtr half = load(halfPath, &loadHalf);
    half.reset();
    TablePtr big = load(bigPath);
    if (!big) return 1;
    printf("record clipboard, rich copy and exports over %d rows, 10 columns:\n", big->Size);
    copies(big.get());
    exports(big.get(), dir);
    pasteAndDelete(big.get(), loadHalf);
    UserDialogs::Install(nullptr);
    ShellMessages::Install(nullptr);
    return benchGoalsExit();
}
