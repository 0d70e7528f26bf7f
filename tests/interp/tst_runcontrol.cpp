// Pause, resume and stop of a running script through the event hook and the
// pause callback, as the Scripts panel drives them.

#include "CodeParser.h"
#include "CodeParserRunner.h"
#include "ScriptExport.h"
#include "RunScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

// The last resort against a run that never ends and never looks at events
// again: when the test has not ended within its limit, the program says so
// and exits with a failure instead of keeping ctest waiting.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds limit)
        : Thread(
              [this, limit]
              {
                  std::unique_lock<std::mutex> lock(Lock);
                  if (Ended.wait_for(lock, limit, [this] { return Disarmed; })) return;
                  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
                  fprintf(stderr,
                          "%s.%s: no end within %lld s: the run looks at no events or ignores its stop\n",
                          test ? test->test_suite_name() : "?", test ? test->name() : "?",
                          static_cast<long long>(limit.count()));
                  fflush(stderr);
                  std::_Exit(1);
              })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Disarmed = true;
        }
        Ended.notify_one();
        Thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex Lock;
    std::condition_variable Ended;
    bool Disarmed = false;
    std::thread Thread;
};

// Installs the two callbacks for one test and removes them after it. A stop
// goes through Stop: an event pass or a pause wait a second after it ends
// the run with an error text, so a stop never honoured fails the test; a
// run that looks at neither any more meets the watchdog.
class RunControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installScriptLibraries();
        Stopped = Clock::time_point();
        Dog = std::make_unique<Watchdog>(std::chrono::seconds(20));
    }
    void TearDown() override
    {
        CodeParser::EventCallback = nullptr;
        ScriptBase::ScriptPauseCallback = nullptr;
        pauseAction = nullptr;
        Dog.reset();
    }
    static std::function<void()> pauseAction;
    static void pauseCallback()
    {
        // The panel's callback waits for the next event; this one sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // a stop not honoured leaves a paused run waiting here
        if (StopIgnored()) throw "the stop was not honoured";
        if (pauseAction) pauseAction();
    }
    // The user presses stop.
    static void Stop(CodeParser& parser)
    {
        if (Stopped == Clock::time_point()) Stopped = Clock::now();
        parser.StopScript();
    }
    // The run still goes on a second after the stop.
    static bool StopIgnored()
    {
        return Stopped != Clock::time_point() && Clock::now() - Stopped > std::chrono::seconds(1);
    }
    // The event hook of the run.
    static void OnEvents(std::function<void()> events)
    {
        CodeParser::EventCallback = [events]
        {
            if (StopIgnored()) throw "the stop was not honoured";
            events();
        };
    }
    static Clock::time_point Stopped;
    std::unique_ptr<Watchdog> Dog;
};
std::function<void()> RunControl::pauseAction;
Clock::time_point RunControl::Stopped;

std::string outcome(CodeParser& parser)
{
    try
    {
        parser.Run();
        return "completed";
    }
    catch (const CodeParser::ExitCode& code)
    {
        return code.Code == 1 ? "stopped" : "exit";
    }
    catch (const char* text)
    {
        return text;
    }
}

} // namespace

TEST_F(RunControl, PauseResumeThenStop)
{
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText("var i = 0; while (1) { i++; }"));
    ASSERT_TRUE(parser);
    int events = 0, waits = 0;
    OnEvents(
        [&]
        {
            ++events;
            if (events == 1) parser->RequestPause();
            if (events == 3) Stop(*parser);
        });
    ScriptBase::ScriptPauseCallback = pauseCallback;
    pauseAction = [&]
    {
        EXPECT_TRUE(parser->IsPaused());
        if (++waits == 5) parser->RequestPause(); // resume
    };
    EXPECT_EQ(outcome(*parser), "stopped");
    EXPECT_EQ(waits, 5);
    EXPECT_EQ(events, 3);
    EXPECT_FALSE(parser->IsPaused());
}

TEST_F(RunControl, StopWhilePaused)
{
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText("L: goto L;"));
    OnEvents([&] { parser->RequestPause(); });
    ScriptBase::ScriptPauseCallback = pauseCallback;
    int waits = 0;
    pauseAction = [&]
    {
        if (++waits == 3) Stop(*parser);
    };
    EXPECT_EQ(outcome(*parser), "stopped");
    EXPECT_EQ(waits, 3);
}

