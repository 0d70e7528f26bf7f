#include "TqLineWorkers.h"

#include "TqBlockSupply.h"
#include "TqdRecord.h"

#include <cstdint>
#include <cstring>

struct TqLineWorkers::Batch
{
    // Room for the lines, each with its terminator; a batch closes when the
    // longest line would no longer fit.
    static constexpr size_t TEXT = 128 * 1024;
    static constexpr size_t LONGEST = LineInput::MAX_LINE + 1;

    std::unique_ptr<char[]> Text{new char[TEXT]};
    std::unique_ptr<TqdProt[]> Images{new TqdProt[BATCH_LINES]};
    TqLineReader::Line Lines[BATCH_LINES];
    TqLineReader::Parsed Results[BATCH_LINES];
    int Count = 0;
    bool Last = false; // the input ends after these lines
    // The line whose parsing threw, -1 for none; the loading thread may look
    // while lines before it are handed over. Error is read only at that line.
    std::atomic<int> Failed{-1};
    std::exception_ptr Error;
    // Lines parsed so far: the loading thread hands each over as soon as it
    // is ready, so a slow line (a template that spends its whole step
    // budget) holds up no more than itself, and a cancel comes through.
    std::atomic<int> Ready{0};
};

TqLineWorkers::TqLineWorkers(TqLineReader& lines, int workers, TqBlockSupply* spare)
    : Lines(lines), Spare(spare)
{
    if (workers < 1) workers = 1;
    // enough batches that every worker has the next one at hand while the
    // loading thread hands over the oldest
    const int batches = 2 * workers + 2;
    for (int i = 0; i < batches; ++i)
        Ring.emplace_back(new Batch);
    try
    {
        for (int i = 0; i < workers; ++i)
            Threads.emplace_back([this] { Work(); });
    }
    catch (...)
    {
        Stop();
        throw;
    }
}

TqLineWorkers::~TqLineWorkers()
{
    Stop();
}

void TqLineWorkers::Stop()
{
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
    }
    WorkWaiting.notify_all();
    for (std::thread& t : Threads)
        t.join();
    Threads.clear();
}

void TqLineWorkers::Fill(Batch& b)
{
    b.Count = 0;
    b.Last = false;
    b.Failed.store(-1, std::memory_order_relaxed);
    b.Error = nullptr;
    b.Ready.store(0, std::memory_order_relaxed);
    if (InputEnded) return;
    size_t used = 0;
    TqLineReader::Line line;
    while (b.Count < BATCH_LINES && used + Batch::LONGEST <= Batch::TEXT)
    {
        if (!Lines.NextLine(line))
        {
            b.Last = true;
            InputEnded = true;
            break;
        }
        // the line lives in the reader's buffer only until the next one is cut
        char* text = b.Text.get() + used;
        memcpy(text, line.Text, static_cast<size_t>(line.Length) + 1);
        used += static_cast<size_t>(line.Length) + 1;
        line.Text = text;
        b.Lines[b.Count++] = line;
    }
    {
        std::lock_guard<std::mutex> hold(Lock);
        ++Queued;
    }
    WorkWaiting.notify_one();
}

void TqLineWorkers::Parse(Batch& b)
{
    // once the last line is published the loading thread may refill b: its
    // count is read once, before
    const int count = b.Count;
    for (int i = 0; i < count; ++i)
    {
        if (Stopping.load(std::memory_order_relaxed)) return;
        try
        {
            const TqLineReader::Line& line = b.Lines[i];
            b.Results[i] = Lines.Parse(line.Text, line.Length, b.Images[i]);
        }
        catch (...)
        {
            // handed on when the line's turn comes, as the reader would
            // have thrown it; the loading thread parses the rest itself
            b.Error = std::current_exception();
            b.Failed.store(i, std::memory_order_relaxed);
            Publish(b, count);
            return;
        }
        Publish(b, i + 1);
    }
}

void TqLineWorkers::Publish(Batch& b, int ready)
{
    // Sequentially consistent with ConsumerWaits: either the loading thread
    // sees the lines, or this thread sees it waiting and wakes it. The store
    // is the last touch of b.
    b.Ready.store(ready);
    if (!ConsumerWaits.load()) return;
    {
        std::lock_guard<std::mutex> hold(Lock);
    }
    LineReady.notify_one();
}

void TqLineWorkers::Work()
{
    for (;;)
    {
        Batch* b = nullptr;
        {
            std::unique_lock<std::mutex> hold(Lock);
            if (Spare && !Stopping && Taken == Queued)
            {
                hold.unlock();
                if (Spare->Advance()) continue;
                hold.lock();
            }
            WorkWaiting.wait(hold, [this] { return Stopping || Taken < Queued; });
            if (Stopping) return;
            b = Ring[Taken++ % Ring.size()].get();
        }
        Parse(*b);
    }
}

void TqLineWorkers::WaitReady(Batch& b, int lines)
{
    if (b.Ready.load(std::memory_order_acquire) >= lines) return;
    std::unique_lock<std::mutex> hold(Lock);
    ConsumerWaits.store(true);
    LineReady.wait(hold, [&b, lines] { return b.Ready.load() >= lines; });
    ConsumerWaits.store(false);
}

int TqLineWorkers::ReadRecord()
{
    if (!Started)
    {
        Started = true;
        for (std::unique_ptr<Batch>& b : Ring)
            Fill(*b);
    }
    for (;;)
    {
        Batch& b = *Ring[Consumed % Ring.size()];
        if (Pos < b.Count) WaitReady(b, Pos + 1);
        if (Pos < b.Count)
        {
            const int i = Pos++;
            const TqLineReader::Line& line = b.Lines[i];
            // the line that threw and those after it were published together
            const int failed = b.Failed.load(std::memory_order_relaxed);
            if (i == failed) std::rethrow_exception(b.Error);
            // the worker gave up on the lines after one that threw
            if (failed >= 0 && i > failed)
                return Lines.Account(line, Lines.Parse(line.Text, line.Length, *Rec));
            const TqLineReader::Parsed& parsed = b.Results[i];
            if (parsed.Code == 0)
            {
                // the next slots of the block follow this one: asking for
                // them early hides the fetch behind this copy
                const uintptr_t ahead = reinterpret_cast<uintptr_t>(Rec) + 2 * sizeof(TqdRecord);
                for (size_t at = 0; at < sizeof(TqdProt); at += 64)
                    __builtin_prefetch(reinterpret_cast<const void*>(ahead + at), 1);
                memcpy(static_cast<void*>(Rec), &b.Images[i], sizeof(TqdProt));
            }
            return Lines.Account(line, parsed);
        }
        if (b.Last) Lines.End();
        // every line of b is handed over: it takes the next lines
        Pos = 0;
        ++Consumed;
        Fill(b);
    }
}
