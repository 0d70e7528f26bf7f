// The trace client's console lines on their way to the Debug panel and to
// the "Vantrel Error" box, from the GUI thread and from others, also while
// the window closes.

#include "MainwinFixture.h"
#include "TearOffTabDock.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QTextBlock>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Runs the event loop until `done` or five seconds passed.
template <typename Done> bool waitFor(Done done)
{
    QElapsedTimer timer;
    timer.start();
    // Events are processed on the calling thread, so lines and boxes queued by other threads can
    // arrive while the test waits.
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met in the last round still counts after the time is up.
    return done();
}

// Holds a third >> inside its message, so a split at the last marker would lose "Bad row".
const char* const ErrorLine = "TQ>> 2026-12-12 16:42:52.545771 #      7            TID(5602) TABLE      >> "
                              "ERROR [TqTable.cpp:120] Bad row >> 3";
} // namespace

TEST(Console, LinesOfTheGuiThreadReachTheDebugPanelInOneBatch)
{
    PanelsScene scene;
    scene.Panels->ClearDebug();
    conpOutput("first line");
    conpOutput("Grüße €");
    // A lone 0xE9 byte is not valid UTF-8, yet the panel is expected to show é: such a line is
    // read as Latin-1, the one before it as UTF-8.
    conpOutput("caf\xe9");
    flushEvents();
    EXPECT_EQ(scene.Debug()->toPlainText(), "first line\nGrüße €\ncafé");
    // Copy takes what is still on its way, Clear drops it.
    conpOutput("on its way");
    // No flushEvents() comes before this, so CopyDebug() itself has to bring in the pending line.
    scene.Panels->CopyDebug();
    EXPECT_EQ(QApplication::clipboard()->text(), "first line\nGrüße €\ncafé\non its way");
    conpOutput("dropped");
    scene.Panels->ClearDebug();
    flushEvents();
    EXPECT_EQ(scene.Debug()->toPlainText(), "");
}

TEST(Console, ALineSentWhileThePanelIsHiddenIsDropped)
{
    PanelsScene scene;
    scene.Panels->ClearDebug();
    MessagePanels::DockDebug->ShowOrHide(false, false);
    conpOutput("while hidden");
    std::thread([] { conpOutput("while hidden, other thread"); }).join();
    flushEvents();
    // Showing the panel and flushing would bring out the two earlier lines if they had been kept
    // for later.
    MessagePanels::DockDebug->ShowOrHide(true, false);
    flushEvents();
    conpOutput("shown again");
    flushEvents();
    EXPECT_EQ(scene.Debug()->toPlainText(), "shown again");
}

TEST(Console, LinesOfFourThreadsArriveWholeAndInOrderPerThread)
{
    PanelsScene scene;
    scene.Panels->ClearDebug();
    const int threads = 4;
    const int lines = 10000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back(
            [t]
            {
                // One buffer, overwritten as the trace client reuses its storage.
                char buffer[128];
                for (int i = 0; i < lines; ++i)
                {
                    snprintf(buffer, sizeof buffer, "thread %d line %d check %d", t, i,
                             (t * 7919 + i * 31) % 10007);
                    conpOutput(buffer);
                    // Wipes the text right after the call, so a queued pointer instead of a copy
                    // would show up as # signs.
                    memset(buffer, '#', sizeof buffer - 1);
                }
            });
    }
    // The GUI thread runs no events while it joins, so conpOutput() must not wait for the panel,
    // or this would hang.
    for (std::thread& worker : workers)
        worker.join();
    // An empty document already has one block, which the first line fills, so 40000 lines make
    // 40000 blocks.
    ASSERT_TRUE(waitFor([&] { return scene.Debug()->document()->blockCount() >= threads * lines; }))
        << scene.Debug()->document()->blockCount();
    std::vector<int> next(threads, 0);
    int bad = 0;
    for (QTextBlock block = scene.Debug()->document()->begin(); block.isValid(); block = block.next())
    {
        int t = -1, i = -1, check = -1;
        const QByteArray text = block.text().toLatin1();
        // The order of the tests matters: t is checked against its range before it is used as an
        // index into next.
        if (sscanf(text.constData(), "thread %d line %d check %d", &t, &i, &check) != 3 || t < 0 ||
            t >= threads || i != next[t] || check != (t * 7919 + i * 31) % 10007)
        {
            if (++bad < 5) ADD_FAILURE() << "garbled or out of order: " << text.constData();
            continue;
        }
        ++next[t];
    }
    EXPECT_EQ(bad, 0);
    // Lines missing at the end of a thread leave bad at 0; this count shows them.
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(next[t], lines) << "thread " << t;
}

TEST(Console, TheErrorBoxShowsTheMessagePartOfEachLineShape)
{
    // The message is what follows the second >>, with a line break between the closing bracket and
    // any text after it. With fewer than two markers the whole line is shown unchanged.
    struct Case
    {
        const char* Line;
        const char* Shown;
    } cases[] = {
        {"TQ>> 16:42:52 #  7 TID(5602) TABLE >> ERROR [TqTable.cpp:120] Bad row",
         "ERROR [TqTable.cpp:120]\nBad row"},
        {ErrorLine, "ERROR [TqTable.cpp:120]\nBad row >> 3"},
        {"no marker at all", "no marker at all"},
        {"TQ>> only one marker [x] y", "TQ>> only one marker [x] y"},
        {"TQ>> head >> no bracket here", "no bracket here"},
        {"TQ>> head >> ERROR [a.cpp:1]", "ERROR [a.cpp:1]"},
        {"TQ>> head >>", ""},
        {"", ""},
    };
    PanelsScene scene;
    for (const Case& c : cases)
    {
        scene.Shell.Answers = {ScriptedAnswer(QMessageBox::Ok, BoxKind::Critical)};
        conpOutCritical(c.Line);
        ASSERT_FALSE(scene.Shell.Shown.isEmpty()) << c.Line;
        EXPECT_EQ(scene.Shell.Shown.last().Title, "Vantrel Error");
        EXPECT_EQ(scene.Shell.Shown.last().Text, c.Shown) << c.Line;
    }
    EXPECT_EQ(scene.Shell.Shown.size(), int(std::size(cases)));
}

