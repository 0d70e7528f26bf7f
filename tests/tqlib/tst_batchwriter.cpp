// The batch writer: batches come out whole and in the order they were handed
// over while the next is gathered, and a failed write stops everything after
// it.

#include "TqBatchWriter.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// Batches of every size up to the capacity, each filled with its own byte,
// the last one partly: the file holds them all in order.
TEST(BatchWriter, BatchesComeOutWholeAndInOrder)
{
    TempDir dir;
    const std::string path = dir.File("out.bin");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string expected;
    {
        TqBatchWriter writer(fd, 4096);
        ASSERT_EQ(writer.Capacity(), 4096u);
        for (int k = 0; k < 300; ++k)
        {
            const size_t used = k % 7 == 0 ? 4096 : static_cast<size_t>(k * 13 % 4096 + 1);
            memset(writer.Batch(), 'A' + k % 26, used);
            expected.append(used, static_cast<char>('A' + k % 26));
            ASSERT_TRUE(writer.Write(used));
        }
        EXPECT_TRUE(writer.Write(0)); // nothing to hand over
        EXPECT_TRUE(writer.Finish());
    }
    close(fd);
    EXPECT_TRUE(readFile(path) == expected) << "the file differs from the batches handed over";
}

// A descriptor that cannot be written: the failure is reported, later
// batches are refused, and nothing hangs.
TEST(BatchWriter, AFailedWriteStopsTheRest)
{
    TempDir dir;
    const std::string path = dir.File("readonly.bin");
    {
        std::ofstream(path) << "x";
    }
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    TqBatchWriter writer(fd, 1024);
    memset(writer.Batch(), 'a', 1024);
    bool accepted = writer.Write(1024);
    for (int k = 0; k < 5 && accepted; ++k)
        accepted = writer.Write(1024);
    EXPECT_FALSE(accepted && writer.Finish());
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.Write(10));
    close(fd);
    EXPECT_EQ(readFile(path), "x");
}
