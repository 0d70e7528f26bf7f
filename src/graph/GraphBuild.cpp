/*
 * Turns the rows of a table into one stepped line per thread and a single sorted index over the
 * points of all threads. RowWalk reads the rows in order and appends compact points to one
 * ThreadPoints list per thread, carrying the nesting level from row to row. fillModel then copies
 * each list into the model and frees it, and BuildGraph sorts the index last. A cancel or a failed
 * allocation is passed up as a result, and the model is then cleared rather than left half filled.
 */
#include "GraphBuild.h"

#include "GraphAlloc.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TqTable.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

// The points of one thread while the rows are read. Kind and row share 32
// bits (rows stay below 2^30: a record takes hundreds of bytes), so a point
// costs 16 bytes here, not 32.
class ThreadPoints
{
public:
    ThreadPoints() = default;
    ThreadPoints(const ThreadPoints&) = delete;
    ThreadPoints& operator=(const ThreadPoints&) = delete;
    // The member initialisers run first, so the swap leaves the source an empty list and no array
    // is freed twice.
    ThreadPoints(ThreadPoints&& other) noexcept { *this = std::move(other); }
    ThreadPoints& operator=(ThreadPoints&& other) noexcept
    {
        std::swap(X, other.X);
        std::swap(Y, other.Y);
        std::swap(KindRow, other.KindRow);
        std::swap(Count, other.Count);
        std::swap(Capacity, other.Capacity);
        return *this;
    }
    ~ThreadPoints() { Release(); }

    int32_t Count = 0;

    // false when the lists cannot grow
    bool Append(int64_t x, int32_t y, int32_t kind, int32_t row)
    {
        if (Count == Capacity && !Grow()) return false;
        X[Count] = x;
        Y[Count] = y;
        // The kind takes the top 2 bits, so it must lie in 0 to 3, and the row the low 30: kind 2
        // with row 5 is stored as 0x80000005.
        KindRow[Count] = static_cast<uint32_t>(kind) << 30 | static_cast<uint32_t>(row);
        ++Count;
        return true;
    }
    int64_t XAt(int j) const { return X[j]; }
    int32_t YAt(int j) const { return Y[j]; }
    int32_t KindAt(int j) const { return static_cast<int32_t>(KindRow[j] >> 30); }
    int32_t RowAt(int j) const { return static_cast<int32_t>(KindRow[j] & 0x3FFFFFFFu); }

    void Release()
    {
        graphFree(X);
        graphFree(Y);
        graphFree(KindRow);
        X = nullptr;
        Y = nullptr;
        KindRow = nullptr;
        Count = Capacity = 0;
    }

private:
    int64_t* X = nullptr;
    int32_t* Y = nullptr;
    uint32_t* KindRow = nullptr;
    int32_t Capacity = 0;

    bool Grow()
    {
        // Below this limit, one and a half times the capacity still fits in 32 signed bits.
        // Capacities run 64, 96, 144, 216.
        if (Capacity >= (1 << 30)) return false;
        const int32_t next = Capacity < 64 ? 64 : Capacity + Capacity / 2;
        // Capacity changes only after all three arrays have grown. If a later one fails, the
        // earlier ones are merely longer than needed, and the points already stored stay valid.
        if (!resize(X, next) || !resize(Y, next) || !resize(KindRow, next)) return false;
        Capacity = next;
        return true;
    }
    template <typename T> static bool resize(T*& array, int32_t n)
    {
        T* grown = static_cast<T*>(graphRealloc(array, sizeof(T) * static_cast<size_t>(n)));
        if (!grown) return false;
        array = grown;
        return true;
    }
};

constexpr uint32_t LEAVE_FLAG = 4;
// Keeps every row number within the 30 bits that ThreadPoints has for it.
constexpr int32_t MAX_ROWS = (1 << 30) - 1;

// The walk over the rows (steps 1 to 4 of the building).
class RowWalk
{
public:
    RowWalk(TqTable& table, GraphBuildProgress* progress, GraphBuildResult& result)
        : Table(table), Progress(progress), Result(result), Threads(static_cast<size_t>(table.Tids.Length()))
    {
    }

    std::vector<ThreadPoints>& Points() { return Threads; }