// A busy loop lets the window handle its events about every 50 ms of run
// time. Counted as event passes per second of run time, a loaded machine
// that now and then stretches one gap does not fail it, while events looked
// at once a second, or once every 1.9 s, do. The user presses stop a second
// into the run; the run ends before the next pass. The 100 ms figure of the
// release build is measured in bench/.
TEST_F(RunControl, BusyLoopsFeedTheWindowAndStopAtTheRequest)
{
    constexpr double wantedPerSecond = 1000.0 / 50;
    // room for the sanitizer build and a busy machine
    constexpr double slack = 3;
    for (const char* script : {"while (1) { }", "L: goto L;", "for (var i = 0; i < 1; i = 0) { }"})
    {
        std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText(script));
        ASSERT_TRUE(parser) << "the grammar refuses " << script;
        Stopped = Clock::time_point();
        int passes = 0, passesAfterTheRequest = 0;
        Clock::duration longest{};
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        OnEvents(
            [&]
            {
                const Clock::time_point now = Clock::now();
                if (Stopped != Clock::time_point())
                {
                    ++passesAfterTheRequest;
                    return;
                }
                ++passes;
                longest = std::max(longest, now - last);
                last = now;
                if (now - start >= std::chrono::seconds(1)) Stop(*parser);
            });
        EXPECT_EQ(outcome(*parser), "stopped") << script;
        EXPECT_EQ(passesAfterTheRequest, 0) << script;
        const double seconds = std::chrono::duration<double>(Stopped - start).count();
        EXPECT_GE(passes / seconds, wantedPerSecond / slack)
            << script << ": " << passes << " event passes in " << seconds << " s, the longest gap "
            << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms";
    }
}

TEST_F(RunControl, SecondRunRefusedWhileOneIsPaused)
{
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText("while (1) { }"));
    std::unique_ptr<CodeParser> second(CodeParser::CreateFromText("print(1);"));
    OnEvents([&] { parser->RequestPause(); });
    ScriptBase::ScriptPauseCallback = pauseCallback;
    std::string secondOutcome;
    pauseAction = [&]
    {
        secondOutcome = outcome(*second);
        Stop(*parser);
    };
    EXPECT_EQ(outcome(*parser), "stopped");
    EXPECT_EQ(secondOutcome, "Error: A script is already running , Line: 0");
    // Once the first has ended, a run starts again.
    std::unique_ptr<CodeParser> third(CodeParser::CreateFromText("var x = 1;"));
    EXPECT_EQ(outcome(*third), "completed");
}

TEST_F(RunControl, PanelInterface)
{
    ScriptRunner* runner = ScriptRunner::Installed;
    ASSERT_EQ(runner, &CodeParserRunner::Instance);
    ASSERT_EQ(CodeParserBase::ActiveLibs->Libs[1].Library, &ScriptExport::ScriptObj);
    std::string reason;
    EXPECT_FALSE(runner->Create("/nonexistent/script.js", reason));
    EXPECT_FALSE(reason.empty());

    char path[] = "/tmp/vtl_runner_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    auto writeScript = [&](const char* text)
    {
        FILE* f = fopen(path, "wb");
        fputs(text, f);
        fclose(f);
    };
    writeScript("var x = ;");
    EXPECT_FALSE(runner->Create(path, reason));
    EXPECT_EQ(reason, "Script compilation error");

    writeScript("var x = 1;\nprint(x);\nx = x / 0;");
    std::unique_ptr<ScriptRun> run = runner->Create(path, reason);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Run(), ScriptRun::Outcome::Error);
    EXPECT_EQ(run->ErrorText(), "Error: Divide by zero , Line: 3");

    writeScript("function f() { exit; }\nf();");
    run = runner->Create(path, reason);
    EXPECT_EQ(run->Run(), ScriptRun::Outcome::Completed);

    writeScript("while (1) { }");
    run = runner->Create(path, reason);
    int events = 0;
    runner->SetEventCallback(
        [&]
        {
            if (StopIgnored()) throw "the stop was not honoured";
            if (++events == 1) run->TogglePause();
        });
    ScriptBase::ScriptPauseCallback = pauseCallback;
    pauseAction = [&]
    {
        if (Stopped == Clock::time_point()) Stopped = Clock::now();
        run->Stop();
    };
    EXPECT_EQ(run->Run(), ScriptRun::Outcome::Stopped);
    runner->SetEventCallback(nullptr);
    close(fd);
    unlink(path);
}
