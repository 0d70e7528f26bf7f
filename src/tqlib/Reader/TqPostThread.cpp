#include "TqPostThread.h"

#include "TqBlockSupply.h"
#include "TqTable.h"

#include <utility>

bool TqPostThread::Queue::Push(const Run& run)
{
    const uint32_t head = Head.load(std::memory_order_relaxed);
    if (head - Tail.load() >= SIZE)
        ToSender.WaitUntil([this, head] { return Failed.load() || head - Tail.load() <= SIZE / 2; });
    if (Failed.load()) return false;
    Slots[head % SIZE] = run;
    Head.store(head + 1);
    // A sleeping receiver waits for half the queue. While it sleeps only
    // this side moves, one run at a time, so the run that makes half rings:
    // ringing on every run after it cost a system call each until the
    // receiver ran.
    if (Waiting() == SIZE / 2) ToReceiver.Ring();
    return true;
}

bool TqPostThread::Queue::Take(Run& run)
{
    const uint32_t tail = Tail.load(std::memory_order_relaxed);
    // the run taken before is done
    Done.store(tail);
    if (Flushing.load()) Idle.Ring();
    if (Failed.load() || Head.load() == tail) return false;
    run = Slots[tail % SIZE];
    Tail.store(tail + 1);
    // as in Push: a sleeping sender waits for half the queue free
    if (Waiting() == SIZE / 2) ToSender.Ring();
    return true;
}

bool TqPostThread::Queue::Pop(Run& run)
{
    for (;;)
    {
        if (Take(run)) return true;
        if (Failed.load() || Closed.load()) return false;
        ToReceiver.WaitUntil(
            [this]
            {
                const uint32_t waiting = Waiting();
                return waiting >= SIZE / 2 || (waiting > 0 && Flushing.load()) || Closed.load() ||
                       Failed.load();
            });
    }
}

bool TqPostThread::Queue::TryPop(Run& run, bool& spare)
{
    if (Take(run)) return true;
    spare = !Flushing.load() && !Closed.load() && !Failed.load();
    return false;
}

void TqPostThread::Queue::WaitDone()
{
    Flushing.store(true);
    // a receiver may wait with fewer runs queued than would wake it
    ToReceiver.Ring();
    const uint32_t head = Head.load(std::memory_order_relaxed);
    Idle.WaitUntil([this, head] { return Done.load() == head || Failed.load(); });
    Flushing.store(false);
}

void TqPostThread::Queue::Close()
{
    Closed.store(true);
    ToReceiver.Ring();
}

void TqPostThread::Queue::Fail()
{
    Failed.store(true);
    ToReceiver.Ring();
    ToSender.Ring();
    Idle.Ring();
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
