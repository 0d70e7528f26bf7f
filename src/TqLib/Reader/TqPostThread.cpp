/*
 * Hands records to a second thread for processing while the calling thread goes on. StartRun sends
 * the run collected so far through a bounded ring of slots and opens a new one; Work takes the
 * runs in order and calls ProcessLine4Client on each record. Drain waits until the sent runs are
 * processed, Finish also ends the thread, and both rethrow what the worker threw.
 */
#include "TqPostThread.h"

#include "TqBlockSupply.h"
#include "TqTable.h"

#include <utility>

bool TqPostThread::Queue::Push(const Run& run)
{
    bool wake;
    {
        std::unique_lock<std::mutex> hold(Lock);
        SenderWaits = true;
        NotFull.wait(hold, [this] { return Head - Tail < SIZE || Failed; });
        SenderWaits = false;
        if (Failed) return false;
        Slots[Head % SIZE] = run;
        ++Head;
        // A sleeping receiver is woken only once half the slots are filled, so one wake-up serves
        // many runs; WaitDone and Close notify it for a smaller rest.
        wake = ReceiverWaits && Head - Tail >= SIZE / 2;
    }
    if (wake) NotEmpty.notify_one();
    return true;
}

bool TqPostThread::Queue::Pop(Run& run)
{
    bool wake;
    {
        std::unique_lock<std::mutex> hold(Lock);
        ReceiverWaits = true;
        // Coming back here with an empty queue means the last run taken is fully processed, not
        // just removed, which is what WaitDone waits for.
        if (SenderWaitsDone && Head == Tail) Idle.notify_one();
        NotEmpty.wait(hold, [this] { return Head != Tail || Closed || Failed; });
        ReceiverWaits = false;
        // Closing still hands out the runs left in the queue; a failure drops them.
        if (Failed || Head == Tail) return false;
        wake = Take(run);
    }
    if (wake) NotFull.notify_one();
    return true;
}

bool TqPostThread::Queue::TryPop(Run& run, bool& spare)
{
    bool wake;
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (Failed || Head == Tail)
        {
            // No spare work while WaitDone waits: the receiver must go on to Pop, which signals
            // Idle.
            spare = !SenderWaitsDone && !Closed && !Failed;
            return false;
        }
        wake = Take(run);
    }
    if (wake) NotFull.notify_one();
    return true;
}

// The caller holds Lock. Head and Tail are running counts, reduced by SIZE only to pick a slot, so
// a full queue (difference SIZE) differs from an empty one (difference 0).
bool TqPostThread::Queue::Take(Run& run)
{
    run = Slots[Tail % SIZE];
    ++Tail;
    return SenderWaits && Head - Tail <= SIZE / 2;
}

void TqPostThread::Queue::WaitDone()
{
    std::unique_lock<std::mutex> hold(Lock);
    // a receiver may wait with fewer runs queued than would wake it
    NotEmpty.notify_one();
    SenderWaitsDone = true;
    Idle.wait(hold, [this] { return (Head == Tail && ReceiverWaits) || Failed; });
    SenderWaitsDone = false;
}

void TqPostThread::Queue::Close()
{
    {
        std::lock_guard<std::mutex> hold(Lock);
        Closed = true;
    }
    NotEmpty.notify_one();
}

void TqPostThread::Queue::Fail()
{
    {
        std::lock_guard<std::mutex> hold(Lock);
        Failed = true;
    }
    NotEmpty.notify_one();
    NotFull.notify_one();
    Idle.notify_one();
}

bool TqPostThread::Serves(const TqTable& table)
{
    return table.RecordCount == 0 && table.Size == 0 && table.Reshapes == 0 && !table.FilterOn;
}

TqPostThread::TqPostThread(TqBlockSupply* spare) : Spare(spare)
{
    Worker = std::thread(&TqPostThread::Work, this);
}

TqPostThread::~TqPostThread()
{
    // An open run not yet sent is dropped here, but queued runs are still processed before the
    // join returns, unless the worker failed.
    Stop();
}

void TqPostThread::StartRun(TqdRecord* r)
{
    SendOpen();
    Open.First = r;
    Open.Count = 1;
}

void TqPostThread::Send(const Run& run)
{
    // the records read after a failure would never be processed; the queue's
    // lock orders the write of Error before this read
    if (!Runs.Push(run)) std::rethrow_exception(Error);
}

void TqPostThread::Work()
{
    Run run;
    for (;;)
    {
        try
        {
            bool spare = false;
            if (!Runs.TryPop(run, spare))
            {
                if (spare && Spare && Spare->Advance()) continue;
                if (!Runs.Pop(run)) return;
            }
            for (int32_t k = 0; k < run.Count; ++k)
            {
                run.First[k].ProcessLine4Client(false, First);
                First = false;
            }
        }
        catch (...)
        {
            Error = std::current_exception();
            Runs.Fail();
            return;
        }
    }
}

void TqPostThread::SendOpen()
{
    if (Open.Count > 0) Send(Open);
    Open.Count = 0;
}

void TqPostThread::Drain()
{
    SendOpen();
    Runs.WaitDone();
    if (Error) std::rethrow_exception(Error);
}

void TqPostThread::Finish()
{
    SendOpen();
    Stop();
    if (Error) std::rethrow_exception(std::exchange(Error, nullptr));
}

void TqPostThread::Stop()
{
    if (!Worker.joinable()) return;
    Runs.Close();
    Worker.join();
}
