#include "TqLineWorkers.h"

#include "TqBlockSupply.h"
#include "TqdRecord.h"

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <climits>

struct TqLineWorkers::Batch
{
    // Room for the lines, each with its terminator; a batch closes when the
    // longest line would no longer fit.
    static constexpr size_t TEXT = 256 * 1024;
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
    // budget) holds up no more than itself, and a cancel comes through. On
    // a cache line of its own, away from what the loading thread reads per
    // line.
    alignas(64) std::atomic<int> Ready{0};
    // The lines the loading thread sleeps for, if it sleeps for lines of this
    // batch: a worker wakes it for no fewer, since waking it for every line
    // cost more than the line.
    std::atomic<int> Awaited{INT_MAX};
};

TqLineWorkers::TqLineWorkers(TqLineReader& lines, int workers, TqBlockSupply* spare)
    : Lines(lines), Spare(spare)
{
    if (workers < 1) workers = 1;
    // Enough batches that, once a batch for every worker is free and they
    // are woken, the loading thread has more batches at hand than they take
    // to wake and parse one each.
    const int batches = 2 * workers + 4;
    Workers = static_cast<size_t>(workers);
    for (int i = 0; i < batches; ++i)
        Ring.emplace_back(new Batch);
    if (Spare) Spare->SetBell(&Room);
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
    Stopping.store(true);
    Room.Ring(true);
    for (std::thread& t : Threads)
        t.join();
    Threads.clear();
    if (Spare) Spare->SetBell(nullptr);
}

bool TqLineWorkers::Cut(Batch& b)
{
    b.Count = 0;
    b.Last = false;
    b.Failed.store(-1, std::memory_order_relaxed);
    b.Error = nullptr;
    b.Ready.store(0, std::memory_order_relaxed);
    b.Awaited.store(INT_MAX, std::memory_order_relaxed);
    size_t used = 0;
    TqLineReader::Line line;
    while (b.Count < BATCH_LINES && used + Batch::LONGEST <= Batch::TEXT)
    {
        if (!Lines.NextLine(line))
        {
            b.Last = true;
            return false;
        }
        // the line lives in the reader's buffer only until the next one is cut
        char* text = b.Text.get() + used;
        memcpy(text, line.Text, static_cast<size_t>(line.Length) + 1);
        used += static_cast<size_t>(line.Length) + 1;
        line.Text = text;
        b.Lines[b.Count++] = line;
    }
    return true;
}

bool TqLineWorkers::MayCut() const
{
    return !Input.load() && (InputEnded.load() || Filled.load() - Consumed.load() + Workers <= Ring.size());
}

TqLineWorkers::Batch* TqLineWorkers::Fill()
{
    if (Input.exchange(true, std::memory_order_acquire)) return nullptr;
    Batch* b = nullptr;
    const size_t next = Filled.load(std::memory_order_relaxed);
    if (!InputEnded.load(std::memory_order_relaxed) && next - Consumed.load() < Ring.size())
    {
        b = Ring[next % Ring.size()].get();
        if (!Cut(*b)) InputEnded.store(true);
        // Sequentially consistent with the loading thread's wait: either it
        // sees the batch, or this thread sees it waiting and wakes it.
        Filled.store(next + 1);
        Ready.Ring();
    }
    const bool ended = InputEnded.load();
    Input.store(false);
    // a worker that found the input held may cut the next batch, or end
    if (b || ended) Room.Ring();
    return b;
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
            b.Results[i] = Lines.Parse(line, b.Images[i]);
        }
        catch (...)
        {
            // handed on when the line's turn comes, as the reader would
            // have thrown it; the loading thread parses the rest itself
            b.Error = std::current_exception();
            b.Failed.store(i, std::memory_order_relaxed);
            Publish(b, count, true);
            return;
        }
        Publish(b, i + 1, b.Results[i].Code != 0);
    }
}

void TqLineWorkers::Publish(Batch& b, int ready, bool wake)
{
    // Sequentially consistent with the loading thread's wait. The stores are
    // the last touch of b.
    b.Ready.store(ready);
    // lines come one at a time: only the awaited one rings, not every line
    // after it until the loading thread runs
    if (wake || ready == b.Awaited.load() || ready == b.Count) Ready.Ring();
}

void TqLineWorkers::Work()
{
    while (!Stopping.load(std::memory_order_relaxed))
    {
        if (Batch* b = Fill())
        {
            Parse(*b);
            continue;
        }
        if (Spare && Spare->Advance()) continue;
        if (InputEnded.load() && !Input.load()) break;
        Room.WaitUntil([this] { return Stopping.load() || HasWork(); });
    }
}

bool TqLineWorkers::HasWork() const
{
    return MayCut() || (Spare && Spare->HasStep());
}

void TqLineWorkers::WaitReady(Batch& b, int lines)
{
    // the lines known to be ready are taken without a look at the count the
    // worker writes for every line
    if (lines <= KnownReady) return;
    const size_t consumed = Consumed.load(std::memory_order_relaxed);
    if (Filled.load() <= consumed)
    {
        // a worker may wait for room that this thread made without waking
        // it: the loading thread wakes workers only when a batch for each
        // is free
        Room.Ring(true);
        Ready.WaitUntil([this, consumed] { return Filled.load() > consumed; });
    }
    KnownReady = b.Ready.load();
    if (KnownReady >= lines) return;
    Room.Ring(true);
    // Woken for a line at a time, this thread would take turns with the
    // workers line by line; a bad line wakes it anyway.
    constexpr int AHEAD = 128;
    b.Awaited.store(std::min(b.Count, lines + AHEAD));
    Ready.WaitUntil([&b, lines] { return b.Ready.load() >= lines; });
    KnownReady = b.Ready.load();
}

int TqLineWorkers::ReadRecord()
{
    for (;;)
    {
        Batch& b = *Ring[Consumed.load(std::memory_order_relaxed) % Ring.size()];
        WaitReady(b, 0);
        if (Pos < b.Count)
        {
            WaitReady(b, Pos + 1);
            const int i = Pos++;
            const TqLineReader::Line& line = b.Lines[i];
            // the line that threw and those after it were published together
            const int failed = b.Failed.load(std::memory_order_relaxed);
            if (i == failed) std::rethrow_exception(b.Error);
            // the worker gave up on the lines after one that threw
            if (failed >= 0 && i > failed) return Lines.Account(line, Lines.Parse(line, *Rec), *Rec);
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
            return Lines.Account(line, parsed, *Rec);
        }
        if (b.Last) Lines.End();
        // every line of b is handed over: its slot is free for the next lines
        Pos = 0;
        KnownReady = -1;
        Consumed.fetch_add(1);
        // every sleeper at once: they went to sleep on a full ring, and a
        // wake-up costs this thread more than a batch
        if (MayCut()) Room.Ring(true);
    }
}
