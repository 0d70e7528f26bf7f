// Program start, the recursive mutex and the process facts.
#include "mutex.h"
#include "process.h"
#include "thread.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using Halvo::MUTEX;
using Halvo::PROCESS;
using Halvo::THREAD;

TEST(Process, SpawnPassesArgumentsAndReturnsThePid)
{
    vtltest::TempDir dir;
    const std::string out = dir.File("out");
    const std::string script = "printf '%s|%s' \"$0\" \"$1\" > \"$2\"";
    // The space in "second arg" shows that an argument arrives as one word and is not split again.
    // The count 5 passed to Spawn must match this array.
    const char* args[] = {"-c", script.c_str(), "first", "second arg", out.c_str()};
    // /bin/sh -c script first "second arg" out: $0 = first, $1 = second arg, $2 = out
    const int32_t pid = PROCESS::Spawn("/bin/sh", 5, args);
    // Stops here on 0 or a negative value, since waitpid would take either as a request to wait
    // for other children.
    ASSERT_GT(pid, 0);
    int status = 0;
    // The shell writes the output file, so it must have ended before the file is read; the wait
    // also reaps it.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(vtltest::readFile(out), "first|second arg");
}

TEST(Process, SpawnOfAMissingProgramFails)
{
    // A program that cannot be started is reported to the caller as 0, as are a null path and a
    // count of 2 without an array.
    EXPECT_EQ(PROCESS::Spawn("/nonexistent/vantrel-updater", 0, nullptr), 0);
    EXPECT_EQ(PROCESS::Spawn(nullptr, 0, nullptr), 0);
    EXPECT_EQ(PROCESS::Spawn("/bin/true", 2, nullptr), 0);
}

TEST(Mutex, IsRecursiveAndExcludesOtherThreads)
{
    // Static storage lets the lambdas below use the mutex without capturing it.
    static MUTEX mutex("TestMutex");
    EXPECT_STREQ(mutex.Name, "TestMutex");
    ASSERT_TRUE(mutex.Initialized);
    mutex.Lock();
    mutex.Lock(); // the same thread again
    int otherThreadTry = -1;
    // The attempt needs a second thread, because a recursive mutex would let its owner in again.
    // The join comes before the result is read, so a plain int is enough.
    std::thread([&otherThreadTry] { otherThreadTry = pthread_mutex_trylock(&mutex.Handle); }).join();
    EXPECT_EQ(otherThreadTry, EBUSY);
    // Two locks need two unlocks: this one takes the depth from 2 to 1.
    mutex.Unlock();
    std::thread([&otherThreadTry] { otherThreadTry = pthread_mutex_trylock(&mutex.Handle); }).join();
    EXPECT_EQ(otherThreadTry, EBUSY); // still held once
    mutex.Unlock();

    std::atomic<int> counter{0};
    // Deliberately not atomic: an increment lost to a race would leave it below the atomic
    // counter, while working exclusion brings both to 4 * 10000 = 40000.
    int plain = 0;
    std::thread workers[4];
    for (std::thread& w : workers)
        w = std::thread(
            [&plain, &counter]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    // Held to the end of each pass, so it covers both increments.
                    MUTEX::Guard guard(mutex);
                    ++plain;
                    ++counter;
                }
            });
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(plain, counter.load());
}

TEST(Mutex, ModeTwoLeavesTheMutexUninitialised)
{
    MUTEX mutex("Unused", false, 2);
    EXPECT_FALSE(mutex.Initialized);
}

TEST(Thread, InitOnceSetsTheProcessFactsOnce)
{
    THREAD::InitOnce();
    EXPECT_EQ(THREAD::ProcessId, static_cast<uint32_t>(getpid()));
    EXPECT_STREQ(THREAD::ProcessName, "tst_base");
    // A marker that a second full run of InitOnce would overwrite.
    THREAD::ProcessName = "kept";
    THREAD::InitOnce(); // already done: nothing changes
    EXPECT_STREQ(THREAD::ProcessName, "kept");
    // The name is static and outlives this test, so the marker must not stay behind.
    THREAD::ProcessName = program_invocation_short_name;
}

TEST(Thread, CurrentIdDiffersBetweenThreads)
{
    const uint32_t mine = THREAD::CurrentId();
    // On Linux the main thread's id equals the process id.
    EXPECT_EQ(mine, static_cast<uint32_t>(getpid())); // the test runs on the main thread
    uint32_t other = 0;
    std::thread([&other] { other = THREAD::CurrentId(); }).join();
    // Zero would mean that the thread never stored an id.
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
}
