#include "ImportGenerator.h"
#include "GenClasses.h"
#include "GenRng.h"

#include "ImportFormat.h"
#include "file.h"
#include "inifile.h"
#include "str.h"
#include "textio.h"

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>

const char TQGEN_CSV_FORMAT[] = "GenCsv";

const char TQGEN_TEXT_USAGE[] =
    "       tqgen --csv FORMATFILE [--lines N] [--seed N] [--damage bad] OUTPUT\n"
    "       tqgen --syslog [--iso] [--classic] [--lines N] [--seed N] [--damage garbage] OUTPUT\n"
    "  --csv F      a CSV file, its import format \"GenCsv\" written into F\n"
    "  --syslog     a syslog-style log read by the predefined format \"SysLog\"\n"
    "  --iso        dates with the year (2026-01-05 09:26:46) instead of Jan  5\n"
    "  --classic    classic syslog lines: host program[pid]: text\n";

namespace
{

const char* const SYSLOG_HOSTS[] = {"alpha", "bravo", "charlie", "delta", "echo"};
const char* const FACILITIES[] = {"kern", "daemon", "auth", "user", "local0", "cron"};
const char* const SEVERITIES[] = {"info", "info", "info", "notice", "debug", "warning", "err", "crit"};
const char* const PROGRAMS[] = {"kernel", "sshd", "systemd", "cron", "nginx", "postfix"};
const char* const WORDS[] = {"connection", "accepted", "closed",  "timeout", "request", "queue",
                             "session",    "opened",   "refused", "disk",    "cache",   "flushed"};
const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <size_t N> const char* pick(GenRng& rng, const char* const (&names)[N])
{
    return names[rng.Below(static_cast<int>(N))];
}

// A buffered output file that reports its first failure. It replaces what
// has its name only once it is whole, and only where any save of the program
// may replace: never a FIFO, a device or the target of a dangling link.
class TextOutput
{
public:
    bool Open(const char* path, std::string* error)
    {
        File = Replacement.Create(path);
        if (!File && error) *error = std::string("cannot create ") + path + ": " + Replacement.Error().Text();
        return File != nullptr;
    }
    // one writer per file: the stream lock would cost more than the copy
    void Put(const char* text, size_t n)
    {
        if (!Ok) return;
        Ok = fwrite_unlocked(text, 1, n, File) == n;
        if (!Ok) Reason = errno;
    }
    void Put(const char* text) { Put(text, strlen(text)); }
    void PutNumber(uint64_t v)
    {
        char digits[24];
        Put(digits, static_cast<size_t>(Halvo::StrBase::u64tostr(v, digits)));
    }
    // Whether everything so far reached the file, before anything else is
    // written on the strength of it; the first failure in error.
    bool Whole(std::string* error)
    {
        if (Ok && fflush(File) != 0)
        {
            Ok = false;
            Reason = errno;
        }
        if (!Ok && error) *error = std::string("write error: ") + strerror(Reason);
        return Ok;
    }
    bool Close(std::string* error)
    {
        File = nullptr;
        errno = Reason;
        const bool closed = Replacement.Commit(Ok);
        if (!closed && error)
            *error = std::string("write error: ") + (Ok ? Replacement.Error().Text() : strerror(Reason));
        return closed;
    }

private:
    Halvo::FileReplacement Replacement;
    FILE* File = nullptr;
    bool Ok = true;
    int Reason = 0; // the system's error number of the first failed write
};

void putWords(TextOutput& out, GenRng& rng, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (i) out.Put(" ");
        out.Put(pick(rng, WORDS));
        if (rng.Below(4) == 0)
        {
            out.Put(" ");
            out.PutNumber(static_cast<uint64_t>(rng.Below(100000)));
        }
    }
}

// One good CSV line: TIME,PID,TID,LEVEL,TQNAME,TEXT,NUM1.
void putCsvLine(TextOutput& out, GenRng& rng, uint64_t time)
{
    out.PutNumber(time);
    out.Put(",");
    out.PutNumber(1000 + static_cast<uint64_t>(rng.Below(4)));
    out.Put(",");
    out.PutNumber(2000 + static_cast<uint64_t>(rng.Below(16)));
    out.Put(",");
    // levels are unsigned in a CSV file: 255 is an error (-1)
    static const int LEVELS[] = {1, 2, 2, 2, 3, 0, 255};
    out.PutNumber(static_cast<uint64_t>(LEVELS[rng.Below(7)]));
    out.Put(",");
    out.Put(pick(rng, CLASSES));
    out.Put(",");
    putWords(out, rng, 3 + rng.Below(6));
    out.Put(",");
    out.PutNumber(static_cast<uint64_t>(rng.Below(1000)));
    out.Put("\n");
}

