#include "TqDoorbell.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex word");

namespace
{
long futex(std::atomic<uint32_t>& word, int op, uint32_t value)
{
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), op, value, nullptr, nullptr, 0);
}
} // namespace

void TqDoorbell::Sleep(uint32_t ticket)
{
    // returns at once when a ring came after the ticket was taken
    futex(Rings, FUTEX_WAIT_PRIVATE, ticket);
}

void TqDoorbell::Wake(bool everyone)
{
    Rings.fetch_add(1);
    futex(Rings, FUTEX_WAKE_PRIVATE, everyone ? INT_MAX : 1);
}
