// The progress dialog of a load: shown only for large files, its label and
// centred "Abort" button, and a cancel that leaves the rows read, for raw
// files and list files alike.
#include "LoadProgressDialog.h"
#include "MyProxyStyle.h"
#include "OpenDocsFixture.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

using LoadProgress = OpenDocsFixture;

TEST_F(LoadProgress, DialogLooksAsTheUserExpects)
{
    Start();
    QApplication::setStyle(new MyProxyStyle);
    LoadProgressDialog progress(Window);
    progress.Show("Opening file big");
    QProgressDialog* dialog = progress.Dialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(Window, dialog->parentWidget());
    EXPECT_EQ(Qt::WindowModal, dialog->windowModality());
    EXPECT_EQ(0, dialog->minimum());
    EXPECT_EQ(100, dialog->maximum());
    EXPECT_EQ("Opening file big", dialog->labelText());
    auto* abort = dialog->findChild<QPushButton*>();
    ASSERT_NE(nullptr, abort);
    EXPECT_EQ("Abort", abort->text());
    dialog->resize(400, 120);
    QCoreApplication::processEvents();
    EXPECT_NEAR(dialog->width() / 2, abort->geometry().center().x(), 2) << "the button is centred";
    progress.SetValue(40);
    EXPECT_EQ(40, dialog->value());
    EXPECT_FALSE(progress.WasCanceled());
    abort->click();
    EXPECT_TRUE(progress.WasCanceled());
    progress.Close();
    EXPECT_EQ(nullptr, progress.Dialog());
}

TEST_F(LoadProgress, SmallFilesShowNoDialogAndAbortKeepsTheRowsRead)
{
    Start();
    auto* progress = dynamic_cast<LoadProgressDialog*>(&DocLoaderProgress::Current());
    ASSERT_NE(nullptr, progress) << "the window installs its dialog";

    int seenDialogs = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout,
                     [&]
                     {
                         if (QProgressDialog* dialog = progress->Dialog())
                         {
                             ++seenDialogs;
                             if (dialog->value() >= 50) dialog->findChild<QPushButton*>()->click();
                         }
                     });
    probe.start();

    const QString small = Raw("small.tq", 200);
    Window->SetNewDockPosition(
        Window->CreateNewTabTableFromFile(small, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk));
    EXPECT_EQ(0, seenDialogs);

    // above the threshold of 10,000,100 bytes
    const QString big = Raw("big.tq", 120000);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Any); // "Importing canceled by user", if boxed
    ASSERT_GT(QFileInfo(big).size(), 10000100);
    TabTable* tab = Window->CreateNewTabTableFromFile(big, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    probe.stop();
    ASSERT_NE(nullptr, tab);
    Window->SetNewDockPosition(tab);
    EXPECT_GT(seenDialogs, 0);
    EXPECT_EQ(nullptr, progress->Dialog()) << "gone when the load returns";
    EXPECT_GT(tab->RecordTable()->RecordCount, 0);
    EXPECT_LT(tab->RecordTable()->RecordCount, 120000);
    EXPECT_TRUE(tab->RecordTable()->IsPartial());
    // the small file opened; the aborted one opened in part, and says so
    // last, on the status bar as well: not that it runs, not that it opened
    const QString inPart = QStringLiteral("Document \"big\" opened in part: %1 records read, loading aborted")
                               .arg(QLocale(QLocale::English).toString(tab->RecordTable()->RecordCount));
    EXPECT_EQ(1, SystemLog().filter(" opened: ").size());
    EXPECT_EQ(QStringList{inPart}, SystemLog().filter("opened in part"));
    EXPECT_EQ(inPart, MessagePanels::StatusBar->currentMessage());
    // an Abort is no change of the user's: closing asks nothing
    EXPECT_FALSE(tab->IsDocumentChanged());
}

namespace
{
// A zero timer beside a load through the window: it fires each time the
// event loop turns. While the dialog is up, each turn notes the bar's value:
// a read that keeps the window answering turns the loop at every step of
// the bar, one that holds it leaves a stretch of the bar without a turn.
// No clock: a loaded machine slows the read and the turns alike. Also the
// values the bar took once seen, and "Abort" clicked as the bar reaches
// abortAt.
struct WatchedLoad
{
    bool ReadEnded = false; // the dialog went with the read
    QList<int> TurnValues;  // the bar's value at each turn while it was up
    QString Label;
    QList<int> Values;
    bool AbortClicked = false;
    TabTable* Tab = nullptr;

