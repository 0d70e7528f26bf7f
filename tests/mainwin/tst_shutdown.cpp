// The real main window closing while four threads trace into its Debug
// panel: the sink goes first, so no line reaches a destroyed panel (the
// sanitizers would report it), and the members are null afterwards.
#include "WindowFixture.h"

#include <atomic>
#include <thread>
#include <vector>

using Shutdown = WindowFixture;

TEST_F(Shutdown, ThreadsTracingWhileTheWindowGoes)
{
    Start();
    tqGui.Mask = 1; // the console channel, which the window's panels receive
    std::atomic<bool> stop{false};
    std::atomic<int> traced{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back(
            [&stop, &traced, t]
            {
                for (int i = 0; !stop.load(); ++i)
                {
                    Halvo::TQ::Trace(tqGui, 0, "closing thread %d line %d", t, i);
                    ++traced;
                }
            });
    while (traced.load() < 2000)
        QCoreApplication::processEvents();
    Window->close();
    delete Window;
    Window = nullptr;
    QCoreApplication::processEvents();
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    tqGui.Mask = 0;
    EXPECT_EQ(nullptr, MessagePanels::TxeditDebug);
    EXPECT_EQ(nullptr, MessagePanels::DockSystem);
}
