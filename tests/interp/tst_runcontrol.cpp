// Pause, resume and stop of a running script through the event hook and the
// pause callback, as the Scripts panel drives them.

#include "CodeParser.h"
#include "CodeParserRunner.h"
#include "ScriptExport.h"
#include "RunScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

// Installs the two callbacks for one test and removes them after it.
class RunControl : public ::testing::Test
{
protected:
    void SetUp() override { installScriptLibraries(); }
    void TearDown() override
    {
        CodeParser::EventCallback = nullptr;
        ScriptBase::ScriptPauseCallback = nullptr;
        pauseAction = nullptr;
    }
    static std::function<void()> pauseAction;
    static void pauseCallback()
    {
        // The panel's callback waits for the next event; this one sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (pauseAction) pauseAction();
    }
};
std::function<void()> RunControl::pauseAction;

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
    CodeParser::EventCallback = [&]
    {
        ++events;
        if (events == 1) parser->RequestPause();
        if (events == 3) parser->StopScript();
    };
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
    CodeParser::EventCallback = [&] { parser->RequestPause(); };
    ScriptBase::ScriptPauseCallback = pauseCallback;
    int waits = 0;
    pauseAction = [&]
    {
        if (++waits == 3) parser->StopScript();
    };
    EXPECT_EQ(outcome(*parser), "stopped");
    EXPECT_EQ(waits, 3);
}

// Catches a stop honoured only at a later event pass (or never: the run
// would not end), counted in event passes, which a loaded machine does not
// change; and events looked at only every few seconds of a busy loop
// instead of every 50 ms: the request made at the first pass after 120 ms
// comes more than ten times that late. The 100 ms figure of the release
// build is measured in bench/.
TEST_F(RunControl, BusyLoopsStopSoonAfterTheRequest)
{
    for (const char* script : {"while (1) { }", "L: goto L;", "for (var i = 0; i < 1; i = 0) { }"})
    {
        std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText(script));
        ASSERT_TRUE(parser) << "the grammar refuses " << script;
        Clock::time_point requested{};
        const Clock::time_point start = Clock::now();
        int passesAfterTheRequest = 0;
        CodeParser::EventCallback = [&]
        {
            if (requested != Clock::time_point()) ++passesAfterTheRequest;
            // The user presses stop 120 ms into the run.
            if (requested == Clock::time_point() && Clock::now() - start > std::chrono::milliseconds(120))
            {
                requested = Clock::now();
                parser->StopScript();
            }
        };
        EXPECT_EQ(outcome(*parser), "stopped") << script;
        EXPECT_EQ(passesAfterTheRequest, 0) << script;
        // The events were processed while the loop ran, not at the end only.
        EXPECT_LT(requested - start, std::chrono::milliseconds(2000)) << script;
    }
}

TEST_F(RunControl, SecondRunRefusedWhileOneIsPaused)
{
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText("while (1) { }"));
    std::unique_ptr<CodeParser> second(CodeParser::CreateFromText("print(1);"));
    CodeParser::EventCallback = [&] { parser->RequestPause(); };
    ScriptBase::ScriptPauseCallback = pauseCallback;
    std::string secondOutcome;
    pauseAction = [&]
    {
        secondOutcome = outcome(*second);
        parser->StopScript();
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
            if (++events == 1) run->TogglePause();
        });
    ScriptBase::ScriptPauseCallback = pauseCallback;
    pauseAction = [&] { run->Stop(); };
    EXPECT_EQ(run->Run(), ScriptRun::Outcome::Stopped);
    runner->SetEventCallback(nullptr);
    close(fd);
    unlink(path);
}
