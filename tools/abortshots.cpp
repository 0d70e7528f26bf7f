// abortshots: an Abort clicked half-way through the load of a large file of
// each kind (raw, data, list, CSV, SysLog; 2,000,000 records or lines unless
// a count is given), timed in the program's window: from the click to the
// dialog gone, to "opened in part" on the status bar, to the tab placed and
// to the table's first paint; with the longest gap between two event passes
// while the dialog showed, which a click may wait before it is seen. Run
// under a virtual screen (xvfb-run -s "-screen 0 1600x1000x24"); the
// settings and the files live in a temporary directory, the PNGs go to the
// directory given (default: the current one):
//   abort-<kind>.png   the window after the Abort of that kind
//   abortshots DIR [RECORDS [KINDS]]   (KINDS: e.g. "raw,csv")
#include "DocLoader.h"
#include "DocLoaderProgress.h"
#include "FileTql.h"
#include "ImportGenerator.h"
#include "LoadProgressDialog.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "ShotsSaving.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqGenerator.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Sample
{
    const char* Name;
    QString Path;
    int Format; // the import format the window is to take, -5 for a native file
};

// No box blocks the run: a box is printed, and the import-format question
// is answered with the sample's format.
class ToolDialogs : public UserDialogs
{
public:
    ToolDialogs() { UserDialogs::Install(this); }
    ~ToolDialogs() override { UserDialogs::Install(nullptr); }
    int Format = -5;
    int RunImportFormatDialog(QWidget*, const QString&, const QString&) override { return Format; }
    QMessageBox::StandardButton Information(QWidget*, const QString&, const QString& text,
                                            QMessageBox::StandardButtons,
                                            QMessageBox::StandardButton) override
    {
        printf("box: %s\n", qPrintable(text));
        return QMessageBox::Ok;
    }
    QMessageBox::StandardButton Warning(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        return Information(parent, title, text, buttons, defaultButton);
    }
    void Critical(QWidget*, const QString&, const QString& text) override
    {
        printf("box: %s\n", qPrintable(text));
    }
};

// The moments of one aborted load, in milliseconds from the click.
struct Moments
{
    QElapsedTimer Clock;
    qint64 Click = -1, DialogGone = -1, Said = -1, Placed = -1, Painted = -1;
    qint64 LongestGap = 0;
    qint64 LastPass = -1;

    qint64 Since(qint64 at) const { return at < 0 || Click < 0 ? -1 : at - Click; }
};

// Notes the table view's first paint after the click.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(Moments& moments) : At(moments) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && At.Painted < 0) At.Painted = At.Clock.elapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    Moments& At;
};

std::vector<Sample> writeSamples(const QString& root, int64_t records)
{
    const QString docs = root + "/docs";
    QDir().mkpath(docs);
    std::vector<Sample> samples;
    std::string error;
    TqGenOptions o;
    o.Records = records;
    o.Processes = 4;
    o.Threads = 16;
    o.MaxDepth = 12;
    samples.push_back({"raw", docs + "/sample.tq", -5});
    TqGenerate(QFile::encodeName(samples.back().Path).constData(), o, &error);
    o.Kind = TqFileKind::Data;
    samples.push_back({"data", docs + "/sample.tqd", -5});
    TqGenerate(QFile::encodeName(samples.back().Path).constData(), o, &error);
    {
        DocLoader raw(QFileInfo(samples[0].Path), DocLoader::TYPE_RAW);
        samples.push_back({"list", docs + "/sample.tql", -5});
        TqTable* table = raw.Load(-1);
        if (!table || !FileTql(QFile::encodeName(samples.back().Path).constData()).Create(*table))
            fprintf(stderr, "abortshots: no list file\n");
    }
    TqGenTextOptions t;
    t.Lines = records;
    t.IsoDates = true;
    const QString csv = docs + "/sample.csv";
    const QString formats = docs + "/TqFormats.ini";
    TqGenerateCsv(QFile::encodeName(csv).constData(), QFile::encodeName(formats).constData(), t, &error);
    samples.push_back({"csv", csv, -5});
    samples.push_back({"syslog", docs + "/sample.log", -5});
    TqGenerateSyslog(QFile::encodeName(samples.back().Path).constData(), t, &error);
    return samples;
}