    GraphBuildResult::Outcome Run()
    {
        const int rows = std::min(Table.Size, MAX_ROWS);
        const bool shown = Progress && rows > GraphProgressRows;
        if (shown)
            Progress->Show(QStringLiteral("Creating graph ") + QString::fromUtf8(Table.Title()),
                           QStringLiteral("Abort Create"));
        // Starting above the threshold makes the first row update the progress at once. With
        // 1000000 rows the next update comes at row 10002, and the value stops at 97.
        int skip = rows / 100 + 1;
        int value = 1;
        for (int r = 0; r < rows; ++r)
        {
            if (shown)
            {
                if (skip > rows / 100)
                {
                    skip = 0;
                    if (value < 98)
                    {
                        Progress->SetValue(value++);
                        Progress->ProcessEvents();
                    }
                }
                else
                    ++skip;
                if (Progress->WasCanceled()) return GraphBuildResult::Cancelled;
            }
            if (!Row(r)) return GraphBuildResult::NoMemory;
        }
        return GraphBuildResult::Built;
    }

private:
    TqTable& Table;
    GraphBuildProgress* Progress;
    GraphBuildResult& Result;
    std::vector<ThreadPoints> Threads;
    int PrevThread = -1;
    int64_t PrevTime = 0;
    // Level is the height the current thread's line stands at, and Expected the nesting whose step
    // lands on that height, so Level is Expected + 1 after each row. A row at the expected nesting
    // continues a flat line and needs no extra point.
    int32_t Expected = -1;
    int32_t Level = 0;

    bool Row(int r)
    {
        const TqdRecord& rec = Table[r];
        const TqTid* tid = Table.Tids.Find(rec.Tid);
        // A thread refused by a full thread list has no line to add to.
        if (!tid || tid->Index >= Threads.size())
        {
            ++Result.SkippedRows;
            return true;
        }
        const int i = static_cast<int>(tid->Index);
        const int64_t t = static_cast<int64_t>(rec.Time);
        const int32_t n = static_cast<int32_t>(rec.Int64(FIELD_NEST));
        Result.Earliest = std::min(Result.Earliest, t);
        Result.Latest = std::max(Result.Latest, t);
        Result.MaxNest = std::max(Result.MaxNest, n);
        ThreadPoints& own = Threads[static_cast<size_t>(i)];
        bool ok = true;
        if (i == PrevThread)
        {
            // Holding the old level up to this time makes the change a vertical step instead of a
            // slope. After nesting 0 at time 10, a leave row of nesting 1 at time 20 adds heights
            // 1, 2 and 1 at time 20, and leaves Level 1 and Expected 0.
            if (n != Expected) ok = ok && own.Append(t, Level, GRAPH_HOLD, r);
            ok = ok && own.Append(t, n + 1, GRAPH_STEP, r);
            if (rec.Flags & LEAVE_FLAG)
            {
                ok = ok && own.Append(t, n, GRAPH_HOLD, r);
                Expected = n - 1;
                Level = n;
            }
            else
            {
                Level = n + 1;
                Expected = n;
            }
        }
        else
        {
            // A thread's first row rises from 0. A thread that was seen before resumes with a gap
            // point, so its line is not joined across the time other threads ran.
            if (own.Count == 0)
                ok = own.Append(t, 0, GRAPH_HOLD, r) && own.Append(t, n + 1, GRAPH_STEP, r);
            else
                ok = own.Append(t, n + 1, GRAPH_GAP, r);
            // Extends the previous thread's line to the moment of the switch. This must come
            // before Level is overwritten, as Level still belongs to that thread here.
            if (ok && PrevThread >= 0 && t > PrevTime)
                ok = Threads[static_cast<size_t>(PrevThread)].Append(t, Level, GRAPH_HOLD, r);
            Level = n + 1;
            Expected = n;
        }
        PrevThread = i;
        PrevTime = t;
        return ok;
    }
};

bool breaksLine(int64_t x, int64_t prev)
{
    // Time can run backwards between points, and each direction has its own limit. A difference
    // equal to the limit does not break the line.
    if (x < prev) return prev - x > PrefGlobal::GraphBackDelta;
    return x - prev > PrefGlobal::GraphForwardDelta;
}

