// Saving, the PDF export and the comparison of a table tab, each figure
// beside its goal:
// - saving an unchanged list-file document of 2 million records (metadata
//   only): at most 1.5 x a full write of the same document; a full save at
//   most 1.1 x FileTql::Create of the same table alone;
// - the PDF export of a 10-column table with icons, colours and a
//   highlight: at least half the pages per second of the toolkit's PDF
//   writer drawing the same 55 rows x 10 cells per page as plain text;
//   peak memory under 100 MB above the start for 2,000 pages;
// - comparing two documents of 1 million rows: the launcher adds under
//   100 ms to writing the two files.

#include "BenchGoals.h"
#include "BenchFiles.h"
#include "ExternalPrograms.h"
#include "FileTql.h"
#include "Fields.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ShellMessages.h"
#include "TabPins.h"
#include "TabTable.h"
#include "TableTextExport.h"
#include "TabTableModel.h"
#include "TqLoad.h"
#include "UserDialogs.h"
#include "VtlGlobals.h"
#include "DockHost.h"
#include "TabTestPeer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <memory>

namespace
{
constexpr int Columns[] = {FIELD_STIME, FIELD_TIME,   FIELD_SEQ,  FIELD_PID,  FIELD_TID,
                           FIELD_LEVEL, FIELD_TQNAME, FIELD_FUNC, FIELD_TEXT, FIELD_NEST};

// The median time of the work and the median of its ratios to the reference.
void line(const char* what, const BenchPair& pair, const char* against, double goal)
{
    printf("%-44s %8.2f ms = %5.2f x %s (goal %.1f x)  %s\n", what, pair.Work * 1e3, pair.Ratio, against,
           goal, benchPairAtMost(what, pair, goal) ? "ok" : "OVER");
}

TqTable* load(const std::string& path)
{
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (!reader || reader->Open() != 0) return nullptr;
    auto* table = new TqTable(path.c_str(), "bench", prefTqTable);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    return table;
}

// Answers every dialog without a window: the save name given, no cancel.
class QuietDialogs : public UserDialogs, public ShellMessages
{
public:
    QString Name;
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&, QString*,
                            const QString&, QFileDialog::Options) override
    {
        return Name;
    }
    void OpenWithDesktop(const QString&) override {}
    // A figure taken after a failure would be meaningless: the run stops.
    QMessageBox::StandardButton Information(QWidget*, const QString&, const QString& text,
                                            QMessageBox::StandardButtons,
                                            QMessageBox::StandardButton) override
    {
        stop(text);
    }
    QMessageBox::StandardButton Warning(QWidget*, const QString&, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        stop(text);
    }
    void Critical(QWidget*, const QString&, const QString& text) override { stop(text); }
    int Information(const QString& text, bool) override { stop(text); }
    [[noreturn]] static void stop(const QString& text)
    {
        fprintf(stderr, "unexpected message: %s\n", text.toUtf8().constData());
        exit(1);
    }
    void PrintToSystemLog(const QString&) override {}
    void PrintToStatusBar(const QString&, bool) override {}
};

class NoStart : public ExternalPrograms
{
public:
    bool StartDetached(const QString&, const QStringList&) override { return true; }
};

// The tab releases a reference of the table when it goes, so it is given
// one of its own: several tabs are made over one table here.
std::unique_ptr<TabTable> tabOver(TqTable* table, int kind)
{
    table->AddRef();
    auto tab = std::make_unique<TabTable>(table, nullptr, nullptr);
    tab->SetSourceKind(kind);
    TabTestPeer::ChangeablePrefs(*tab).Fields.Count = 10;
    for (int i = 0; i < 10; ++i)
        TabTestPeer::ChangeablePrefs(*tab).Fields.Field[i] = Columns[i];
    TabTestPeer::ChangeablePrefs(*tab).Colorize = true;
    tab->PostConstruct();
    return tab;
}

