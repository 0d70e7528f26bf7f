#pragma once
// Where threads sleep until another thread has made their condition true: the
// waker never blocks, never takes a lock, and makes no system call while
// nobody sleeps. A condition variable's signal may wait until the threads it
// woke have run, which on a busy machine kept a load's loading thread
// waiting for a tenth of a millisecond per hand-over, half of the load's
// time.
//
// The waker makes the condition true with a sequentially consistent store (or
// under a lock the sleeper's condition also takes), then rings. Every check
// of the condition that may precede a sleep is sequentially consistent with
// the ring, so no wake-up is lost.

#include <atomic>
#include <cstdint>

class TqDoorbell
{
public:
    // Returns once ready() holds, sleeping while it does not.
    template <class Ready> void WaitUntil(Ready ready)
    {
        while (!ready())
        {
            const uint32_t ticket = Rings.load();
            Sleepers.fetch_add(1);
            // a ring before this check saw no sleeper and did not ring
            if (!ready()) Sleep(ticket);
            Sleepers.fetch_sub(1);
        }
    }

    // Wakes one sleeper (all with everyone), if any sleeps.
    void Ring(bool everyone = false)
    {
        if (Sleepers.load() > 0) Wake(everyone);
    }

    // The threads asleep here, or about to sleep: a ring now wakes them. For
    // tests that must act while a thread waits.
    int Sleeping() const { return Sleepers.load(); }

private:
    void Sleep(uint32_t ticket);
    void Wake(bool everyone);

    std::atomic<uint32_t> Rings{0};
    std::atomic<int> Sleepers{0};
};