// Steps 6 and 7: the elements and the index. false when memory runs out.
bool fillModel(TqTable& table, std::vector<ThreadPoints>& threads, GraphModel& model, int64_t total)
{
    // A row adds up to three points, so the total can pass 32 bits even though the row count
    // cannot.
    if (total > INT32_MAX) return false;
    // An empty table gets a block here too, since graphMalloc does not return null merely for 0
    // bytes, and so it still counts as built.
    model.Sorted =
        static_cast<GraphSortedData*>(graphMalloc(sizeof(GraphSortedData) * static_cast<size_t>(total)));
    if (!model.Sorted) return false;
    model.SortedCount = static_cast<int32_t>(total);
    GraphSortedData* entry = model.Sorted;
    for (size_t i = 0; i < threads.size(); ++i)
    {
        ThreadPoints& points = threads[i];
        const uint64_t tid = table.Tids[static_cast<int>(i)]->TID;
        CGraphElement* e = model.GetElement(tid, true);
        if (!e || e->Allocate(points.Count) < 0) return false;
        e->SetColor(PrefGlobal::GetSelectColor(static_cast<int>(i)));
        for (int j = 0; j < points.Count; ++j)
        {
            // The thread id and j lead from an index entry back to its point in the element once
            // sorting has mixed the threads. The entry also holds the record's address, so it is
            // valid only while the table's records stay where they are.
            const int32_t row = points.RowAt(j);
            *entry++ = GraphSortedData{points.XAt(j), tid, j, row, &table[row]};
            e->X[j] = points.XAt(j);
            // A nesting below -1 would put the point under the base line, so heights are raised to
            // 0.
            e->Y[j] = std::max<int64_t>(points.YAt(j), 0);
            e->Kind[j] = points.KindAt(j);
            e->Row[j] = row;
            if (j > 0 && breaksLine(e->X[j], e->X[j - 1])) e->Kind[j] = GRAPH_GAP;
        }
        // Freeing each list as soon as it is copied keeps the raw points and the finished model
        // from both being held in full.
        points.Release();
    }
    return true;
}

} // namespace

GraphBuildResult BuildGraph(TqTable& table, GraphModel& model, GraphBuildProgress* progress)
{
    GraphBuildResult result;
    QElapsedTimer timer;
    timer.start();
    RowWalk walk(table, progress, result);
    result.Result = walk.Run();
    Halvo::TQ::Trace(tqGui, 0, "Timer 1 %d ", static_cast<int>(timer.nsecsElapsed()));
    timer.restart();
    if (result.SkippedRows > 0)
        Halvo::TQ::Trace(tqGui, 0, "Graph: %d rows of threads beyond the thread list left out",
                         result.SkippedRows);
    std::vector<ThreadPoints>& threads = walk.Points();
    if (result.Result == GraphBuildResult::Built)
    {
        int64_t total = 0;
        for (const ThreadPoints& p : threads)
            total += p.Count;
        Halvo::TQ::Trace(tqGui, 0, "Timer 2 %d ", static_cast<int>(timer.nsecsElapsed()));
        timer.restart();
        if (!fillModel(table, threads, model, total))
            result.Result = GraphBuildResult::NoMemory;
        else
        {
            result.Total = static_cast<int32_t>(total);
            Halvo::TQ::Trace(tqGui, 0, "Timer 3 %d ", static_cast<int>(timer.nsecsElapsed()));
            timer.restart();
            // Until now the entries stand thread after thread, in the order fillModel wrote them.
            std::sort(model.Sorted, model.Sorted + model.SortedCount, struct_sorter);
        }
    }
    // After a cancel or a failure the lists can still hold points, and this frees them before the
    // model is cleared.
    threads.clear();
    if (result.Result != GraphBuildResult::Built) model.Clear();
    if (result.Result == GraphBuildResult::NoMemory)
        ShellMessages::Current().PrintToSystemLog(QStringLiteral("Not enough memory to create graph"));
    if (progress && table.Size > GraphProgressRows) progress->Close();
    Halvo::TQ::Trace(tqGui, 0, "Timer 4 %d ", static_cast<int>(timer.nsecsElapsed()));
    return result;
}