void saving(BenchDir& dir, TqTable* table)
{
    const std::string path = dir.File("doc.tql");
    std::unique_ptr<TabTable> tab = tabOver(table, -1);
    table->SetPath(path.c_str());
    const FileTql::IniWriter ini = [&](Halvo::IniBase& out)
    { PrefGlobal::SaveTableOnly(false, out, tab->ViewPrefs(), table->Prefs, &tab->Pins().Phrases().List()); };
    constexpr double WholeGoal = 1.1, MarksGoal = 1.5;
    const BenchPair whole = benchAlternate(
        1, [&] { tab->Saving().SaveAsTqlFile(QString::fromStdString(path), true); },
        [&] { FileTql(path.c_str()).Create(*table, ini); }, WholeGoal);
    const BenchPair marks = benchAlternate(
        1,
        [&]
        {
            table->BookmarkSet(1, !table->GetRecordByOriginalIndex(OriginalIndex(1)).Bkmark);
            tab->Save();
        },
        [&] { tab->Saving().SaveAsTqlFile(QString::fromStdString(path), true); }, MarksGoal);
    printf("saving 2,000,000 records as a list file:\n");
    printf("reference: FileTql::Create alone %8.2f ms\n", whole.Reference * 1e3);
    line("full save", whole, "FileTql::Create", WholeGoal);
    line("save of changed marks (metadata only)", marks, "full save", MarksGoal);
}

// The toolkit's writer drawing the same cells as plain text.
void plainPdf(const QString& path, TqTable* table, int pages)
{
    QPdfWriter writer(path);
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageSize(QPageSize(QPageSize::A3));
    QPainter painter(&writer);
    int row = 0;
    for (int page = 0; page < pages; ++page)
    {
        if (page) writer.newPage();
        for (int line = 0; line < 55; ++line, ++row)
        {
            const TqdRecord& record = (*table)[row];
            for (int c = 0; c < 10; ++c)
                painter.drawText(QRect(c * 1900, 250 + line * 250, 1880, 250), Qt::AlignLeft,
                                 QString::fromUtf8(record.DisplayString(Columns[c])));
        }
    }
}

// The export covers every row in view: a filter keeps the first pages. A
// filter is refused while rows are selected, so the selection is made after.
void showPages(TabTable& tab, TqTable* table, int pages)
{
    table->ClearSelections();
    if (table->FilterOn) table->ClearFilter();
    std::vector<OriginalIndex> rows;
    for (int r = 0; r < pages * 55; ++r)
        rows.push_back(OriginalIndex(r));
    if (table->FilterOnRows(rows) != pages * 55) abort();
    table->SelRangeSet(10, 40, true, 0x80c0ff);
    tab.RecalculateBase();
    if (tab.Marks().ViewRows() != pages * 55) abort();
}

void pdf(BenchDir& dir, QuietDialogs& dialogs, TqTable* table)
{
    constexpr int Pages = 200;
    std::unique_ptr<TabTable> tab = tabOver(table, -2);
    for (int r = 0; r < Pages * 55; r += 7)
        table->BookmarkSet(r, true);
    auto* expr = new ScriptLogicalExpParser;
    expr->Construct("timer", false, true);
    tab->Pins().Phrases().SetExpr(tab->Pins().Phrases().Append(QStringLiteral("timer"), Qt::yellow, 0, false),
                                  expr);
    expr->Release();
    const QString reference = QString::fromStdString(dir.File("plain.pdf"));
    dialogs.Name = QString::fromStdString(dir.File("export.pdf"));
    showPages(*tab, table, 2000);
    // first, so that the peak counts what the export sets up as well
    const double before = residentMb();
    resetPeak();
    const BenchClock::time_point start = BenchClock::now();
    tab->SavePdfFile();
    const double big = benchSeconds(start);
    const double peak = peakMb() - before;
    printf("%-44s %8.2f s, peak %.1f MB above the start (goal < 100 MB)  %s\n", "PDF export of 2,000 pages",
           big, peak,
           benchAtMost("PDF export of 2,000 pages, peak memory", peak, 100, " MB") ? "ok" : "OVER");
    showPages(*tab, table, Pages);
    constexpr double PdfGoal = 2.0;
    const BenchPair pair = benchAlternate(
        1, [&] { tab->SavePdfFile(); }, [&] { plainPdf(reference, table, Pages); }, PdfGoal);
    printf("PDF export, %d pages of 55 rows x 10 columns:\n", Pages);
    printf("reference: the toolkit's writer, plain text %8.2f ms (%.0f pages/s)\n", pair.Reference * 1e3,
           Pages / pair.Reference);
    line("export with icons, colours and a highlight", pair, "plain text", PdfGoal);

    table->ClearSelections();
    if (table->FilterOn) table->ClearFilter();
}