TEST(Console, ErrorsWhileTheBoxIsOpenJoinItInsteadOfStacking)
{
    PanelsScene scene;
    ScriptedAnswer answer(QMessageBox::Ok, BoxKind::Critical);
    // Runs while the first box is open. The second error comes from the GUI thread; the third is
    // queued by another thread and needs flushEvents() to arrive before the box closes.
    answer.WhileOpen = []
    {
        conpOutCritical("TQ>> h >> ERROR [b.cpp:2] second");
        std::thread([] { conpOutCritical("TQ>> h >> ERROR [c.cpp:3] third"); }).join();
        flushEvents();
    };
    scene.Shell.Answers = {answer};
    conpOutCritical("TQ>> h >> ERROR [a.cpp:1] first");
    ASSERT_EQ(scene.Shell.Shown.size(), 1);
    EXPECT_EQ(scene.Shell.Shown[0].Text, "ERROR [a.cpp:1]\nfirst");
    // Each update carries the whole text so far, with a blank line between messages.
    EXPECT_EQ(scene.Shell.CriticalUpdates,
              (QStringList{"ERROR [a.cpp:1]\nfirst\n\nERROR [b.cpp:2]\nsecond",
                           "ERROR [a.cpp:1]\nfirst\n\nERROR [b.cpp:2]\nsecond\n\nERROR [c.cpp:3]\nthird"}));
    // Closed: the next error has a box of its own.
    scene.Shell.Answers = {ScriptedAnswer(QMessageBox::Ok, BoxKind::Critical)};
    conpOutCritical("TQ>> h >> ERROR [d.cpp:4] fourth");
    EXPECT_EQ(scene.Shell.Shown.size(), 2);
}

TEST(Console, ABurstOfErrorsListsTenAndCountsTheRest)
{
    PanelsScene scene;
    ScriptedAnswer answer(QMessageBox::Ok, BoxKind::Critical);
    answer.WhileOpen = []
    {
        // Errors 2 to 25 join the box of error 1, which makes 25 in all: ten are listed and 25 -
        // 10 = 15 are counted.
        for (int i = 2; i <= 25; ++i)
            conpOutCritical(
                QByteArray("TQ>> h >> ERROR [a.cpp:1] error " + QByteArray::number(i)).constData());
    };
    scene.Shell.Answers = {answer};
    conpOutCritical("TQ>> h >> ERROR [a.cpp:1] error 1");
    ASSERT_EQ(scene.Shell.Shown.size(), 1);
    ASSERT_FALSE(scene.Shell.CriticalUpdates.isEmpty());
    const QString last = scene.Shell.CriticalUpdates.last();
    EXPECT_TRUE(last.contains("error 10\n")) << last.toStdString();
    EXPECT_FALSE(last.contains("error 11")) << last.toStdString();
    EXPECT_TRUE(last.endsWith("\n\n(15 more, see the Debug panel)")) << last.toStdString();
}

TEST(Console, AnErrorOfAnotherThreadIsShownOnTheGuiThread)
{
    PanelsScene scene;
    std::thread(
        []
        {
            char line[128];
            snprintf(line, sizeof line, "%s", ErrorLine);
            conpOutCritical(line);
            // The box is shown later, from the GUI thread, so conpOutCritical() must have copied
            // the text before this clears it.
            memset(line, 0, sizeof line);
        })
        .join();
    // The thread has ended but no events ran here since, so the error must still be queued; a box
    // by now would have been opened from the wrong thread.
    EXPECT_TRUE(scene.Shell.Shown.isEmpty());
    scene.Shell.Answers = {ScriptedAnswer(QMessageBox::Ok, BoxKind::Critical)};
    ASSERT_TRUE(waitFor([&] { return !scene.Shell.Shown.isEmpty(); }));
    EXPECT_EQ(scene.Shell.Shown[0].Text, "ERROR [TqTable.cpp:120]\nBad row >> 3");
}

TEST(Console, ThreadsTracingWhileTheWindowClosesReachNothingDestroyed)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    {
        auto scene = std::make_unique<PanelsScene>();
        // At most two error boxes per thread; those still queued at the end go
        // with the window.
        for (int i = 0; i < 8; ++i)
            scene->Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Critical);
        for (int t = 0; t < 4; ++t)
        {
            workers.emplace_back(
                [&stop, t]
                {
                    for (int i = 0; !stop.load(); ++i)
                    {
                        Halvo::TQ::Trace(tqGui, 0, "closing %d %d", t, i);
                        if (i == 0 || i == 2000) conpOutCritical("TQ>> h >> ERROR [x.cpp:1] late");
                    }
                });
        }
        // The result is not checked: the wait just lets lines pile into the panel, so that the
        // window closes amid traffic.
        waitFor([&] { return scene->Debug()->document()->blockCount() > 1000; });
        scene->Window->close();
        scene.reset();
        // Queued lines and boxes of the window are gone with it.
        flushEvents();
    }
    // Set after the scene is gone and the events are flushed, so the threads are told to stop only
    // once the teardown is over.
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(MessagePanels::TxeditDebug, nullptr);
}
