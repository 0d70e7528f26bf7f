// The CSV library: files compared byte for byte, its error texts, and that
// a refused or failed file never costs the user the previous one.

#include "RunScript.h"
#include "file_permissions.h"
#include "file_size_limit.h"
#include "replace_targets.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

// The script with every "@" replaced by the quoted path.
std::string withPath(std::string script, const std::string& path)
{
    for (size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at + path.size()))
        script.replace(at, 1, "'" + path + "'");
    return script;
}

} // namespace

TEST(Csv, WritesLinesByteForByte)
{
    vtltest::TempDir dir;
    const std::string p = dir.File("out.csv");
    // print evaluates its arguments last to first: each write is its own
    // statement.
    EXPECT_EQ(runText(withPath(
                  "var f = csv.open(@, 2);\n"
                  "var n1 = csv.add_header(f, 'a', 'b'); var n2 = csv.add_line(f, 1, 2.5);\n"
                  "var n3 = csv.add_line(f, 'x,y', -7); var n4 = csv.add_line(f, '\"q', 'line\nbreak');\n"
                  "var n5 = csv.add_line(f, 'plain \"inner\"', '');\n"
                  "var a = {1}; var n6 = csv.add_array(f, a); var n7 = csv.close(f);\n"
                  "print(n1, ' ', n2, ' ', n3, ' ', n4, ' ', n5, ' ', n6, ' ', n7);",
                  p)),
              "4 11 9 19 15 0 0|# completed");
    EXPECT_EQ(vtltest::readFile(p),
              "a,b\n1,2.500000\n\"x,y\",-7\n\"\"\"q\",\"line\nbreak\"\nplain \"inner\",\n");
    EXPECT_EQ(dir.Entries(), 1u);
}

TEST(Csv, LongLinesAndQuotedHeaders)
{
    vtltest::TempDir dir;
    const std::string p = dir.File("long.csv");
    EXPECT_EQ(runText(withPath(
                  "var t = '0123456789';\nfor (var i = 0; i < 9; i++) { t = t + t; }\n"
                  "var f = csv.open(@, 2); csv.add_header(f, 'a,b', '\"c'); var n = csv.add_line(f, t, 1);\n"
                  "print(n);",
                  p)),
              "5123|# completed");
    const std::string text = vtltest::readFile(p);
    EXPECT_EQ(text.substr(0, 12), "\"a,b\",\"\"\"c\"\n");
    EXPECT_EQ(text.size(), 12u + 5120u + 3u);
}

TEST(Csv, ErrorTexts)
{
    vtltest::TempDir dir;
    const std::string p = dir.File("e.csv");
    const struct
    {
        const char* Script;
        const char* End;
    } cases[] = {
        {"var f = csv.open(@, 2);\ncsv.add_header(f, 'a');",
         "# error: Headers count not equal to CSV column count line 2"},
        {"var f = csv.open(@, 2);\ncsv.add_header(f, 'a', 5);", "# error: Argument 2 must be a string 2"},
        {"var f = csv.open(@, 2);\nvar a = {1};\ncsv.add_line(f, 1, a);", "# error: Argument 2 type error 3"},
        {"var f = csv.open(@, 2);\ncsv.add_line(f, 1);",
         "# error: Arguments count not equal to CSV column count line 2"},
        {"var f = csv.open(@, 1);\ncsv.close(f);\ncsv.add_line(f, 1);",
         "# error: Error: CSV file error   line , Line: 3"},
        {"var f = csv.open(@, 1);\ncsv.close(f);\ncsv.close(f);",
         "# error: Error: CSV file error   line , Line: 3"},
        {"var f = csv.open(@, 0);", nullptr},
        {"csv.close(5);",
         "# error: Error: Argument 0 has incorrect type INTEGER TYPE in function  csv.close, Line: 1"},
    };
    for (const auto& c : cases)
    {
        const std::string expected = c.End ? c.End : "# error: File can't be created " + p + " line 1";
        EXPECT_EQ(runText(withPath(c.Script, p)), expected) << c.Script;
    }
}

TEST(Csv, PreviousFileSurvives)
{
    vtltest::TempDir dir;
    const std::string p = dir.File("keep.csv");
    vtltest::writeFile(p, "old content\n");
    // A refused column count leaves the file as it was.
    EXPECT_EQ(runText(withPath("var f = csv.open(@, 0);", p)),
              "# error: File can't be created " + p + " line 1");
    EXPECT_EQ(vtltest::readFile(p), "old content\n");
    // Until the file is closed, the target is the old file.
    EXPECT_EQ(runText(withPath(
                  "var f = csv.open(@, 1);\ncsv.add_line(f, 'new');\nprint(csv.add_line(f, 1 / 0));", p)),
              "# error: Error: Divide by zero , Line: 3");
    EXPECT_EQ(vtltest::readFile(p), "new\n");
    EXPECT_EQ(dir.Entries(), 1u);
}

