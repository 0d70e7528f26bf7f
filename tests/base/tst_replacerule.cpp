// The one rule of what a save may replace, and a file's identity: as the
// user nobody, every kind of target is judged with the system's reason and a
// refused one is left as it was; a refusal of the program's own leaves
// errno alone; two files are the same only on the same device and inode.
#include "file.h"
#include "replace_targets.h"
#include "textio.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

using vtltest::NobodyDir;
using vtltest::TargetKind;

namespace
{
// A reason as a text that two processes can compare.
std::string reasonCode(const Halvo::FileError& error)
{
    return error.IsNotRegular() ? "not regular" : "errno " + std::to_string(error.SystemNumber());
}
} // namespace

// The rule alone, asked as nobody: its answer for every kind of target.
TEST(ReplaceRule, NamesTheReasonForEveryKindOfTarget)
{
    for (const TargetKind& kind : vtltest::targetKinds())
    {
        SCOPED_TRACE(kind.Name);
        NobodyDir dir;
        ASSERT_TRUE(dir.Ready);
        const std::string path = dir.File("target.txt");
        ASSERT_TRUE(kind.Make(path));
        const vtltest::NobodyRun run =
            vtltest::runBoundedAsNobody([&] { return reasonCode(Halvo::FILEB::ReplaceError(path.c_str())); });
        ASSERT_FALSE(run.TimedOut);
        ASSERT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Said, reasonCode(kind.Refusal));
    }
}

// The replacement that list files, settings, a script's files and the
// generator's output go through.
TEST(ReplaceRule, TheReplacementFollowsTheRule)
{
    vtltest::checkEveryTarget(".txt",
                              [](const std::string& path) -> std::string
                              {
                                  Halvo::FileReplacement replacement;
                                  FILE* out = replacement.Create(path.c_str());
                                  if (!out) return replacement.Error().Text();
                                  fputs("new bytes\n", out);
                                  if (!replacement.Commit(true)) return replacement.Error().Text();
                                  return vtltest::Saved;
                              });
}

// Whether the user may write a file is what an open for writing would find,
// learned without one.
TEST(ReplaceRule, UserMayWriteAnswersAsAnOpenForWriting)
{
    for (const TargetKind& kind : vtltest::targetKinds())
    {
        SCOPED_TRACE(kind.Name);
        NobodyDir dir;
        ASSERT_TRUE(dir.Ready);
        const std::string path = dir.File("target.txt");
        ASSERT_TRUE(kind.Make(path));
        struct stat status;
        // an open of anything else may wait or act
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        const vtltest::NobodyRun run = vtltest::runBoundedAsNobody(
            [&]
            {
                const bool may = Halvo::UserMayWrite(path.c_str());
                const int reason = may ? 0 : errno;
                const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                const int opened = fd >= 0 ? 0 : errno;
                if (fd >= 0) close(fd);
                return std::to_string(reason) + " " + std::to_string(opened);
            });
        ASSERT_FALSE(run.TimedOut);
        ASSERT_EQ(run.ExitCode, 0);
        const size_t space = run.Said.find(' ');
        ASSERT_NE(space, std::string::npos) << run.Said;
        EXPECT_EQ(run.Said.substr(0, space), run.Said.substr(space + 1)) << "may write, open";
        EXPECT_EQ(run.Said.substr(0, space), std::to_string(kind.Refusal.SystemNumber()));
    }
}

// The program's own refusal (a FIFO, a device, a socket) is told by the
// replacement's Error alone: errno stays what it was.
TEST(ReplaceRule, ARefusalOfTheProgramsOwnLeavesErrnoAlone)
{
    for (const TargetKind& kind : vtltest::targetKinds())
    {
        if (!kind.Refusal.IsNotRegular()) continue;
        SCOPED_TRACE(kind.Name);
        NobodyDir dir;
        ASSERT_TRUE(dir.Ready);
        const std::string path = dir.File("target.txt");
        ASSERT_TRUE(kind.Make(path));
        Halvo::FileReplacement replacement;
        errno = EDOM; // no file operation ever sets it
        EXPECT_EQ(replacement.Create(path.c_str()), nullptr);
        EXPECT_EQ(errno, EDOM) << strerror(errno);
        EXPECT_EQ(replacement.Error(), kind.Refusal);
    }
}

// Device and inode are compared both: the same inode number on another
// device is another file, and an identity not known is no file at all.
TEST(FileIdentity, SameFileOnlyBySameDeviceAndInode)
{
    const auto identity = [](bool known, uint64_t device, uint64_t inode)
    {
        Halvo::FileIdentity id;
        id.Known = known;
        id.Device = device;
        id.Inode = inode;
        return id;
    };
    const struct
    {
        Halvo::FileIdentity A, B;
        bool Same;
    } cases[] = {
        {identity(true, 8, 1234), identity(true, 8, 1234), true},
        {identity(true, 8, 1234), identity(true, 9, 1234), false},
        {identity(true, 8, 1234), identity(true, 8, 1235), false},
        {identity(true, 8, 1234), identity(true, 9, 1235), false},
        {identity(false, 0, 0), identity(false, 0, 0), false},
        {identity(true, 0, 0), identity(false, 0, 0), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.A.Device << ":" << c.A.Inode << " and " << c.B.Device << ":" << c.B.Inode);
        EXPECT_EQ(c.A == c.B, c.Same);
        EXPECT_EQ(c.B == c.A, c.Same);
        EXPECT_EQ(c.A != c.B, !c.Same);
    }
}

// An open file stays itself when another takes its name; a second name (a
// link, a hard link) is the same file.
TEST(FileIdentity, TheDescriptorKnowsTheFileItOpened)
{
    vtltest::TempDir dir;
    const std::string path = dir.File("app.log"), fresh = dir.File("fresh.log");
    vtltest::writeFile(path, "first\n");
    vtltest::writeFile(fresh, "second\n");
    ASSERT_EQ(link(path.c_str(), dir.File("hard.log").c_str()), 0);
    ASSERT_EQ(symlink(path.c_str(), dir.File("soft.log").c_str()), 0);
    const Halvo::FileIdentity named = Halvo::FileIdentity::OfPath(path.c_str());
    ASSERT_TRUE(named.Known);
    EXPECT_EQ(Halvo::FileIdentity::OfPath(dir.File("hard.log").c_str()), named);
    EXPECT_EQ(Halvo::FileIdentity::OfPath(dir.File("soft.log").c_str()), named);
    EXPECT_NE(Halvo::FileIdentity::OfPath(fresh.c_str()), named);
    EXPECT_FALSE(Halvo::FileIdentity::OfPath(dir.File("missing").c_str()).Known);

    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(rename(fresh.c_str(), path.c_str()), 0); // the log rotates
    EXPECT_EQ(Halvo::FileIdentity::OfDescriptor(fd), named);
    EXPECT_NE(Halvo::FileIdentity::OfPath(path.c_str()), named);
    close(fd);
    EXPECT_FALSE(Halvo::FileIdentity::OfDescriptor(-1).Known);
}
