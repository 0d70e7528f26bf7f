#pragma once
// Running a piece of a test as the user nobody: root, as which the suite
// runs, reads and writes every file, so a file that "this user" may not
// touch needs another user. A user other than root runs it as himself.
//
// Nobody cannot enter the folders that hold the clone when one of them is
// private (a home folder, anything mktemp -d made): what he must reach, a
// file or a program, goes into a SharedDir, and the child leaves the
// test's working folder for "/" so that nothing it does depends on where
// the build sits.

#include "bounded_run.h"
#include "temp_dir.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace vtltest
{

constexpr uid_t NobodyUser = 65534;
constexpr gid_t NobodyGroup = 65534;

// In a child of the test: becomes nobody, without root's groups, in a
// working folder he may enter. False when the user could not be changed.
inline bool becomeNobody()
{
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NobodyGroup) != 0 || setuid(NobodyUser) != 0))
        return false;
    return chdir("/") == 0;
}

// Whether the test can run its pieces as nobody, and why not: only root
// can become another user and give files to one.
inline ::testing::AssertionResult mayRunAsNobody()
{
    if (getuid() == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "this test needs root, to make files of another user's and run as the user nobody; it runs "
              "as uid "
           << getuid();
}

namespace detail
{
// The first folder of path, from "/" down, that the calling user may not
// enter; empty when he may enter them all.
inline std::string firstClosedFolder(const std::string& path)
{
    for (size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1))
    {
        const std::string folder = path.substr(0, end);
        if (access(folder.c_str(), X_OK) != 0) return folder;
    }
    return std::string();
}
} // namespace detail

// Whether nobody may use path as access(2)'s mode asks (R_OK, W_OK, X_OK),
// asked as nobody in a child; when not, the reason and the first folder on
// the way that he may not enter.
inline ::testing::AssertionResult nobodyReaches(const std::string& path, int mode)
{
    int channel[2];
    if (pipe(channel) != 0) return ::testing::AssertionFailure() << "no pipe: " << strerror(errno);
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        std::string why;
        if (!becomeNobody())
            why = std::string("cannot become the user nobody: ") + strerror(errno);
        else if (access(path.c_str(), mode) != 0)
        {
            why = "the user nobody cannot use " + path + ": " + strerror(errno);
            const std::string closed = detail::firstClosedFolder(path);
            if (!closed.empty()) why += "; he may not enter " + closed;
        }
        const ssize_t written = write(channel[1], why.data(), why.size());
        _exit(written == static_cast<ssize_t>(why.size()) ? 0 : 3);
    }
    close(channel[1]);
    std::string why;
    char buffer[512];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        why.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the child that asked as nobody failed: " << status;
    if (!why.empty()) return ::testing::AssertionFailure() << why;
    return ::testing::AssertionSuccess();
}

// A temporary folder below /tmp that every user may enter and read (mode
// 0755): what nobody must reach, wherever the clone and TMPDIR are. Ready
// says whether he reaches it, and why not.
class SharedDir : public TempDir
{
public:
    SharedDir() : TempDir("/tmp")
    {
        if (Path.empty())
            Ready = ::testing::AssertionFailure() << "no temporary folder below /tmp: " << strerror(errno);
        else if (chmod(Path.c_str(), 0755) != 0)
            Ready = ::testing::AssertionFailure() << "cannot open " << Path << " to all: " << strerror(errno);
        else
            Ready = nobodyReaches(Path, R_OK | X_OK);
    }
    ::testing::AssertionResult Ready = ::testing::AssertionSuccess();
};

// The bytes work returns, computed in a child process that became nobody.
template <class Work> QByteArray runAsNobody(Work work)
{
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        if (!becomeNobody()) _exit(2);
        const QByteArray out = work();
        const ssize_t written = write(channel[1], out.constData(), static_cast<size_t>(out.size()));
        _exit(written == out.size() ? 0 : 3);
    }
    close(channel[1]);
    QByteArray in;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        in.append(buffer, static_cast<int>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return in;
}

// What a piece run as nobody did, as the child told it.
struct NobodyRun
{
    bool TimedOut = false;
    int ExitCode = -1;
    std::string Said;
};

// Runs work as the user nobody in a child bounded in time (a save that
// waits on a FIFO fails the test instead of hanging it); work's text comes
// back in Said.
inline NobodyRun runBoundedAsNobody(const std::function<std::string()>& work, int seconds = 60)
{
    NobodyRun run;
    int channel[2];
    if (pipe(channel) != 0) return run;
    const BoundedRun bounded = runBounded(
        [&]
        {
            close(channel[0]);
            if (!becomeNobody()) return 2;
            const std::string said = work();
            return write(channel[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 3;
        },
        seconds);
    close(channel[1]);
    char buffer[4096];
    ssize_t n;
    while (!bounded.TimedOut && (n = read(channel[0], buffer, sizeof buffer)) > 0)
        run.Said.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    run.TimedOut = bounded.TimedOut;
    run.ExitCode = bounded.ExitCode;
    return run;
}

} // namespace vtltest
