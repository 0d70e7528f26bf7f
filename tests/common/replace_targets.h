#pragma once
// Every kind of thing a save may find at its target's name, made in a
// folder that the unprivileged user owns, and what any save must do with
// it: a regular file that user may write, a link to one and a name not in
// use are written; anything else is refused with the system's reason and
// left as it was. Each road of the program (the base rule, list files,
// exports, a script's files, the generator) runs the same table, as the
// user nobody: root writes every file, so a file "the user may not write"
// needs another user.

#include "file.h"
#include "run_as_nobody.h"
#include "socket_file.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vtltest
{

// A temporary folder of the user nobody's below /tmp, which he may write
// wherever the clone and TMPDIR are. Ready says why a test cannot use it:
// only root gives a folder to another user.
class NobodyDir : public TempDir
{
public:
    NobodyDir() : TempDir("/tmp")
    {
        if (!Ready) return;
        if (Path.empty())
            Ready = ::testing::AssertionFailure() << "no temporary folder below /tmp: " << strerror(errno);
        else if (chown(Path.c_str(), NobodyUser, NobodyGroup) != 0)
            Ready = ::testing::AssertionFailure()
                    << "cannot give " << Path << " to nobody: " << strerror(errno);
        else
            Ready = nobodyReaches(Path, R_OK | W_OK | X_OK);
    }
    ::testing::AssertionResult Ready = mayRunAsNobody();
};

// What stands at a name, and through a link what it names: kind, inode,
// owner and the bytes of a regular file.
struct TargetState
{
    bool Exists = false;
    mode_t Mode = 0;
    ino_t Inode = 0;
    uid_t Owner = 0;
    mode_t NamedMode = 0; // of what a link names (the name's own otherwise)
    ino_t NamedInode = 0;
    std::string Bytes;
    bool operator==(const TargetState& o) const
    {
        return Exists == o.Exists && Mode == o.Mode && Inode == o.Inode && Owner == o.Owner &&
               NamedMode == o.NamedMode && NamedInode == o.NamedInode && Bytes == o.Bytes;
    }
};

inline void PrintTo(const TargetState& s, std::ostream* os)
{
    if (!s.Exists)
    {
        *os << "{nothing}";
        return;
    }
    *os << "{Mode=0" << std::oct << s.Mode << ", Named=0" << s.NamedMode << std::dec << ", Inode=" << s.Inode
        << ", Owner=" << s.Owner << ", Bytes=\"" << s.Bytes << "\"}";
}

inline TargetState targetState(const std::string& path)
{
    TargetState state;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return state;
    state.Exists = true;
    state.Mode = status.st_mode;
    state.Inode = status.st_ino;
    state.Owner = status.st_uid;
    if (stat(path.c_str(), &status) != 0) return state;
    state.NamedMode = status.st_mode;
    state.NamedInode = status.st_ino;
    if (S_ISREG(status.st_mode)) state.Bytes = readFile(path);
    return state;
}

// One kind of target. Make builds it at path (the folder is nobody's) and
// says whether it could; Refusal is none where the save goes through.
struct TargetKind
{
    const char* Name;
    std::function<bool(const std::string& path)> Make;
    Halvo::FileError Refusal;
};

namespace detail
{
inline bool nobodys(const std::string& path)
{
    return getuid() != 0 || lchown(path.c_str(), NobodyUser, NobodyGroup) == 0;
}

inline bool fileOf(const std::string& path, uid_t owner, mode_t mode)
{
    writeFile(path, "old bytes\n");
    return chmod(path.c_str(), mode) == 0 && (getuid() != 0 || chown(path.c_str(), owner, owner) == 0);
}

inline bool socketAt(const std::string& path)
{
    return makeSocketFile(path) && nobodys(path);
}
} // namespace detail

// The kinds of target: the device node is the test's own (the null device's
// numbers) in the temporary folder, never one of the system's.
inline std::vector<TargetKind> targetKinds()
{
    using Halvo::FileError;
    return {
        {"a name not in use", [](const std::string&) { return true; }, FileError()},
        {"a file of the user's", [](const std::string& p) { return detail::fileOf(p, NobodyUser, 0644); },
         FileError()},
        {"a link to a file of the user's",
         [](const std::string& p) {
             return detail::fileOf(p + ".named", NobodyUser, 0644) &&
                    symlink((p + ".named").c_str(), p.c_str()) == 0;
         },
         FileError()},
        {"a read-only file of the user's",
         [](const std::string& p) { return detail::fileOf(p, NobodyUser, 0444); }, FileError::System(EACCES)},
        {"a read-only file of another owner's",
         [](const std::string& p) { return detail::fileOf(p, 0, 0444); }, FileError::System(EACCES)},
        {"another owner's file", [](const std::string& p) { return detail::fileOf(p, 0, 0644); },
         FileError::System(EACCES)},
        {"a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0666) == 0 && detail::nobodys(p); },
         FileError::NotRegular()},
        {"a device node",
         [](const std::string& p)
         { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 && detail::nobodys(p); },
         FileError::NotRegular()},
        {"a socket", [](const std::string& p) { return detail::socketAt(p); }, FileError::NotRegular()},
        {"a directory",
         [](const std::string& p) { return mkdir(p.c_str(), 0777) == 0 && detail::nobodys(p); },
         FileError::System(EISDIR)},
        {"a link to nothing",
         [](const std::string& p) { return symlink((p + ".missing").c_str(), p.c_str()) == 0; },
         FileError::System(ENOENT)},
        {"links in a loop",
         [](const std::string& p)
         {
             return symlink((p + ".other").c_str(), p.c_str()) == 0 &&
                    symlink(p.c_str(), (p + ".other").c_str()) == 0;
         },
         FileError::System(ELOOP)},
    };
}

// What save says when it wrote the target.
constexpr const char* Saved = "saved";

// Runs save (as nobody) over every kind of target named "target" plus
// extension: each refusal says the system's reason (save's text holds it)
// and leaves the target as it was; each other save writes the file the
// name stands for, keeps a link a link and leaves nobody's file nobody's.
inline void checkEveryTarget(const std::string& extension,
                             const std::function<std::string(const std::string& path)>& save)
{
    for (const TargetKind& kind : targetKinds())
    {
        SCOPED_TRACE(kind.Name);
        NobodyDir dir;
        ASSERT_TRUE(dir.Ready);
        const std::string path = dir.File("target" + extension);
        ASSERT_TRUE(kind.Make(path));
        const TargetState before = targetState(path);
        const size_t entries = dir.Entries();
        const NobodyRun run = runBoundedAsNobody([&] { return save(path); });
        ASSERT_FALSE(run.TimedOut) << "the save did not end";
        ASSERT_EQ(run.ExitCode, 0);
        const TargetState after = targetState(path);
        EXPECT_EQ(dir.Entries(), entries + (before.Exists ? 0 : 1)) << "a file left beside the target";
        if (kind.Refusal)
        {
            EXPECT_NE(run.Said, Saved);
            EXPECT_NE(run.Said.find(kind.Refusal.Text()), std::string::npos)
                << "said: " << run.Said << "\nreason: " << kind.Refusal.Text();
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(run.Said, Saved);
        ASSERT_TRUE(after.Exists);
        EXPECT_TRUE(S_ISREG(after.NamedMode));
        EXPECT_NE(after.Bytes, before.Bytes) << "not written";
        if (S_ISLNK(before.Mode))
        {
            EXPECT_EQ(after.Mode, before.Mode) << "the link is gone";
            EXPECT_EQ(after.Inode, before.Inode);
        }
        else
        {
            EXPECT_EQ(after.Owner, getuid() == 0 ? NobodyUser : getuid());
        }
    }
}

} // namespace vtltest
