#pragma once
// Running a piece of a test as the user nobody: root, as which the suite
// runs, reads and writes every file, so a file that "this user" may not
// touch needs another user. A user other than root runs it as himself.

#include <QByteArray>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace vtltest
{

// The bytes work returns, computed in a child process that became nobody.
template <class Work> QByteArray runAsNobody(Work work)
{
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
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

} // namespace vtltest
