// tabshot: pictures of a document tab's views for looking at them. The graph
// mode loads a file in relative time, builds its graph into a view inside a
// small host window with a status line, applies the states asked for and
// saves the window as a PNG.
//
//   tabshot graph FILE OUT.png [options]
//     --size WxH            window size (default 1600x1000)
//     --range-rows A B      show the times from row A to row B
//     --grid on|off         grid lines or ticks
//     --rect TOOL F1 F2     a drag rectangle of tool 2 or 3 between two
//                           fractions of the plot width
//     --select A B RRGGBB   select rows A..B in a colour (repeatable)
//     --bookmark ROW        bookmark a row (repeatable)
//     --errors on|off       presentation-error icons
//     --cursor-row ROW      put the cursor at a row's time
//     --phase 0|1|2         blink phase of the cursor (2 hides it)

#include "GraphCursor.h"
#include "GraphHost.h"
#include "PrefData.h"
#include "PrefTable.h"
#include "QSimpleGraph.h"
#include "Resources.h"
#include "ShellMessages.h"
#include "TabShots.h"
#include "TqLoad.h"
#include "TqReader.h"
#include "TqTable.h"
#include "VtlGlobals.h"
#include "ptq.h"
#include "../ShotsQuiet.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The window that hosts the view: a status line under it.
class HostWindow : public QWidget, public GraphHost
{
public:
    // TablePrefs() returns a reference to this member, so a value written here after the view is
    // built, as --errors does, is what the host reports from then on.
    PrefTable Prefs;
    QLabel* Status;

    HostWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Status = new QLabel(this);
        // The stretch and the status line are the only items until main() inserts the view at
        // index 0, above both. The view has stretch factor 1 and these have none, so it takes the
        // spare height.
        layout->addStretch();
        layout->addWidget(Status);
    }
    void PrintToStatusBar(const QString& text) override { Status->setText(text); }
    const PrefTable& TablePrefs() const override { return Prefs; }
};

// Sends the log lines to standard output, marked with a prefix that tells them from the result
// line printed at the end.
class PrintedMessages : public ShellMessages
{
public:
    void PrintToSystemLog(const QString& text) override
    {
        printf("System Log: %s\n", text.toUtf8().constData());
    }
};

// The table is reference-counted: the unique_ptr gives up its own reference with Release() and
// never deletes the table outright. SelFilterShot and TableShot call AddRef() before they hand the
// same table to a tab.
struct TableReleaser
{
    void operator()(TqTable* t) const { t->Release(); }
};

// Returns a table whose reference the caller must release, or null when no reader can be made for
// the path or the reader fails to open. A file that opens but yields no rows still gives a table,
// with Size 0.
TqTable* loadRelative(const char* path)
{
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path));
    if (!reader || reader->Open() != 0) return nullptr;
    auto* table = new TqTable(path, nullptr, prefTqTable);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    // Row 0 is the origin of the relative times, so an empty table has to skip this.
    if (table->Size > 0) table->NormalizeTimeOn(ViewIndex(0));
    return table;
}

