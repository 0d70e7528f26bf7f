// Only regular files are replaced or read: a FIFO, a device, a socket or a
// directory in a target's place is refused with its reason and left as it
// was, and reading one never waits for ever.
#include "bounded_run.h"
#include "file.h"
#include "inifile.h"
#include "sdfile.h"
#include "socket_file.h"
#include "temp_dir.h"
#include "textio.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>

using vtltest::TempDir;

namespace
{

// What stands at a path: kind, inode, device. A target left as it was has
// the same identity after the refusal.
struct Identity
{
    bool Exists = false;
    mode_t Mode = 0;
    ino_t Inode = 0;
    dev_t Rdev = 0;
    bool operator==(const Identity& o) const
    {
        return Exists == o.Exists && Mode == o.Mode && Inode == o.Inode && Rdev == o.Rdev;
    }
};

// A failed comparison names the kind and the inode.
void PrintTo(const Identity& id, std::ostream* os)
{
    if (!id.Exists)
    {
        *os << "{nothing}";
        return;
    }
    *os << "{Mode=0" << std::oct << id.Mode << std::dec << ", Inode=" << id.Inode << "}";
}

// Of the name itself, or with follow of what a link points to.
Identity identity(const std::string& path, bool follow = false)
{
    Identity id;
    struct stat status;
    if ((follow ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0) return id;
    id.Exists = true;
    id.Mode = status.st_mode;
    id.Inode = status.st_ino;
    id.Rdev = status.st_rdev;
    return id;
}

// A device node of the test's own (the null device's numbers) where the
// system lets us make one; else /dev/null itself, which is then only looked
// at: no test ever renames a file over a device of the system.
std::string deviceNode(const TempDir& dir)
{
    const std::string path = dir.File("null");
    if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) return path;
    return "/dev/null";
}

// The targets that are no regular file.
struct Target
{
    const char* Name;
    std::function<std::string(const TempDir&)> Make; // the path, made; empty on failure
    Halvo::FileError Error;
};

std::vector<Target> targets()
{
    return {
        {"a FIFO",
         [](const TempDir& dir)
         { return mkfifo(dir.File("fifo").c_str(), 0600) == 0 ? dir.File("fifo") : ""; },
         Halvo::FileError::NotRegular()},
        {"a device", [](const TempDir& dir) { return deviceNode(dir); }, Halvo::FileError::NotRegular()},
        {"a link to a device",
         [](const TempDir& dir)
         {
             const std::string device = deviceNode(dir);
             return symlink(device.c_str(), dir.File("link").c_str()) == 0 ? dir.File("link") : "";
         },
         Halvo::FileError::NotRegular()},
        {"a socket",
         [](const TempDir& dir) { return vtltest::makeSocketFile(dir.File("sock")) ? dir.File("sock") : ""; },
         Halvo::FileError::NotRegular()},
        {"a directory",
         [](const TempDir& dir) { return mkdir(dir.File("dir").c_str(), 0700) == 0 ? dir.File("dir") : ""; },
         Halvo::FileError::System(EISDIR)},
    };
}

} // namespace

// The program's own refusal is no system error number: it says what it is,
// and no strerror ever sees it.
TEST(RegularFiles, ARefusalIsNoSystemErrorNumber)
{
    const Halvo::FileError refused = Halvo::FileError::NotRegular();
    ASSERT_TRUE(refused);
    EXPECT_STREQ(refused.Text(), "Not a regular file");
    EXPECT_EQ(refused.SystemNumber(), 0);
    EXPECT_TRUE(refused.IsNotRegular());
    EXPECT_FALSE(refused.IsDirectory());
    const Halvo::FileError directory = Halvo::FileError::System(EISDIR);
    EXPECT_STREQ(directory.Text(), strerror(EISDIR));
    EXPECT_TRUE(directory.IsDirectory());
    EXPECT_FALSE(directory.IsNotRegular());
    EXPECT_FALSE(Halvo::FileError::System(ENOENT).IsNotRegular());
    EXPECT_FALSE(Halvo::FileError::System(ENOENT).IsDirectory());
    EXPECT_FALSE(Halvo::FileError());
    EXPECT_FALSE(Halvo::FileError::System(0));
    // no system number stands for the refusal
    for (int number = 1; number < 4096; ++number)
        EXPECT_NE(Halvo::FileError::System(number), refused) << number;
}

