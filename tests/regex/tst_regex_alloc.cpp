// The hot path allocates nothing: once the thread's context has grown, whole
// matches (results included) take no memory from the heap.
#include "regexp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace
{
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// Counting replacements of the global allocation functions; the compiler
// cannot see that new and delete below belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace
{
TEST(RegexAllocation, WholeMatchesAllocateNothingOnceWarm)
{
    const CRegexpT<char> syslog(
        "(\\w{3}[\\d\\W]+)\\s(\\(?\\w+\\)?)\\s[\\w\\.]+?(\\w+)\\s([^:]+):?\\s(.*)\\r?\\n?");
    const CRegexpT<char> nested("((a|ab)*c|(?:x+?y)+)(?=.)(\\w+)");
    const std::vector<std::string> texts = {
        "Dec 12 08:54:08 host kern.info sshd[22]: Accepted publickey for admin",
        "Jan  1 00:00:00 (gw) daemon.notice app: started",
        "no structure here",
        "ababcxyz",
        "xxyxyq",
    };
    int matched = 0;
    for (int round = 0; round < 2; ++round)
    {
        g_counting = round == 1;
        for (int i = 0; i < 100; ++i)
        {
            for (const std::string& text : texts)
            {
                matched += syslog.MatchExact(text.data(), static_cast<int>(text.size())).IsMatched();
                matched += nested.MatchExact(text.data(), static_cast<int>(text.size())).IsMatched();
            }
        }
    }
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_EQ(matched, 2 * 100 * 4);
}
} // namespace