    // The widest stretch of the bar, in percent, that the loop did not turn
    // in: from 0 to the first turn, between turns, from the last turn to
    // the last value the bar took.
    int WidestStretchWithoutATurn() const
    {
        int widest = 0, before = 0;
        for (int value : TurnValues)
        {
            widest = std::max(widest, value - before);
            before = std::max(before, value);
        }
        return std::max(widest, (Values.isEmpty() ? 100 : Values.last()) - before);
    }
};

WatchedLoad loadWatched(MainWindow& window, const QString& path, int abortAt)
{
    auto* progress = dynamic_cast<LoadProgressDialog*>(&DocLoaderProgress::Current());
    WatchedLoad load;
    QTimer turns;
    turns.setInterval(0);
    QProgressDialog* watched = nullptr;
    const auto valueSet = [&](int value)
    {
        load.Values << value;
        if (abortAt < 0 || load.AbortClicked || value < abortAt) return;
        load.AbortClicked = true;
        watched->findChild<QPushButton*>()->click();
    };
    QObject::connect(&turns, &QTimer::timeout,
                     [&]
                     {
                         if (load.ReadEnded) return;
                         QProgressDialog* dialog = progress ? progress->Dialog() : nullptr;
                         if (!dialog || !dialog->isVisible()) return;
                         if (dialog != watched)
                         {
                             watched = dialog;
                             load.Label = dialog->labelText();
                             QObject::connect(dialog, &QObject::destroyed, [&] { load.ReadEnded = true; });
                             QObject::connect(dialog->findChild<QProgressBar*>(), &QProgressBar::valueChanged,
                                              valueSet);
                             valueSet(dialog->value());
                         }
                         load.TurnValues << std::max(dialog->value(), 0);
                     });
    turns.start();
    load.Tab = window.CreateNewTabTableFromFile(path, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    turns.stop();
    return load;
}
} // namespace

// A list file of 200,000 records (about 100 MB) loads behind the dialog a
// raw file of its size shows: the window's event loop turns all along, and
// "Abort" keeps the records read with their marks.
TEST_F(LoadProgress, ListFileLoadsBehindTheDialogAndAbortKeepsTheRecordsRead)
{
    Start();
    constexpr int records = 200000;
    const QString list = List("biglist", records,
                              [](TqTable& t)
                              {
                                  t.BookmarkSet(3, true);
                                  t.SelRangeSet(10, 20, true, 1);
                              });

    const WatchedLoad whole = loadWatched(*Window, list, -1);
    ASSERT_NE(nullptr, whole.Tab);
    Window->SetNewDockPosition(whole.Tab);
    EXPECT_EQ("Opening file biglist", whole.Label);
    EXPECT_GE(whole.Values.size(), 5) << "the percentage moves while it loads";
    // while it reads, the event loop turns at every step of the bar: no
    // twentieth of the read passes without a turn
    ASSERT_TRUE(whole.ReadEnded) << "the dialog went with the read";
    EXPECT_LE(whole.WidestStretchWithoutATurn(), 5)
        << "turns at " << ::testing::PrintToString(whole.TurnValues) << " of the bar's values "
        << ::testing::PrintToString(whole.Values);
    const TqTable& all = *whole.Tab->RecordTable();
    EXPECT_EQ(records, all.RecordCount);
    EXPECT_FALSE(all.IsPartial());
    EXPECT_NE(nullptr, all.Bkmarks.First);
    EXPECT_NE(nullptr, all.Ranges.First);

    const WatchedLoad aborted = loadWatched(*Window, list, 50);
    ASSERT_TRUE(aborted.AbortClicked);
    ASSERT_NE(nullptr, aborted.Tab);
    Window->SetNewDockPosition(aborted.Tab);
    auto* progress = dynamic_cast<LoadProgressDialog*>(&DocLoaderProgress::Current());
    ASSERT_NE(nullptr, progress);
    EXPECT_EQ(nullptr, progress->Dialog()) << "gone when the load returns";
    const TqTable& part = *aborted.Tab->RecordTable();
    EXPECT_GT(part.RecordCount, records / 4);
    EXPECT_LT(part.RecordCount, records * 3 / 4);
    EXPECT_TRUE(part.IsPartial());
    // the bookmark on row 4 and the selection of rows 11 to 21 lie among
    // the records read
    EXPECT_NE(nullptr, part.Bkmarks.First);
    EXPECT_NE(nullptr, part.Ranges.First);
    // the report says how many of the file's records were read
    EXPECT_TRUE(
        Logged(QString("Document \"biglist\" opened in part: %1 of 200,000 records read, loading aborted")
                   .arg(QLocale(QLocale::English).toString(part.RecordCount))));
}
