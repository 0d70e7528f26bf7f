#include "TqGenerator.h"
#include "GenClasses.h"
#include "GenRng.h"
#include "TqDamage.h"
#include "textio.h"

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

const char* const TqGenScenarios[] = {"mixed", "errors", "threads", nullptr};
const char* const TqGenDamages[] = {"garbage",     "badsync",     "truncated-header", "truncated-area",
                                    "badoffsets",  "nonul",       "longarea",         "hugelen",
                                    "area-lost",   "header-lost", "length-grown",     "length-over-limit",
                                    "length-next", nullptr};
const char* const TqGenDamagePositions[] = {"first", "middle", "last", nullptr};

namespace
{

constexpr uint64_t BASE_TIME = 1711846740000000ull; // 2024-03-31 00:59:00 UTC, an hour before a DST change

const char* const PROCESS_NAMES[] = {"server", "worker", "agent", "indexer", "gateway", "scheduler"};
const char* const THREAD_NAMES[] = {"main", "io", "db-pool", "timer", "net-rx", "net-tx", "render", "log"};
const char* const FILES[] = {"net/socket.cpp", "db/query.cpp", "gui/mainwindow.cpp", "core/scheduler.cpp",
                             "io/file.cpp"};
const char* const FUNCS[] = {"Connect", "SendRequest", "ParseHeader", "ExecQuery",  "FetchRows",
                             "Render",  "OnTimer",     "ReadBlock",   "WriteBlock", "Flush"};
const char* const HOSTS[] = {"build-01", "db.internal", "10.0.0.5"};

// Builds record images and hands them to a sink.
class Builder
{
public:
    TqdProt Rec;
    uint64_t Time = BASE_TIME;
    uint32_t Seq = 0;

    void Start(uint32_t flags, int level, uint64_t pid, uint64_t tid)
    {
        memset(&Rec, 0, sizeof(Rec));
        Rec.Flags = flags;
        Rec.Level = static_cast<int8_t>(level);
        Rec.Time = Time;
        Rec.Pid = pid;
        Rec.Tid = tid;
        Rec.Seq = ++Seq;
        for (const char*& s : Strings)
            s = nullptr;
    }
    void Text(TQFLD slot, const char* s) { Strings[slot] = s; }
    void Finish() { Rec.SetTextValues(Strings, nullptr); }

private:
    const char* Strings[TQFLD_Nums] = {};
};

// The generated file replaces what has its name only once it is whole, and
// only where any save of the program may replace: never a FIFO, a device or
// the target of a dangling link.
class RecordOutput
{
public:
    RecordOutput(const TqGenOptions& o) : Options(o) {}

    bool Open(const char* path)
    {
        File = Replacement.Create(path);
        return File != nullptr;
    }
    const char* OpenError() const { return Replacement.Error().Text(); }

    void Put(const TqdProt& rec)
    {
        unsigned char bytes[sizeof(TqdProt)];
        const int length = TqEncodeRecord(rec, Options.Kind, Options.Swapped, bytes);
        if (Options.Damage.empty())
            fwrite(bytes, 1, static_cast<size_t>(length), File);
        else
            Records.emplace_back(bytes, bytes + length);
    }

    // Applies the damage to the records kept and writes them.
    bool Close(std::string* error);

private:
    const TqGenOptions& Options;
    Halvo::FileReplacement Replacement;
    FILE* File = nullptr;
    TqEncodedRecords Records;

