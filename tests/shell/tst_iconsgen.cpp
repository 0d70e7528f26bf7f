// The drawing tool of the embedded images writes its many files only where
// every one of them may be replaced: a refused one leaves the folder as it
// was, the files it would have written before it included.
#include "run_command.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using vtltest::readFile;
using vtltest::shellQuote;
using vtltest::TempDir;
using vtltest::writeFile;

namespace
{
// Every name below the folder, with its kind, so that nothing made or taken
// by the run goes unseen.
std::string treeOf(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(entry.path().string().substr(dir.size()) + " " +
                        std::to_string(static_cast<int>(entry.symlink_status().type())));
    std::sort(names.begin(), names.end());
    std::string tree;
    for (const std::string& name : names)
        tree += name + "\n";
    return tree;
}

// The tool run over folder; leaks are not counted, as the offscreen
// platform never frees its screen.
vtltest::CommandRun iconsgen(const std::string& folder, const std::string& redirections)
{
    return vtltest::runCommand("ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen timeout 60 " +
                               std::string(ICONSGEN_PATH) + " " + shellQuote(folder) + redirections);
}

std::string lastLine(const std::string& out)
{
    const size_t end = out.size() && out.back() == '\n' ? out.size() - 1 : out.size();
    const size_t start = out.rfind('\n', end ? end - 1 : 0);
    return out.substr(start == std::string::npos ? 0 : start + 1,
                      end - (start == std::string::npos ? 0 : start + 1));
}
} // namespace

// A refused target first, in the middle or last of the files written: the
// user's own file at another of the names keeps its bytes, and no other
// file is made.
TEST(IconsGen, WritesNothingWhenATargetIsRefused)
{
    struct Case
    {
        const char* Name;
        const char* Refused; // below the folder
        char Kind;           // 'f' FIFO, 'd' directory, 'l' a link to nothing
        const char* Reason;
    };
    const Case cases[] = {
        {"FIFO at the first image", "res/appmain.ico", 'f', "Not a regular file"},
        {"link to nothing at a mark", "res/check1.png", 'l', "No such file or directory"},
        {"directory at the resource list", "vantrel.qrc", 'd', "Is a directory"},
    };
    const std::string usersText = "the user's own text\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        ASSERT_EQ(mkdir(dir.File("res").c_str(), 0700), 0);
        const std::string refused = dir.File(c.Refused);
        const std::string kept =
            dir.File(std::string(c.Refused) == "vantrel.qrc" ? "res/Aa.ico" : "vantrel.qrc");
        ASSERT_TRUE(c.Kind == 'f'   ? mkfifo(refused.c_str(), 0600) == 0
                    : c.Kind == 'd' ? mkdir(refused.c_str(), 0700) == 0
                                    : symlink(dir.File("missing").c_str(), refused.c_str()) == 0);
        writeFile(kept, usersText);
        const std::string before = treeOf(dir.Path);

        const vtltest::CommandRun run = iconsgen(dir.Path, " 2>&1 >/dev/null");
        EXPECT_EQ(run.Status, 1) << run.Out;
        EXPECT_EQ(lastLine(run.Out), "iconsgen: can't write " + refused + ": " + c.Reason);
        EXPECT_EQ(readFile(kept), usersText) << "the user's file was written";
        EXPECT_EQ(treeOf(dir.Path), before) << "a name was made or taken";
    }
}

// With every target free the images and their list are written.
TEST(IconsGen, WritesEveryFileWhereAllMayBeReplaced)
{
    TempDir dir;
    writeFile(dir.File("vantrel.qrc"), "the list before\n");
    const vtltest::CommandRun run = iconsgen(dir.Path, " 2>/dev/null");
    ASSERT_EQ(run.Status, 0) << run.Out;
    const std::string list = readFile(dir.File("vantrel.qrc"));
    EXPECT_NE(list.find("<file alias=\"Aa.ico\">res/Aa.ico</file>"), std::string::npos) << list;
    EXPECT_GT(readFile(dir.File("res/Aa.ico")).size(), 6u);
    EXPECT_GT(readFile(dir.File("res/check1.png")).size(), 8u);
}
