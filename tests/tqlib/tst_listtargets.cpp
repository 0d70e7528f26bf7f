// A list file saved onto what is no regular file: the save fails with the
// reason and leaves the target as it was, and never waits on a FIFO (an
// existing target is first read to update its metadata in place).
#include "FileTql.h"
#include "TqTestUtil.h"
#include "bounded_run.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The outcome of the tab's save: an update of an existing file, then a
// file made anew.
Halvo::FileError saveError(const std::string& path, const TqTable& table)
{
    FileTql updated(path.c_str());
    if (updated.UpdateMetadata(table)) return Halvo::FileError();
    FileTql writer(path.c_str());
    if (writer.Create(table)) return Halvo::FileError();
    return writer.WriteError();
}
} // namespace

TEST(ListFileTargets, WhatIsNoRegularFileIsRefusedAndLeft)
{
    vtltest::TempDir dir;
    struct Target
    {
        std::string Path;
        Halvo::FileError Error;
    };
    std::vector<Target> targets;
    ASSERT_EQ(mkfifo(dir.File("fifo.tql").c_str(), 0600), 0);
    targets.push_back({dir.File("fifo.tql"), Halvo::FileError::NotRegular()});
    ASSERT_EQ(mkdir(dir.File("dir.tql").c_str(), 0700), 0);
    targets.push_back({dir.File("dir.tql"), Halvo::FileError::System(EISDIR)});
    // a device node of the test's own (the null device's numbers), where
    // the system allows one: no test saves over a device of the system
    if (mknod(dir.File("null.tql").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets.push_back({dir.File("null.tql"), Halvo::FileError::NotRegular()});

    TablePtr table(new TqTable(nullptr, "empty", prefTqTable));
    for (const Target& target : targets)
    {
        SCOPED_TRACE(target.Path);
        struct stat before;
        ASSERT_EQ(lstat(target.Path.c_str(), &before), 0);
        const vtltest::BoundedRun probe =
            vtltest::runBounded([&] { return saveError(target.Path, *table) == target.Error ? 0 : 1; });
        ASSERT_FALSE(probe.TimedOut) << "the save did not end";
        EXPECT_EQ(probe.ExitCode, 0);

        EXPECT_EQ(saveError(target.Path, *table), target.Error);
        struct stat after;
        ASSERT_EQ(lstat(target.Path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(dir.Entries(), targets.size());
}