// Every save of the program goes through the replacement: a list file, an
// INI file, a script's CSV file.
TEST(RegularFiles, ReplacementRefusesWhatIsNoRegularFile)
{
    for (const Target& target : targets())
    {
        SCOPED_TRACE(target.Name);
        TempDir dir;
        const std::string path = target.Make(dir);
        ASSERT_FALSE(path.empty());
        const Identity before = identity(path);
        const Identity pointed = identity(path, true);
        const size_t entries = dir.Entries();

        Halvo::FileReplacement replacement;
        FILE* out = replacement.Create(path.c_str());
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(replacement.Error(), target.Error);
        // a file made all the same is dropped, never renamed over the target
        if (out) replacement.Discard();
        EXPECT_EQ(identity(path), before);
        EXPECT_EQ(identity(path, true), pointed);
        EXPECT_EQ(dir.Entries(), entries); // no temporary file left
    }
}

// A regular file, and a name not in use, are written as before.
TEST(RegularFiles, ReplacementWritesRegularFilesAndNewNames)
{
    TempDir dir;
    for (const std::string& path : {dir.File("new.txt"), dir.File("old.txt")})
    {
        if (path == dir.File("old.txt")) vtltest::writeFile(path, "old");
        Halvo::FileReplacement replacement;
        FILE* out = replacement.Create(path.c_str());
        ASSERT_NE(out, nullptr) << path;
        fputs("new", out);
        EXPECT_TRUE(replacement.Commit(true));
        EXPECT_EQ(vtltest::readFile(path), "new");
    }
    EXPECT_EQ(dir.Entries(), 2u);
}

// A FIFO that takes the target's name while the new file is written is not
// replaced by the rename either.
TEST(RegularFiles, ReplacementLooksAgainBeforeTheRename)
{
    TempDir dir;
    const std::string path = dir.File("list.tql");
    vtltest::writeFile(path, "old");
    Halvo::FileReplacement replacement;
    FILE* out = replacement.Create(path.c_str());
    ASSERT_NE(out, nullptr);
    fputs("new", out);
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const Identity fifo = identity(path);
    EXPECT_FALSE(replacement.Commit(true));
    EXPECT_EQ(replacement.Error(), Halvo::FileError::NotRegular());
    EXPECT_EQ(identity(path), fifo);
    EXPECT_EQ(dir.Entries(), 1u);
}

// A list file's save: a new sectioned file over a FIFO.
TEST(RegularFiles, SectionedFileSaveRefusesAFifo)
{
    TempDir dir;
    const std::string path = dir.File("saved.tql");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const Identity before = identity(path);
    Halvo::SdSection table[4];
    Halvo::SdFileBase file(table, 4, path.c_str());
    EXPECT_FALSE(file.FlushStart4Create());
    EXPECT_EQ(file.Error(), Halvo::FileError::NotRegular());
    EXPECT_EQ(identity(path), before);
    EXPECT_EQ(dir.Entries(), 1u);
}