// A damaged CSV line of the kind k.
void putBadCsvLine(TextOutput& out, GenRng& rng, int k, uint64_t time)
{
    switch (k)
    {
        case 0: // empty line
            out.Put("\n");
            break;
        case 1: // too few columns
            out.PutNumber(time);
            out.Put(",1001\n");
            break;
        case 2: // a bad number
            out.PutNumber(time);
            out.Put(",10x1,2001,2,NET,bad pid,1\n");
            break;
        case 3: // a negative number
            out.PutNumber(time);
            out.Put(",1001,2001,-1,NET,negative level,1\n");
            break;
        case 4: // a quote left open (no quoting: the text keeps it)
            out.PutNumber(time);
            out.Put(",1001,2001,2,NET,\"open quote text,5\n");
            break;
        case 5: // too many columns (the rest is ignored)
            out.PutNumber(time);
            out.Put(",1001,2001,2,NET,extra columns,7,8,9\n");
            break;
        default: // an over-long line: its text is cut, the line is one record
        {
            out.PutNumber(time);
            out.Put(",1001,2001,2,NET,");
            for (int i = 0; i < 400; ++i)
                out.Put("long-text ");
            out.Put(",3\n");
            (void)rng;
            break;
        }
    }
}

void putTime(TextOutput& out, uint64_t seconds, bool iso)
{
    // seconds counted from January 1st, 00:00
    const uint64_t day = seconds / 86400 % 365;
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    uint64_t d = day;
    while (d >= static_cast<uint64_t>(DAYS[month]))
        d -= static_cast<uint64_t>(DAYS[month++]);
    const uint64_t ofDay = seconds % 86400;
    char text[32];
    if (iso)
        snprintf(text, sizeof(text), "2026-%02d-%02d %02d:%02d:%02d", month + 1, static_cast<int>(d + 1),
                 static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60),
                 static_cast<int>(ofDay % 60));
    else
        snprintf(text, sizeof(text), "%s %2d %02d:%02d:%02d", MONTHS[month], static_cast<int>(d + 1),
                 static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60),
                 static_cast<int>(ofDay % 60));
    out.Put(text);
}

void putSyslogLine(TextOutput& out, GenRng& rng, uint64_t seconds, bool iso, const char* end,
                   bool classic = false)
{
    putTime(out, seconds, iso);
    out.Put(" ");
    out.Put(pick(rng, SYSLOG_HOSTS));
    out.Put(" ");
    if (!classic)
    {
        out.Put(pick(rng, FACILITIES));
        out.Put(".");
        out.Put(pick(rng, SEVERITIES));
        out.Put(" ");
    }
    out.Put(pick(rng, PROGRAMS));
    if (classic)
    {
        out.Put("[");
        out.PutNumber(100 + static_cast<uint64_t>(rng.Below(30000)));
        out.Put("]");
        // a severity word in the text, where other viewers look for it
        out.Put(": ");
        out.Put(pick(rng, SEVERITIES));
    }
    out.Put(": ");
    putWords(out, rng, 4 + rng.Below(8));
    out.Put(end);
}

void putGarbageLine(TextOutput& out, GenRng& rng, int k, uint64_t seconds, bool iso)
{
    switch (k)
    {
        case 0: // a plain line that no template matches
            out.Put("-- MARK --\n");
            break;
        case 1: // binary garbage: NUL, CR and bytes above 127
        {
            char bytes[64];
            for (char& b : bytes)
            {
                b = static_cast<char>(rng.Below(256));
                if (b == '\n') b = 0;
            }
            out.Put(bytes, sizeof(bytes));
            out.Put("\n");
            break;
        }
        case 2: // CR LF line end
            putSyslogLine(out, rng, seconds, iso, "\r\n");
            break;
        default: // a line of one megabyte
            putTime(out, seconds, iso);
            out.Put(" alpha daemon.err huge: ");
            for (int i = 0; i < 1024 * 1024 / 8; ++i)
                out.Put("x-x-x-x ");
            out.Put("\n");
            break;
    }
}

bool writeCsvFormat(const char* formatPath, std::string* error)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    ImportFormatData f;
    f.Name = TQGEN_CSV_FORMAT;
    f.Extension = "csv";
    f.Delimiter = ",";
    f.Mode = 0;
    f.Visual = 2;
    f.Fields = {{"TIME", 0, ""},   {"PID", 1, ""},  {"TID", 2, ""}, {"LEVEL", 3, ""},
                {"TQNAME", 4, ""}, {"TEXT", 5, ""}, {"NUM1", 6, ""}};
    list.push_back(f);
    Halvo::IniFile ini;
    ini.Construct(formatPath, nullptr, nullptr, false);
    if (SaveImportFile(ini, list)) return true;
    if (error) *error = std::string("cannot write ") + formatPath + ": " + ini.Error().Text();
    ini.Modified = 0; // not tried again as the model goes
    return false;
}

// Whether every target may be written: each is asked the one rule of every
// save before any is written, so that a refused one leaves the others as
// they were. The first refusal, with its reason, in error.
bool mayReplaceAll(std::initializer_list<const char*> targets, std::string* error)
{
    for (const char* target : targets)
    {
        if (const Halvo::FileError refused = Halvo::FILEB::ReplaceError(target))
        {
            if (error) *error = std::string("cannot create ") + target + ": " + refused.Text();
            return false;
        }
    }
    return true;
}

