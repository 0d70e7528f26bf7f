// Record blocks and read-ahead buffers are zero-filled mappings at 2 MiB
// boundaries: a kernel that backs whole huge pages of free memory on its own
// can only do so for aligned ranges. Blocks made by the load's helpers and
// by the table itself both keep the boundary. A child process inherits none
// of them.

#include "HugeMapping.h"
#include "TqGenerator.h"
#include "TqReader.h"
#include "TqTblock.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
bool aligned(const void* memory)
{
    return reinterpret_cast<uintptr_t>(memory) % HugeMapping::HUGE_PAGE == 0;
}
} // namespace

TEST(HugeMapping, MappingsAreAlignedZeroFilledAndWritableToTheirRoundedEnd)
{
    constexpr size_t H = HugeMapping::HUGE_PAGE;
    struct Case
    {
        size_t Bytes;
        size_t Rounded;
    };
    const Case cases[] = {
        {1, H}, {H - 1, H}, {H, H}, {H + 1, 2 * H}, {3 * H + 5, 4 * H},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Bytes);
        ASSERT_EQ(HugeMapping::RoundUp(c.Bytes), c.Rounded);
        auto* memory = static_cast<unsigned char*>(HugeMapping::Map(c.Bytes));
        ASSERT_NE(memory, nullptr);
        EXPECT_TRUE(aligned(memory));
        const size_t ends[] = {0, c.Bytes - 1, c.Rounded - 1};
        for (size_t at : ends)
            EXPECT_EQ(memory[at], 0) << at;
        for (size_t at : ends)
            memory[at] = 0x5a;
        for (size_t at : ends)
            EXPECT_EQ(memory[at], 0x5a) << at;
        HugeMapping::Unmap(memory, c.Bytes);
    }
}

TEST(HugeMapping, EveryRecordBlockOfALoadedTableStartsAtABoundary)
{
    TempDir dir;
    const std::string path = dir.File("blocks.tq");
    TqGenOptions options;
    options.Records = 3 * TqTblock::SIZE + 17;
    options.Seed = 3;
    ASSERT_TRUE(TqGenerate(path.c_str(), options, nullptr));
    // with helpers the blocks come from the block supply, without from the
    // table itself
    for (TqHelperThreads helpers : {TqHelperThreads::Always, TqHelperThreads::Never})
    {
        SCOPED_TRACE(helpers == TqHelperThreads::Always ? "helpers" : "no helpers");
        std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
        ASSERT_EQ(reader->Open(), 0);
        TablePtr table(new TqTable(path.c_str(), nullptr, prefTqTable));
        TqLoadOptions load;
        load.HelperThreads = helpers;
        TqLoadRecords(*table, *reader, reader->GetSize(), load, nullptr);
        ASSERT_EQ(table->RecordCount, options.Records);
        ASSERT_EQ(table->BlockCount(), 4);
        int blocks = 0;
        for (const TqTblock* block = table->FirstBlock(); block; block = block->Next, ++blocks)
            EXPECT_TRUE(aligned(block->Records)) << "block " << blocks;
        EXPECT_EQ(blocks, 4);
    }
}

// A child process (the compare program or the help viewer, before its exec)
// inherits no record memory: a fork copies the page tables of every mapping
// it inherits, which for millions of records costs a tenth of a second.
TEST(HugeMapping, AChildProcessInheritsNoRecordMemory)
{
    constexpr size_t H = HugeMapping::HUGE_PAGE;
    void* memory = HugeMapping::Map(H);
    ASSERT_NE(memory, nullptr);
    static_cast<char*>(memory)[0] = 1;
    ASSERT_EQ(msync(memory, H, MS_ASYNC), 0) << "mapped in this process";
    fflush(nullptr);
    const pid_t child = fork();
    // msync fails with ENOMEM on a range that is not mapped
    if (child == 0) _exit(msync(memory, H, MS_ASYNC) == 0 ? 1 : 0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child inherited the mapping";
    HugeMapping::Unmap(memory, H);
}