// The comparison of a and b beside writing the same two files as it
// writes them (without row numbers), alternated; goal as benchAlternate's.
BenchPair compareBeside(TabTable& a, TabTable& b, int runs, double goal)
{
    DockHost host;
    host.SelectedTabList = {{&a, QRect(), nullptr}, {&b, QRect(), nullptr}};
    // the first comparison makes the temporary directory the files go to
    a.CompareTabs();
    const QString name = QFileInfo(QString::fromUtf8(a.RecordTable()->Title())).baseName();
    const QString first = PrefGlobal::TempFileDirectory + name + ".txt";
    const QString second = PrefGlobal::TempFileDirectory + name + "(2).txt";
    const bool numbers = a.ViewPrefs().ExportRowNumbColumn;
    TabTestPeer::ChangeablePrefs(a).ExportRowNumbColumn =
        TabTestPeer::ChangeablePrefs(b).ExportRowNumbColumn = false;
    const BenchPair pair = benchAlternate(
        runs, [&] { a.CompareTabs(); },
        [&]
        {
            a.TextExport().WriteTxtFile(first, false);
            b.TextExport().WriteTxtFile(second, false);
        },
        goal);
    TabTestPeer::ChangeablePrefs(a).ExportRowNumbColumn =
        TabTestPeer::ChangeablePrefs(b).ExportRowNumbColumn = numbers;
    host.SelectedTabList.clear();
    QDir(PrefGlobal::TempFileDirectory).removeRecursively();
    return pair;
}

// In memory: the figures are the export's and the launcher's, not the
// disk's, whose flushes under the other work of the machine vary by more
// than the launcher takes. The launcher's share is measured on documents of
// a few rows, with the real start of a program: beside a second of writing,
// it drowns in the runs' spread.
void comparing(BenchDir& dir, TqTable* one, TqTable* two, TqTable* small, ExternalPrograms& stub)
{
    PrefGlobal::TempFileDirectory = QString::fromStdString(dir.File("cmp")) + "/";
    PrefGlobal::CompareProgramm = "/bin/true";
    std::unique_ptr<TabTable> a = tabOver(one, -2);
    std::unique_ptr<TabTable> b = tabOver(two, -2);
    constexpr double CompareGoal = 1.1;
    const BenchPair big = compareBeside(*a, *b, 1, CompareGoal);
    printf("comparing two documents of 1,000,000 rows:\n");
    printf("reference: the two TXT files written %8.2f ms\n", big.Reference * 1e3);
    line("the comparison", big, "the two files", CompareGoal);

    ExternalPrograms::Install(nullptr); // the program really starts
    std::unique_ptr<TabTable> c = tabOver(small, -2);
    std::unique_ptr<TabTable> d = tabOver(small, -2);
    const BenchPair launcher = compareBeside(*c, *d, 5, 0); // a share in ms: no ratio goal
    ExternalPrograms::Install(&stub);
    const double share = launcher.Work - launcher.Reference;
    printf("%-44s %8.2f ms (goal < 100 ms)  %s\n", "the launcher's share (10-row documents)", share * 1e3,
           benchAtMost("the launcher's share (10-row documents)", share * 1e3, 100, " ms") ? "ok" : "OVER");
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    benchQuietTrace();
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    tqTear.Construct(0);
    PrefGlobal::Reset();
    QuietDialogs dialogs;
    UserDialogs::Install(&dialogs);
    ShellMessages::Install(&dialogs);
    NoStart programs;
    ExternalPrograms::Install(&programs);

    BenchDir dir("tabsave");
    const std::string big = dir.File("big.tq");
    const std::string half = dir.File("half.tq");
    const std::string small = dir.File("small.tq");
    std::string error;
    if (!TqGenerate(big.c_str(), benchSample(2000000), &error) ||
        !TqGenerate(half.c_str(), benchSample(1000000), &error) ||
        !TqGenerate(small.c_str(), benchSample(10), &error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // "--only save|pdf|compare" runs one part, for profiling.
    const QString only = argc > 2 && QString(argv[1]) == "--only" ? QString(argv[2]) : QString();
    auto wanted = [&](const char* part) { return only.isEmpty() || only == part; };
    TqTable* table = load(big);
    if (!table) return 1;
    if (wanted("save")) saving(dir, table);
    if (wanted("pdf")) pdf(dir, dialogs, table);
    table->Release();

    if (wanted("compare"))
    {
        BenchDir memory("tabsave", benchMemoryDir());
        TqTable* one = load(half);
        TqTable* two = load(half);
        TqTable* few = load(small);
        if (!one || !two || !few) return 1;
        comparing(memory, one, two, few, programs);
        for (TqTable* loaded : {one, two, few})
            loaded->Release();
    }
    ExternalPrograms::Install(nullptr);
    ShellMessages::Install(nullptr);
    UserDialogs::Install(nullptr);
    return benchGoalsExit();
}