// The formats of the CSV file and the log, once the window has read the
// settings' list: the CSV file's is added to it.
void chooseFormats(const QString& root, std::vector<Sample>& samples)
{
    const QByteArray formats = QFile::encodeName(root + "/docs/TqFormats.ini");
    std::vector<ImportFormatData> written;
    LoadImportFile(formats.constData(), written, false, false);
    for (const ImportFormatData& f : written)
        if (f.Name == TQGEN_CSV_FORMAT) PrefGlobal::ImportModesList.push_back(f);
    for (size_t i = 0; i < PrefGlobal::ImportModesList.size(); ++i)
        for (Sample& s : samples)
            if ((s.Path.endsWith(".csv") && PrefGlobal::ImportModesList[i].Name == TQGEN_CSV_FORMAT) ||
                (s.Path.endsWith(".log") && PrefGlobal::ImportModesList[i].Name == "SysLog"))
                s.Format = static_cast<int>(i);
}

// Opens path in the window, clicking Abort once the bar passes half-way.
void abortHalfWay(MainWindow* window, const Sample& s, Moments& at)
{
    ToolDialogs dialogs;
    dialogs.Format = s.Format;
    PaintWatch watch(at);
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout,
                     [&]
                     {
                         auto* progress = dynamic_cast<LoadProgressDialog*>(&DocLoaderProgress::Current());
                         QProgressDialog* dialog = progress ? progress->Dialog() : nullptr;
                         if (!dialog || at.Click >= 0) return;
                         const qint64 now = at.Clock.elapsed();
                         if (at.LastPass >= 0) at.LongestGap = std::max(at.LongestGap, now - at.LastPass);
                         at.LastPass = now;
                         if (dialog->value() < 50) return;
                         QObject::connect(dialog, &QObject::destroyed,
                                          [&at] { at.DialogGone = at.Clock.elapsed(); });
                         auto* abort = dialog->findChild<QPushButton*>();
                         if (!abort) return;
                         at.Click = at.Clock.elapsed();
                         abort->click();
                     });
    const QMetaObject::Connection said =
        QObject::connect(window->statusBar(), &QStatusBar::messageChanged,
                         [&at](const QString& text)
                         {
                             if (at.Said < 0 && text.contains(QLatin1String("opened in part")))
                                 at.Said = at.Clock.elapsed();
                         });
    at.Clock.start();
    probe.start();
    TabTable* tab = window->CreateNewTabTableFromFile(s.Path, TearOffMain::MainInnerWindow, -1,
                                                      s.Format < 0 ? ImportMaskOrAsk : ImportAlwaysAsk);
    probe.stop();
    if (!tab)
    {
        QObject::disconnect(said);
        return;
    }
    tab->TableView()->viewport()->installEventFilter(&watch);
    window->SetNewDockPosition(tab);
    at.Placed = at.Clock.elapsed();
    QElapsedTimer waited;
    waited.start();
    while (at.Painted < 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tab->TableView()->viewport()->removeEventFilter(&watch);
    QObject::disconnect(said);
    printf("%-7s %9lld %9lld %9lld %9lld %9lld %9lld   %d rows, %s\n", s.Name,
           static_cast<long long>(at.LongestGap), static_cast<long long>(at.Since(at.DialogGone)),
           static_cast<long long>(at.Since(at.Said)), static_cast<long long>(at.Since(at.Placed)),
           static_cast<long long>(at.Since(at.Painted)),
           static_cast<long long>(at.LongestGap + std::max<qint64>(0, at.Since(at.Painted))),
           tab->RecordTable()->RecordCount, tab->RecordTable()->IsPartial() ? "partial" : "whole");
    fflush(stdout);
    shotsSettle();
    shotsSave(window->grab(), QString("abort-%1.png").arg(s.Name));
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    const int64_t records = argc > 2 ? atoll(argv[2]) : 2000000;
    std::vector<Sample> samples = writeSamples(app.Root(), records);
    MainWindow* window = shotsOpenWindow();
    chooseFormats(app.Root(), samples);
    printf("Abort at 50 %% in the window, milliseconds from the click (gap: the longest between two event\n"
           "passes while the dialog showed; worst: gap + painted, the goal 200):\n");
    printf("%-7s %9s %9s %9s %9s %9s %9s\n", "file", "gap", "dialog", "said", "placed", "painted", "worst");
    const QString kinds = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (const Sample& s : samples)
    {
        if (!kinds.isEmpty() && !kinds.split(',').contains(s.Name)) continue;
        Moments at;
        abortHalfWay(window, s, at);
    }
    shotsCloseWindow(window);
    return 0;
}