// Returns the exit status 2 so that callers can print the text and leave in one statement.
int usage()
{
    fprintf(stderr,
            "usage: tabshot table FILE OUT.png [--size WxH] [--colorize on|off] [--select A B RRGGBB]...\n"
            "       [--bookmark ROW]... [--errors on|off] [--indent on|off] [--relative on|off]\n"
            "       [--grid 0..3] [--current ROW]\n"
            "       tabshot graph FILE OUT.png [--size WxH] [--range-rows A B] [--grid on|off]\n"
            "       [--rect TOOL F1 F2] [--select A B RRGGBB]... [--bookmark ROW]...\n"
            "       [--errors on|off] [--cursor-row ROW] [--phase 0|1|2]\n"
            "       tabshot marking FILE OUTPREFIX\n"
            "       tabshot search demo OUT.png [--find TEXT] [--highlight on|off] [--pin TEXT RRGGBB]...\n"
            "       [--current ROW] [--show view|menu|list|findbox]\n"
            "       tabshot selfilter FILE OUTPREFIX\n"
            "       tabshot pdf FILE OUT.pdf [ROWS] [multi]\n"
            "       tabshot clip FILE OUTPREFIX [PHRASE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Each mode reads argv[3], hence at least four arguments. Marking takes exactly four and clip
    // four or five; with more, their flag stays false and the check below ends in the usage text,
    // before a QApplication is created.
    const bool tableMode = argc >= 4 && strcmp(argv[1], "table") == 0;
    const bool markingMode = argc == 4 && strcmp(argv[1], "marking") == 0;
    const bool searchMode = argc >= 4 && strcmp(argv[1], "search") == 0;
    const bool selFilterMode = argc >= 4 && strcmp(argv[1], "selfilter") == 0;
    const bool pdfMode = argc >= 4 && strcmp(argv[1], "pdf") == 0;
    const bool clipMode = (argc == 4 || argc == 5) && strcmp(argv[1], "clip") == 0;
    if (argc < 4 || (strcmp(argv[1], "graph") != 0 && !tableMode && !markingMode && !searchMode &&
                     !selFilterMode && !pdfMode && !clipMode))
        return usage();
    QApplication app(argc, argv);
    shotsQuietStart();
    PrintedMessages messages;
    ShellMessages::Install(&messages);
    // Search mode comes before the load because its argv[2] is a word, not a file: SearchShot
    // builds its own table. With exactly four arguments the option vector is empty.
    if (searchMode)
    {
        const int result = SearchShot(argv[3], std::vector<std::string>(argv + 4, argv + argc));
        ShellMessages::Install(nullptr);
        // Pixmaps must go while the QApplication still exists, so they are released before the
        // return destroys app.
        VtlGlobals::ReleasePixmaps();
        return result;
    }

    // Declared after app, so the table is released before the application object is destroyed.
    std::unique_ptr<TqTable, TableReleaser> table(loadRelative(argv[2]));
    if (!table)
    {
        fprintf(stderr, "tabshot: cannot read %s\n", argv[2]);
        return 1;
    }
    const char* out = argv[3];
    if (markingMode) return MarkingShot(table.get(), out);
    if (pdfMode)
    {
        // ROWS defaults to 120. "multi" is looked for only in argv[5], so it needs a ROWS value in
        // front of it.
        const int result = PdfShot(table.get(), out, argc >= 5 ? atoi(argv[4]) : 120,
                                   argc >= 6 && strcmp(argv[5], "multi") == 0);
        VtlGlobals::ReleasePixmaps();
        return result;
    }
    if (clipMode)
    {
        const int result = ClipShot(table.get(), out, argc == 5 ? argv[4] : "Thread");
        VtlGlobals::ReleasePixmaps();
        return result;
    }
    if (selFilterMode)
    {
        const int result = SelFilterShot(table.get(), out);
        VtlGlobals::ReleasePixmaps();
        return result;
    }
    if (tableMode)
    {
        const int result = TableShot(table.get(), out, std::vector<std::string>(argv + 4, argv + argc));
        VtlGlobals::ReleasePixmaps();
        // TableShot returns 2 for an unknown or incomplete option without printing anything; the
        // usage text is added here and the status stays 2.
        return result == 2 ? usage() : result;
    }
    HostWindow host;
    int width = 1600, height = 1000;
    // The host is passed twice, as the GraphHost that the view talks to and as its parent widget.
    // The view works on the table by reference, so it must not outlive it.
    auto* view = new QSimpleGraph(*table, host, &host);
    static_cast<QVBoxLayout*>(host.layout())->insertWidget(0, view, 1);

    std::vector<std::string> args(argv + 4, argv + argc);
    // Checks that the option at index i has n values after it, and otherwise ends the process with
    // status 2. With 5 arguments, --rect at index 2 needs index 5, and 2 + 3 >= 5 fails.
    const auto need = [&](size_t i, size_t n)
    {
        if (i + n >= args.size()) exit(usage());
    };
    // the size first: everything else acts on the laid-out view
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--size")
        {
            need(i, 1);
            // Both numbers are required: "800x600" converts two, while "800" converts one and
            // gives the usage text.
            if (sscanf(args[i + 1].c_str(), "%dx%d", &width, &height) != 2) return usage();
        }
    host.resize(width, height);
    host.show();
    view->BuildFrom(nullptr);
    QApplication::processEvents();
    view->grab(); // the first paint settles the label columns
    const auto row = [&](const std::string& text)
    {
        // Clamps to the existing rows: with 100 rows "-5" gives 0 and "250" gives 99. Text that is
        // no number gives 0 through atoi.
        const int r = atoi(text.c_str());
        return r < 0 ? 0 : (r >= table->Size ? table->Size - 1 : r);
    };
    const auto timeOf = [&](int r) { return static_cast<int64_t>((*table)[r].Time); };
    int phase = 0;
    // Tells an explicit "--phase 0" from no --phase at all, which leaves the view's blink state
    // alone.
    bool phaseAsked = false;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--size")
            ++i;
        else if (a == "--range-rows")
        {
            need(i, 2);
            // Only the time range comes from the rows; the vertical limits are the view's own
            // MaxYmin and MaxYmax.
            view->SetRange(timeOf(row(args[i + 1])), timeOf(row(args[i + 2])), view->MaxYmin, view->MaxYmax,
                           true, false, true);
            view->Zoomed = true;
            i += 2;
        }
        else if (a == "--grid")
        {
            need(i, 1);
            view->SetGridShown(args[++i] == "on");
        }
        else if (a == "--select")
        {
            need(i, 3);
            // The colour is read as hexadecimal, so "FF8000" becomes 0xFF8000.
            table->SelRangeSet(row(args[i + 1]), row(args[i + 2]), true,
                               static_cast<unsigned>(strtoul(args[i + 3].c_str(), nullptr, 16)));
            i += 3;
        }
        else if (a == "--bookmark")
        {
            need(i, 1);
            const int r = row(args[++i]);
            // The test keeps a repeated row, or two numbers clamped to the same row, from setting
            // the bookmark twice.
            if (!(*table)[r].Bkmark) table->BookmarkSet(r, true);
        }
        else if (a == "--errors")
        {
            need(i, 1);
            host.Prefs.ShowPresErrors = args[++i] == "on";
        }
        else if (a == "--cursor-row")
        {
            need(i, 1);
            view->Cursor().MoveToTime(timeOf(row(args[++i])), false, false);
        }
        else if (a == "--phase")
        {
            need(i, 1);
            phase = atoi(args[++i].c_str());
            phaseAsked = true;
        }
        else if (a != "--rect")
            return usage();
        else
            i += 3;
    }
    // The drag rectangles are measured in plot pixels, so all other options are applied and
    // painted first. That is why --rect has a pass of its own and may stand anywhere on the
    // command line.
    view->Rupdate();
    QApplication::processEvents();
    view->grab();
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--rect")
        {
            // The first pass only skips the three values of --rect, so a missing one is caught
            // here.
            need(i, 3);
            const QRect plot = view->Scale.Plot;
            // The fractions count from the left edge of the plot: with left 60 and width 1000,
            // 0.25 gives 60 + 250 = 310.
            const int x1 = plot.left() + static_cast<int>(atof(args[i + 2].c_str()) * plot.width());
            const int x2 = plot.left() + static_cast<int>(atof(args[i + 3].c_str()) * plot.width());
            view->ShowDragRectangle(atoi(args[i + 1].c_str()), x1, x2);
        }
    QApplication::processEvents();
    if (phaseAsked) view->SetBlinkPhase(phase);
    // Grabs the host, not the view, so that the status line is in the picture.
    const QImage picture = host.grab().toImage();
    if (!picture.save(out))
    {
        fprintf(stderr, "tabshot: cannot write %s\n", out);
        return 1;
    }
    printf("%s: %dx%d, %d points, window %lld..%lld us\n", out, picture.width(), picture.height(),
           view->Points().SortedCount, static_cast<long long>(view->Xmin),
           static_cast<long long>(view->Xmax));
    ShellMessages::Install(nullptr);
    // Deleting a child widget takes it out of its parent, so the host's destructor does not delete
    // it again.
    delete view;
    VtlGlobals::ReleasePixmaps();
    return 0;
}
