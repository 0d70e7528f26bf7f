// The preferences dialog. Apply with 10 document tabs sharing one table of
// 2 million records against the same Apply over 2,000 records (goal: at most
// 1.2 times, and under 300 ms with the settings file written): Apply touches
// settings and windows, never records. The colour page with 1,024 colours:
// built in under 100 ms, each Insert, Delete or move under 10 ms, and
// Apply's reading of the scheme under 20 ms.
#include "BenchGoals.h"
#include "DockHost.h"
#include "BenchFiles.h"
#include "BenchPairs.h"
#include "PrefData.h"
#include "PrefDialog.h"
#include "PrefPages.h"
#include "ShellMessages.h"
#include "TabBase.h"
#include "TqGenerator.h"
#include "TqLoad.h"
#include "TqReader.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Every colour dialog answers at once.
class FixedColour : public UserDialogs
{
public:
    QColor GetColor(const QColor&, QWidget*, const QString&) override { return QColor(10, 20, 30); }
    QMessageBox::StandardButton Warning(QWidget*, const QString&, const QString&,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
};

TqTable* loadTable(const std::string& path)
{
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (!reader || reader->Open() != 0) return nullptr;
    auto* table = new TqTable(path.c_str(), "bench", prefTqTable);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    return table;
}

// Apply (settings file included) with ten tabs over the table.
double applyWithTabs(TqTable* table)
{
    DockHost main;
    TearOffTabDock system(&main);
    TearOffTabDock debug(&main);
    std::vector<std::unique_ptr<TabBase>> tabs;
    for (int i = 0; i < 10; ++i)
    {
        table->AddRef(); // each tab shares the one table
        tabs.push_back(std::make_unique<TabBase>(table, nullptr, &main));
    }
    PrefDialog dialog;
    // A new port each time, so that every Apply writes the settings file.
    int port = 3000;
    return benchBest(20,
                     [&]
                     {
                         dialog.Connect->FirstPort->setText(QString::number(++port));
                         dialog.ApplyButton->setEnabled(true);
                         dialog.Apply();
                     });
}

void verdict(const char* what, double seconds, double limit)
{
    printf("%-52s %8.2f ms (goal < %.0f ms)  %s\n", what, seconds * 1e3, limit * 1e3,
           benchAtMost(what, seconds * 1e3, limit * 1e3, " ms") ? "ok" : "OVER");
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchQuietTrace();
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    tqTear.Construct(0);
    // The settings file in memory too: a disk's write-back, shared with the
    // machine's other work, would swamp the time of Apply itself.
    QTemporaryDir settings(QString(benchMemoryDir()) + "/bench-settings-XXXXXX");
    PrefGlobal::SetProgramDirectory(settings.path());
    PrefGlobal::Load();
    FixedColour dialogs;
    UserDialogs::Install(&dialogs);

    BenchDir dir("prefdialog", benchMemoryDir());
    const std::string bigPath = dir.File("big.tq");
    const std::string smallPath = dir.File("small.tq");
    std::string error;
    if (!TqGenerate(bigPath.c_str(), benchSample(2000000), &error) ||
        !TqGenerate(smallPath.c_str(), benchSample(2000), &error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    TqTable* big = loadTable(bigPath);
    TqTable* small = loadTable(smallPath);
    if (!big || !small) return 1;
    // In alternated pairs, each side the best of its Applies: the file
    // write's time varies with the machine's other work.
    constexpr double ApplyGoal = 1.2;
    const BenchPair applying = benchAlternateTimed([&] { return applyWithTabs(big); },
                                                   [&] { return applyWithTabs(small); }, ApplyGoal);
    const double bigApply = applying.Work;
    printf("Apply, 10 tabs over %d records (reference)           %8.2f ms\n", int(small->Size),
           applying.Reference * 1e3);
    printf(
        "Apply, 10 tabs over %d records                    %8.2f ms = %4.2f x reference (goal %.1f x)  %s\n",
        int(big->Size), bigApply * 1e3, applying.Ratio, ApplyGoal,
        benchPairAtMost("Apply, 10 tabs, beside 2,000 records", applying, ApplyGoal) ? "ok" : "OVER");
    QFile written(QDir(settings.path()).filePath("Vantrel.ini"));
    const bool wrote = written.open(QIODevice::ReadOnly) && written.readAll().contains("FirstPort=30");
    printf("the settings file holds the last port written: %s\n", wrote ? "yes" : "NO");
    verdict("Apply with the settings file written, 2 M records", bigApply, 0.3);
    big->Release();
    small->Release();

    PrefGlobal::ColorsList.clear();
    for (int i = 0; i < PrefPageColors::MaxColors - 1; ++i)
        PrefGlobal::ColorsList << QColor::fromRgb(QRgb(0xFF000000u | unsigned(i * 4099)));
    std::unique_ptr<PrefPageColors> page;
    const double built = benchBest(3, [&] { page = std::make_unique<PrefPageColors>(); });
    verdict("colour page built with 1,023 colours", built, 0.1);
    QTableWidget* scheme = page->Scheme;
    double slowest = 0;
    auto timed = [&](void (PrefPageColors::*command)(), int row)
    {
        scheme->setCurrentCell(row, 1);
        const BenchClock::time_point start = BenchClock::now();
        (page.get()->*command)();
        slowest = std::max(slowest, benchSeconds(start));
    };
    for (int i = 0; i < 5; ++i)
    {
        timed(&PrefPageColors::Insert, 500);
        timed(&PrefPageColors::moveTop, 1000);
        timed(&PrefPageColors::moveBottom, 0);
        timed(&PrefPageColors::moveUp, 700);
        timed(&PrefPageColors::moveDown, 300);
        timed(&PrefPageColors::Delete, 10);
    }
    timed(&PrefPageColors::Insert, 0); // the 1,024th
    verdict("slowest Insert, Delete or move at 1,024 colours", slowest, 0.01);
    QList<QColor> read;
    const double reading = benchBest(5, [&] { read = page->Colors(); });
    verdict("Apply's reading of 1,024 colours", reading, 0.02);
    UserDialogs::Install(nullptr);
    PrefGlobal::Reset();
    benchGoal("Apply reads every colour", std::to_string(PrefPageColors::MaxColors),
              std::to_string(read.size()), read.size() == PrefPageColors::MaxColors);
    return benchGoalsExit();
}