    int HeaderStart() const { return Options.Kind == TqFileKind::Raw ? 0 : TqdProt::LEN_PREFIX; }
    void SetU16(std::vector<unsigned char>& r, int at, uint16_t v) const
    {
        if (Options.Swapped) v = __builtin_bswap16(v);
        memcpy(r.data() + at, &v, 2);
    }
};

bool RecordOutput::Close(std::string* error)
{
    if (!Options.Damage.empty())
    {
        size_t cut = 0;
        if (!TqApplyDamage(Records, Options, &cut, error)) return false;
        for (size_t i = 0; i < Records.size(); ++i)
        {
            std::vector<unsigned char>& r = Records[i];
            const size_t length = i + 1 == Records.size() && cut ? r.size() - cut : r.size();
            fwrite(r.data(), 1, length, File);
        }
    }
    errno = 0;
    const bool flushed = fflush(File) == 0 && !ferror(File);
    File = nullptr;
    const bool ok = Replacement.Commit(flushed);
    if (!ok) *error = std::string("write error: ") + Replacement.Error().Text();
    return ok;
}

struct ThreadState
{
    uint64_t Pid;
    uint64_t Tid;
    const char* Name;
    const char* Process;
    std::vector<int> Stack;
    bool Announced = false;
};

char Scratch[16][400];
int ScratchNext = 0;

char* scratch()
{
    return Scratch[ScratchNext++ % 16];
}

void mixed(const TqGenOptions& o, RecordOutput& out)
{
    GenRng rng(o.Seed);
    Builder b;
    const int processes = o.Processes < 1 ? 1 : o.Processes;
    const int threads = o.Threads < processes ? processes : o.Threads;
    std::vector<ThreadState> ts(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i)
    {
        ThreadState& t = ts[static_cast<size_t>(i)];
        const int p = i % processes;
        t.Pid = 4000 + 7 * static_cast<uint64_t>(p);
        t.Tid = t.Pid * 10 + static_cast<uint64_t>(i / processes);
        t.Process = PROCESS_NAMES[p % 6];
        t.Name = THREAD_NAMES[(i / processes) % 8];
    }
    int64_t written = 0;
    auto put = [&]
    {
        b.Finish();
        out.Put(b.Rec);
        ++written;
    };
    // a version record first, as the trace client writes one at start-up
    if (o.Records > 0)
    {
        b.Start(0x20, 1, ts[0].Pid, ts[0].Tid);
        b.Text(TQFLD_TQNAME, "SYS");
        b.Text(TQFLD_TEXT, "Version: 2.1.4002 alpha");
        put();
    }
    while (written < o.Records)
    {
        b.Time += 1 + static_cast<uint64_t>(rng.Below(400));
        ThreadState& t = ts[static_cast<size_t>(rng.Below(threads))];
        if (!t.Announced)
        {
            // name the process and the thread in list records, which later
            // records without names are matched against
            t.Announced = true;
            char* text = scratch();
            snprintf(text, 400, "Process: %s, pid=%llu", t.Process, static_cast<unsigned long long>(t.Pid));
            b.Start(0x400, 1, t.Pid, t.Tid);
            b.Text(TQFLD_TQNAME, "SYS");
            b.Text(TQFLD_TEXT, text);
            put();
            if (written >= o.Records) break;
            text = scratch();
            snprintf(text, 400, "Thread: %s-%llu, tid=0x%llx", t.Name,
                     static_cast<unsigned long long>(t.Tid % 10), static_cast<unsigned long long>(t.Tid));
            b.Start(0x1000, 1, t.Pid, t.Tid);
            b.Text(TQFLD_TQNAME, "SYS");
            b.Text(TQFLD_TEXT, text);
            put();
            continue;
        }
        const int action = rng.Below(100);
        const char* cls = CLASSES[rng.Below(static_cast<int>(std::size(CLASSES)))];
        const char* file = FILES[rng.Below(5)];
        if (action < 25 && static_cast<int>(t.Stack.size()) < o.MaxDepth)
        {
            const int f = rng.Below(10);
            t.Stack.push_back(f);
            b.Start(0x2, 2, t.Pid, t.Tid);
            b.Text(TQFLD_FUNC, FUNCS[f]);
        }
        else if (action < 50 && !t.Stack.empty())
        {
            b.Start(0x4, 2, t.Pid, t.Tid);
            b.Text(TQFLD_FUNC, FUNCS[t.Stack.back()]);
            t.Stack.pop_back();
        }
        else
        {
            const int level = rng.Below(10) == 0 ? -1 : rng.Below(4);
            b.Start(0, level, t.Pid, t.Tid);
            char* text = scratch();
            switch (rng.Below(6))
            {
                case 0:
                    snprintf(text, 400, "connected to 10.0.%d.%d:%d in %d ms", rng.Below(4), rng.Below(250),
                             8000 + rng.Below(100), rng.Below(900));
                    break;
                case 1:
                    snprintf(text, 400, "SELECT id, name FROM users WHERE id = %d -> %d rows",
                             rng.Below(100000), rng.Below(20));
                    break;
                case 2:
                    snprintf(text, 400, "saved C:\\temp\\report-%d.csv", rng.Below(1000));
                    break;
                case 3:
                    snprintf(text, 400, "response:\n  status\t%d\n  bytes\t%d", 200 + rng.Below(4),
                             rng.Below(65536));
                    break;
                case 4:
                    snprintf(text, 400, "queue depth %d, %d waiting", rng.Below(64), rng.Below(8));
                    break;
                default:
                    snprintf(text, 400, "timer %d fired after %d.%03d s", rng.Below(16), rng.Below(10),
                             rng.Below(1000));
                    break;
            }
            b.Text(TQFLD_TEXT, text);
            b.Rec.Line = static_cast<uint32_t>(10 + rng.Below(2000));
            b.Rec.TqKey = 0x7f0000000000ull + static_cast<uint64_t>(rng.Below(1 << 20)) * 16;
            if (rng.Below(3) == 0) b.Text(TQFLD_HOST, HOSTS[rng.Below(3)]);
            if (rng.Below(5) == 0) b.Text(TQFLD_STR1, "extra");
        }
        b.Text(TQFLD_TQNAME, cls);
        b.Text(TQFLD_FILE, file);
        // about one record in four carries its own process and thread names
        if (rng.Below(4) == 0)
        {
            b.Text(TQFLD_PNAME, t.Process);
            char* name = scratch();
            snprintf(name, 400, "%s-%llu", t.Name, static_cast<unsigned long long>(t.Tid % 10));
            b.Text(TQFLD_TNAME, name);
        }
        put();
    }
}

// Every record error code, and calls nested deeper than the call stack.
void errors(const TqGenOptions&, RecordOutput& out)
{
    Builder b;
    auto rec = [&](uint32_t flags, uint64_t tid, const char* func, const char* text, int64_t dt)
    {
        b.Time = static_cast<uint64_t>(static_cast<int64_t>(b.Time) + dt);
        b.Start(flags, flags ? 2 : 1, 4000, tid);
        b.Text(TQFLD_TQNAME, "TEST");
        b.Text(TQFLD_FUNC, func);
        b.Text(TQFLD_TEXT, text);
        if (tid == 40001) b.Text(TQFLD_TNAME, "main");
        b.Finish();
        out.Put(b.Rec);
    };
    rec(0, 40001, nullptr, "start", 0);
    rec(0x2, 40001, "Open", nullptr, 100);               // 0, NEST 1
    rec(0x2, 40001, "Read", nullptr, 250);               // 0, NEST 2
    rec(0x4, 40001, "Read", nullptr, 1500);              // 0, ETIME 1500
    rec(0x4, 40001, "Open", nullptr, 10000000);          // 0, ETIME 10.0015 s
    rec(0x4, 40001, "Close", nullptr, 10);               // 3 FuncLeaveUnexpected
    rec(0x2, 40001, "Write", nullptr, 10);               // 0
    rec(0x4, 40001, "Flush", nullptr, 10);               // 4 FuncLeaveNameIncorrect
    rec(0, 40001, nullptr, "clock stepped back", -5000); // 5 TidTimeRollback
    rec(0x2, 40001, "Seek", nullptr, 10);
    rec(0x4, 40001, "Tell", nullptr, -3); // 4 and a rollback: 5
    rec(0, 40002, nullptr, "deep recursion follows", 10);
    for (int i = 0; i < 55; ++i)
        rec(0x2, 40002, "Recurse", nullptr, 7); // 51..55: 2 FuncStackOverflown
    for (int i = 0; i < 55; ++i)
        rec(0x4, 40002, "Recurse", nullptr, 7); // 0 all along
    rec(0x2, 40002, "After", nullptr, 7);       // NEST 1 again
    rec(0x4, 40002, "After", nullptr, 7);
    rec(0, 40001, nullptr, "tab\there, line\nbreak, back\\slash", 10);
}

// More threads than a table keeps: the extra thread's records are refused.
void threads(const TqGenOptions&, RecordOutput& out)
{
    Builder b;
    char name[32];
    for (int i = 0; i < 1025; ++i)
    {
        b.Time += 3;
        b.Start(0, 1, 5000 + static_cast<uint64_t>(i / 512), 100000 + static_cast<uint64_t>(i));
        snprintf(name, sizeof(name), "T%d", i + 1);
        b.Text(TQFLD_TNAME, name);
        b.Text(TQFLD_TQNAME, i % 2 ? "ODD" : "EVEN");
        b.Text(TQFLD_TEXT, "hello");
        b.Finish();
        out.Put(b.Rec);
    }
    const uint64_t extra = 100000 + 1024;
    const uint32_t flags[] = {0x2, 0x2, 0x4, 0x4, 0};
    const char* funcs[] = {"Outer", "Inner", "Inner", "Outer", nullptr};
    for (int i = 0; i < 5; ++i)
    {
        b.Time += 3;
        b.Start(flags[i], 2, 5002, extra);
        b.Text(TQFLD_TQNAME, "EXTRA");
        b.Text(TQFLD_FUNC, funcs[i]);
        b.Text(TQFLD_TEXT, funcs[i] ? nullptr : "after");
        b.Finish();
        out.Put(b.Rec);
    }
    // a known thread calls too, so that its functions table has rows
    const uint32_t f2[] = {0x2, 0x2, 0x4, 0x2, 0x4, 0x4};
    const char* n2[] = {"A", "B", "B", "B", "B", "A"};
    for (int i = 0; i < 6; ++i)
    {
        b.Time += 3;
        b.Start(f2[i], 2, 5000, 100000);
        b.Text(TQFLD_TQNAME, "EVEN");
        b.Text(TQFLD_FUNC, n2[i]);
        b.Finish();
        out.Put(b.Rec);
    }
}

} // namespace

bool TqGenerate(const char* path, const TqGenOptions& options, std::string* error)
{
    std::string ignored;
    if (!error) error = &ignored;
    RecordOutput out(options);
    if (!out.Open(path))
    {
        *error = std::string("cannot create ") + path + ": " + out.OpenError();
        return false;
    }
    if (options.Scenario == "mixed")
        mixed(options, out);
    else if (options.Scenario == "errors")
        errors(options, out);
    else if (options.Scenario == "threads")
        threads(options, out);
    else
    {
        *error = "unknown scenario: " + options.Scenario;
        return false;
    }
    return out.Close(error);
}