// Whether two names are one file: the same text, or the same file already
// there under both.
bool oneFile(const char* first, const char* second)
{
    if (!strcmp(first, second)) return true;
    return Halvo::FileIdentity::OfPath(first) == Halvo::FileIdentity::OfPath(second);
}

} // namespace

bool TqGenNumberArg(const char* text, int64_t& out)
{
    char* end = nullptr;
    const long long v = strtoll(text, &end, 10);
    if (!*text || *end || v < 0) return false;
    out = v;
    return true;
}

bool TqGenerateCsv(const char* path, const char* formatPath, const TqGenTextOptions& o, std::string* error)
{
    if (!mayReplaceAll({formatPath, path}, error)) return false;
    if (oneFile(formatPath, path))
    {
        // the CSV file would take the place of the format file written before it
        if (error) *error = std::string("the format file and the output are one file: ") + path;
        return false;
    }
    TextOutput out;
    if (!out.Open(path, error)) return false;
    GenRng rng(o.Seed);
    const bool bad = o.Damage == "bad";
    uint64_t time = 1767225600000000ull; // 2026-01-01 00:00:00 UTC
    if (bad) out.Put("TIME,PID,TID,LEVEL,TQNAME,TEXT,NUM1\n");
    int kind = 0;
    for (int64_t i = 0; i < o.Lines; ++i)
    {
        time += static_cast<uint64_t>(rng.Below(5000));
        if (bad && i % 11 == 7)
            putBadCsvLine(out, rng, kind++ % 7, time);
        else
            putCsvLine(out, rng, time);
    }
    // The format file goes in once the CSV file is whole, and the CSV file
    // takes its name last: a failure on the way leaves both names as they
    // were (the unfinished CSV file goes with the TextOutput).
    if (!out.Whole(error) || !writeCsvFormat(formatPath, error)) return false;
    return out.Close(error);
}

bool TqGenerateSyslog(const char* path, const TqGenTextOptions& o, std::string* error)
{
    TextOutput out;
    if (!out.Open(path, error)) return false;
    GenRng rng(o.Seed);
    const bool garbage = o.Damage == "garbage";
    uint64_t seconds = 4 * 86400 + 9 * 3600; // January 5th, 09:00
    int kind = 0;
    for (int64_t i = 0; i < o.Lines; ++i)
    {
        // about 100,000 lines a day
        if (rng.Below(2) == 0) ++seconds;
        const bool last = i + 1 == o.Lines;
        if (garbage && i % 17 == 5)
            putGarbageLine(out, rng, kind++ % 4, seconds, o.IsoDates);
        else
            putSyslogLine(out, rng, seconds, o.IsoDates, garbage && last ? "" : "\n", o.Classic);
    }
    return out.Close(error);
}

bool TqGenTextCommand(int argc, char** argv, int* status)
{
    const char* formatPath = nullptr;
    bool syslog = false;
    for (int i = 1; i < argc; ++i)
    {
        if (!strcmp(argv[i], "--syslog")) syslog = true;
        if (!strcmp(argv[i], "--csv") && i + 1 < argc) formatPath = argv[i + 1];
    }
    if (!syslog && !formatPath) return false;
    TqGenTextOptions o;
    const char* path = nullptr;
    *status = 2;
    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        int64_t v = 0;
        if (!strcmp(a, "--syslog"))
            continue;
        else if (!strcmp(a, "--csv") && i + 1 < argc)
            ++i;
        else if (!strcmp(a, "--iso"))
            o.IsoDates = true;
        else if (!strcmp(a, "--classic"))
            o.Classic = true;
        else if (!strcmp(a, "--damage") && i + 1 < argc)
            o.Damage = argv[++i];
        else if ((!strcmp(a, "--lines") || !strcmp(a, "--records")) && i + 1 < argc &&
                 TqGenNumberArg(argv[i + 1], v))
            o.Lines = v, ++i;
        else if (!strcmp(a, "--seed") && i + 1 < argc && TqGenNumberArg(argv[i + 1], v))
            o.Seed = static_cast<uint64_t>(v), ++i;
        else if (a[0] != '-' && !path)
            path = a;
        else
        {
            fputs(TQGEN_TEXT_USAGE, stderr);
            return true;
        }
    }
    const bool damageKnown = o.Damage.empty() || o.Damage == (syslog ? "garbage" : "bad");
    if (!path || !damageKnown)
    {
        fputs(TQGEN_TEXT_USAGE, stderr);
        return true;
    }
    std::string error;
    const bool ok = syslog ? TqGenerateSyslog(path, o, &error) : TqGenerateCsv(path, formatPath, o, &error);
    if (!ok) fprintf(stderr, "tqgen: %s\n", error.c_str());
    *status = ok ? 0 : 1;
    return true;
}
