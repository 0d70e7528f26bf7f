#include "TqLineWorkers.h"

#include "TqBlockSupply.h"

#include <cstring>

struct TqLineWorkers::Batch
{
    // Room for the lines, each with its terminator; a batch closes when the
    // longest line would no longer fit.
    static constexpr size_t TEXT = 64 * 1024;
    static constexpr size_t LONGEST = LineInput::MAX_LINE + 1;

    std::unique_ptr<char[]> Text{new char[TEXT]};
    std::unique_ptr<TqdProt[]> Images{new TqdProt[BATCH_LINES]};
    TqLineReader::Line Lines[BATCH_LINES];
    TqLineReader::Parsed Results[BATCH_LINES];
    int Count = 0;
    bool Last = false; // the input ends after these lines
    int Failed = -1;   // the line whose parsing threw, -1 for none
    std::exception_ptr Error;
    std::atomic<bool> Done{false};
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
    b.Failed = -1;
    b.Error = nullptr;
    b.Done.store(false, std::memory_order_relaxed);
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
    for (int i = 0; i < b.Count; ++i)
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
            // have thrown it
            b.Error = std::current_exception();
            b.Failed = i;
            return;
        }
    }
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
        b->Done.store(true, std::memory_order_release);
        bool wake = false;
        {
            std::lock_guard<std::mutex> hold(Lock);
            wake = ConsumerWaits;
        }
        if (wake) BatchDone.notify_one();
    }
}

void TqLineWorkers::WaitDone(Batch& b)
{
    if (b.Done.load(std::memory_order_acquire)) return;
    std::unique_lock<std::mutex> hold(Lock);
    ConsumerWaits = true;
    BatchDone.wait(hold, [&b] { return b.Done.load(std::memory_order_acquire); });
    ConsumerWaits = false;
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
        WaitDone(b);
        if (Pos < b.Count)
        {
            const int i = Pos++;
            const TqLineReader::Line& line = b.Lines[i];
            if (i == b.Failed) std::rethrow_exception(b.Error);
            // the worker gave up on the lines after one that threw
            if (b.Failed >= 0 && i > b.Failed)
                return Lines.Account(line, Lines.Parse(line.Text, line.Length, *Rec));
            const TqLineReader::Parsed& parsed = b.Results[i];
            if (parsed.Code == 0) memcpy(static_cast<void*>(Rec), &b.Images[i], sizeof(TqdProt));
            return Lines.Account(line, parsed);
        }
        if (b.Last) Lines.End();
        // every line of b is handed over: it takes the next lines
        Pos = 0;
        ++Consumed;
        Fill(b);
    }
}