// Reading an INI file that is a FIFO (nobody writing), a link to the zero
// device (no end) or a directory: refused at once with its reason, nothing read.
// Each read runs in a child first, so that a hang fails the test.
TEST(RegularFiles, IniFileReadsOnlyRegularFiles)
{
    struct Case
    {
        const char* Name;
        std::function<bool(const std::string&)> Make;
        Halvo::FileError Error;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; },
         Halvo::FileError::NotRegular()},
        // The zero device as a node of the test's own where the system
        // allows one: the model is written below, and a save that took the
        // link's target would replace the system's device.
        {"a link to the zero device",
         [](const std::string& path)
         {
             const std::string zero = path + ".zero";
             const bool own = mknod(zero.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
             return symlink(own ? zero.c_str() : "/dev/zero", path.c_str()) == 0;
         },
         Halvo::FileError::NotRegular()},
        {"a directory", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; },
         Halvo::FileError::System(EISDIR)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string path = dir.File("Vantrel.ini");
        ASSERT_TRUE(c.Make(path));
        const Identity before = identity(path);
        const Identity target = identity(path, true);
        const vtltest::BoundedRun probe = vtltest::runBounded(
            [&]
            {
                Halvo::IniFile ini;
                ini.Construct(path.c_str(), nullptr, nullptr, false);
                return ini.ReadError() == c.Error ? 0 : 1;
            });
        ASSERT_FALSE(probe.TimedOut) << "reading " << c.Name << " did not end";
        EXPECT_EQ(probe.ExitCode, 0);

        Halvo::IniFile ini;
        ini.Construct(path.c_str(), nullptr, nullptr, false);
        EXPECT_EQ(ini.ReadError(), c.Error);
        EXPECT_TRUE(ini.Found.empty());
        EXPECT_EQ(ini.FirstSection(), nullptr);
        // and a write of the model leaves it as it is
        ini.SetStr("Global", "DebugLevel", "3");
        EXPECT_EQ(ini.Flush(false), 0);
        EXPECT_EQ(ini.Error(), c.Error);
        ini.Modified = 0;
        EXPECT_EQ(identity(path), before);
        EXPECT_EQ(identity(path, true), target);
    }
}

TEST(RegularFiles, ExistenceOfAFifoIsAnsweredAtOnce)
{
    TempDir dir;
    const std::string path = dir.File("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const vtltest::BoundedRun probe =
        vtltest::runBounded([&] { return Halvo::FILEB::Exist_(path.c_str()) ? 0 : 1; });
    ASSERT_FALSE(probe.TimedOut);
    EXPECT_EQ(probe.ExitCode, 0);
    EXPECT_EQ(Halvo::FILEB::RegularFileError(path.c_str(), false), Halvo::FileError::NotRegular());
    EXPECT_EQ(Halvo::FILEB::RegularFileError(dir.File("missing").c_str(), true), Halvo::FileError());
    EXPECT_EQ(Halvo::FILEB::RegularFileError(dir.File("missing").c_str(), false),
              Halvo::FileError::System(ENOENT));
}

// Whether a path (after links) was opened while watched: the open of a
// device, a FIFO or a directory is seen by the kernel's watch of its node.
class OpenWatch
{
public:
    explicit OpenWatch(const std::string& path) : Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (Fd >= 0 && inotify_add_watch(Fd, path.c_str(), IN_OPEN) < 0)
        {
            close(Fd);
            Fd = -1;
        }
    }
    ~OpenWatch()
    {
        if (Fd >= 0) close(Fd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool Holds() const { return Fd >= 0; }
    bool Opened() const
    {
        alignas(inotify_event) char events[4096];
        return Fd >= 0 && read(Fd, events, sizeof events) > 0;
    }

private:
    int Fd;
};

// Reading refuses what is no regular file by its status, without opening
// it; a regular file is opened (which shows that the watch sees an open).
TEST(RegularFiles, ReadingRefusesWithoutOpening)
{
    for (const Target& target : targets())
    {
        SCOPED_TRACE(target.Name);
        TempDir dir;
        const std::string path = target.Make(dir);
        ASSERT_FALSE(path.empty());
        // the system's own device is opened by others at any time
        if (path.rfind("/dev/", 0) == 0) continue;
        OpenWatch watch(path);
        ASSERT_TRUE(watch.Holds());
        Halvo::FILEB file(path.c_str());
        EXPECT_EQ(file.OpenRegular(), target.Error);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(watch.Opened()) << "the path was opened";
    }
    TempDir dir;
    const std::string regular = dir.File("plain.ini");
    vtltest::writeFile(regular, "[Global]\n");
    OpenWatch watch(regular);
    ASSERT_TRUE(watch.Holds());
    Halvo::FILEB file(regular.c_str());
    EXPECT_EQ(file.OpenRegular(), Halvo::FileError());
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(watch.Opened());
}