TEST(Csv, OpenFilesAreCommittedAtTheEnd)
{
    vtltest::TempDir dir;
    const std::string p = dir.File("open.csv");
    EXPECT_EQ(runText(withPath("var f = csv.open(@, 1); csv.add_line(f, 'a'); exit;", p)), "# exit");
    EXPECT_EQ(vtltest::readFile(p), "a\n");
    EXPECT_EQ(runText(withPath("var f = csv.open(@, 1); csv.add_line(f, 'b');", p)), "# completed");
    EXPECT_EQ(vtltest::readFile(p), "b\n");
    // Two open files with one target: each writes its own, the one closed
    // last replaces the target.
    EXPECT_EQ(runText(withPath("var f = csv.open(@, 1); var g = csv.open(@, 1);\n"
                               "csv.add_line(f, 'f'); csv.add_line(g, 'g'); csv.add_line(f, 'f2');\n"
                               "csv.close(g); csv.close(f);",
                               p)),
              "# completed");
    EXPECT_EQ(vtltest::readFile(p), "f\nf2\n");
    EXPECT_EQ(dir.Entries(), 1u);
}

TEST(Csv, FullDiskKeepsThePreviousFile)
{
    vtltest::TempDir dir;
    const std::string p = dir.File("full.csv");
    vtltest::writeFile(p, "previous\n");
    std::string result;
    {
        vtltest::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Holds());
        result = runText(
            withPath("var f = csv.open(@, 1);\n"
                     "for (var i = 0; i < 100000; i++) { csv.add_line(f, 'a line of some length'); }\n"
                     "csv.close(f);",
                     p));
    }
    EXPECT_EQ(result, "# error: CSV write error " + p);
    EXPECT_EQ(vtltest::readFile(p), "previous\n");
    EXPECT_EQ(dir.Entries(), 1u);
}

TEST(Csv, UnusableTargets)
{
    vtltest::TempDir dir;
    const std::string locked = dir.File("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    const std::string inLocked = locked + "/x.csv";
    {
        vtltest::FilePermissionsBind asAnyUser;
        ASSERT_TRUE(asAnyUser.Holds());
        EXPECT_EQ(runText(withPath("var f = csv.open(@, 1);", inLocked)),
                  "# error: File can't be created " + inLocked + ": Permission denied line 1");
    }
    // What is no regular file is refused at the open, with its reason, and
    // stays as it was: a FIFO, a device, a directory. The device is a node
    // of the test's own (the null device's numbers), made where the system
    // allows it: a run ends by committing its open files, and a device of
    // the system is never a target of a test.
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = dir.File("adir");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    struct Refused
    {
        std::string Path;
        const char* Reason;
    };
    std::vector<Refused> refused = {{fifo, "Not a regular file"}, {directory, "Is a directory"}};
    const std::string device = dir.File("null");
    if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        refused.push_back({device, "Not a regular file"});
    for (const Refused& target : refused)
    {
        struct stat before;
        ASSERT_EQ(lstat(target.Path.c_str(), &before), 0);
        EXPECT_EQ(runText(withPath("var f = csv.open(@, 1); csv.add_line(f, 1); csv.close(f);", target.Path)),
                  "# error: File can't be created " + target.Path + ": " + target.Reason + " line 1");
        struct stat after;
        ASSERT_EQ(lstat(target.Path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << target.Path;
        EXPECT_EQ(after.st_mode, before.st_mode) << target.Path;
    }
    // A path with bytes that are not UTF-8 is used as it stands.
    const std::string latin = dir.File("caf\xe9.csv");
    EXPECT_EQ(runText(withPath("var f = csv.open(@, 1); csv.add_line(f, 2); csv.close(f);", latin)),
              "# completed");
    EXPECT_EQ(vtltest::readFile(latin), "2\n");
}

// A script's CSV file replaces what the rule of every save lets it, as the
// user nobody: never a file he may not write, a dangling link, or what is
// no regular file; the refusal names the system's reason.
TEST(Csv, OpenFollowsTheSaveRule)
{
    vtltest::checkEveryTarget(".csv",
                              [](const std::string& path) -> std::string
                              {
                                  const std::string end = runText(withPath(
                                      "var f = csv.open(@, 1); csv.add_line(f, 7); csv.close(f);", path));
                                  return end == "# completed" ? vtltest::Saved : end;
                              });
}
