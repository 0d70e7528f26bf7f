// Every save of the engine and its tools over every kind of target, as the
// user nobody: a list file saved as the viewer saves it, tqdump's
// --save-list, and tqgen's trace files and text logs. Each replaces only a
// regular file the user may write (through a link to one), and refuses
// anything else with the system's reason, leaving it as it was.
#include "FileTql.h"
#include "ImportGenerator.h"
#include "TqGenerator.h"
#include "TqTestUtil.h"
#include "program_copy.h"
#include "replace_targets.h"

#include <gtest/gtest.h>

#include <string>

using vtltest::shellQuote;

TEST(SaveTargets, AListFileSaveFollowsTheRule)
{
    vtltest::checkEveryTarget(".tql",
                              [](const std::string& path) -> std::string
                              {
                                  // made in the child: record memory is not inherited
                                  TablePtr table(new TqTable(nullptr, "saved", prefTqTable));
                                  TestRec r;
                                  r.Text = "one record";
                                  addRecord(*table, r);
                                  // as the viewer's Save: an update of the file in place first
                                  if (FileTql(path.c_str()).UpdateMetadata(*table)) return vtltest::Saved;
                                  FileTql writer(path.c_str());
                                  if (writer.Create(*table)) return vtltest::Saved;
                                  return writer.WriteError().Text();
                              });
}

// Nobody runs a copy of the tool that he may reach, wherever the build is.
TEST(SaveTargets, TqdumpSaveListFollowsTheRule)
{
    const vtltest::ProgramCopy tqdump(TQDUMP_PATH);
    ASSERT_TRUE(tqdump.Ready);
    vtltest::NobodyDir inputs;
    ASSERT_TRUE(inputs.Ready);
    const std::string raw = inputs.File("input.tq");
    TqGenOptions o;
    o.Records = 5;
    std::string error;
    ASSERT_TRUE(TqGenerate(raw.c_str(), o, &error)) << error;
    vtltest::checkEveryTarget(".tql",
                              [&](const std::string& path) -> std::string
                              {
                                  const vtltest::CommandRun run = vtltest::runCommand(
                                      shellQuote(tqdump.Path) + " --save-list " + shellQuote(path) + " " +
                                      shellQuote(raw) + " 2>&1 >/dev/null");
                                  return run.Status == 0 ? vtltest::Saved : run.Out;
                              });
}

// The generator never waits on a FIFO, writes into a device or makes the
// file a dangling link names: a hang fails the run (the save runs bounded).
TEST(SaveTargets, TqgenOutputFollowsTheRule)
{
    const struct
    {
        const char* Extension;
        std::function<bool(const char* path, std::string* error)> Generate;
    } outputs[] = {
        {".tq",
         [](const char* path, std::string* error)
         {
             TqGenOptions o;
             o.Records = 20;
             return TqGenerate(path, o, error);
         }},
        {".log",
         [](const char* path, std::string* error)
         {
             TqGenTextOptions o;
             o.Lines = 20;
             return TqGenerateSyslog(path, o, error);
         }},
    };
    for (const auto& output : outputs)
    {
        SCOPED_TRACE(output.Extension);
        vtltest::checkEveryTarget(output.Extension,
                                  [&](const std::string& path) -> std::string
                                  {
                                      std::string error;
                                      return output.Generate(path.c_str(), &error) ? vtltest::Saved : error;
                                  });
    }
}
