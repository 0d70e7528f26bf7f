// tools/tqscript FILE runs a script: its printed lines, its last line and
// its exit status; and dates in the test's time zone.

#include "RunScript.h"
#include "run_command.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{

// Returns the exit status and puts standard output in out; error output is discarded. The single
// quotes keep the shell from interpreting the path, which therefore must not contain one itself.
int runDriver(const std::string& path, std::string& out)
{
    const vtltest::CommandRun run =
        vtltest::runCommand(std::string(TQSCRIPT_PATH) + " '" + path + "' 2>/dev/null");
    out = run.Out;
    return run.Status;
}

} // namespace

TEST(Driver, RunsScripts)
{
    vtltest::TempDir dir;
    const std::string csv = dir.File("t.csv");
    // Status 0 covers both a completed run and exit, 1 an error while running, after the lines
    // already printed, and 2 a script that does not parse, which prints nothing to standard
    // output.
    const struct
    {
        const char* Script;
        const char* Out;
        int Status;
    } cases[] = {
        {"print('a', 1);\nprint(2.5);", "a1\n2.500000\n# completed\n", 0},
        {"print(1);\nexit;\nprint(2);", "1\n# exit\n", 0},
        {"print(1);\nvar x = y;", "1\n# error: Error: Unknown variable y, Line: 2\n", 1},
        {"var x = ;", "", 2},
        {"function f() { return; }\nvar x = f();",
         "# error: Error: Return with no arguments in function: f at Line: 2 But waiting for return at , "
         "Line: 2\n",
         1},
        {"var f = csv.open('@', 2); csv.add_line(f, 1, 'x'); csv.close(f); print('done');",
         "done\n# completed\n", 0},
    };
    for (const auto& c : cases)
    {
        std::string script = c.Script;
        const size_t at = script.find('@');
        // Only the first @ is replaced, and the script supplies the quotes around it.
        if (at != std::string::npos) script.replace(at, 1, csv);
        const std::string path = dir.File("s.js");
        vtltest::writeFile(path, script);
        std::string out;
        EXPECT_EQ(runDriver(path, out), c.Status) << c.Script;
        EXPECT_EQ(out, c.Out) << c.Script;
    }
    // Written by the last case of the table, the only one that opens the CSV file.
    EXPECT_EQ(vtltest::readFile(csv), "1,x\n");
    // A script path with bytes that are not UTF-8.
    const std::string latin = dir.File("caf\xe9.js");
    vtltest::writeFile(latin, "print('ok');");
    std::string latinOut;
    EXPECT_EQ(runDriver(latin, latinOut), 0);
    EXPECT_EQ(latinOut, "ok\n# completed\n");
    std::string out;
    // A missing file and a directory given as the script both end with status 3.
    EXPECT_EQ(runDriver(dir.File("missing.js"), out), 3);
    EXPECT_EQ(runDriver(dir.Path, out), 3);
}

TEST(Driver, DatesInTheTestsZone)
{
    // Date texts are local times of the zone the test runs under (the night
    // of a daylight-saving change in Europe/Berlin).
    struct tm local = {};
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 29;
    local.tm_hour = 3;
    local.tm_min = 30;
    // A negative tm_isdst lets mktime work out from the zone whether summer time applies.
    local.tm_isdst = -1;
    // mktime gives seconds, while the script's times are in microseconds.
    const int64_t expectedTime = static_cast<int64_t>(mktime(&local)) * 1000000;
    // mktime has filled in the structure, including tm_isdst. Kept for midnight, a summer time
    // flag from 03:30 would shift the result by an hour in Berlin, where the change comes between
    // the two.
    local = {};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 29;
    local.tm_isdst = -1;
    const int64_t expectedMidnight = static_cast<int64_t>(mktime(&local)) * 1000000;
    // A bare time is counted from midnight without a zone: 1 * 3600 + 2 * 60 + 3 = 3723 seconds,
    // printed as 3723000000.
    EXPECT_EQ(
        runText("print(datetime('2026-03-29 03:30:00'), ' ', date('2026-03-29'), ' ', time('01:02:03'));"),
        std::to_string(expectedTime) + " " + std::to_string(expectedMidnight) + " 3723000000|# completed");
}
