// The console layer: the sink switch, the standard-error fallback and the
// formatted console lines.
#include "conprint.h"

#include "str.h"
#include "tqproc.h"
#include "trdata.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

namespace
{

std::atomic<Halvo::ConpSink*> Sink{nullptr};
std::atomic<bool> Emergency{false};

// One line to standard error in a single write, so that lines of several
// threads do not interleave. Safe in a signal handler.
void writeStderr(const char* text)
{
    iovec parts[2];
    parts[0].iov_base = const_cast<char*>(text);
    parts[0].iov_len = strlen(text);
    parts[1].iov_base = const_cast<char*>("\n");
    parts[1].iov_len = 1;
    ssize_t written;
    do
        written = writev(STDERR_FILENO, parts, 2);
    while (written < 0 && errno == EINTR);
}

} // namespace

namespace Halvo
{

ConpSink* conpSetSink(ConpSink* sink)
{
    return Sink.exchange(sink);
}

void conpSetEmergency(bool on)
{
    Emergency.store(on);
}

bool conpEmergency()
{
    return Emergency.load();
}

void conpCriticalText(const char* line, StrBase& out)
{
    out.Copy("");
    const char* first = strstr(line, ">>");
    const char* second = first ? strstr(first + 2, ">>") : nullptr;
    if (!second)
    {
        out.Copy(line);
        return;
    }
    const char* start = second + 2;
    if (*start) ++start; // the blank behind ">>"
    const char* bracket = strchr(second, ']');
    for (const char* p = start; *p; ++p)
    {
        if (bracket && p == bracket + 1)
            out += '\n';
        else
            out += *p;
    }
}

} // namespace Halvo

void conpInit(unsigned) {}

void conpOutput(const char* text)
{
    Halvo::ConpSink* sink = Sink.load();
    if (Emergency.load() || !sink)
        writeStderr(text);
    else
        sink->Output(text);
}

void conpOutCritical(const char* text)
{
    Halvo::ConpSink* sink = Sink.load();
    // Without a sink the line is already on standard error through conpOutput.
    if (!Emergency.load() && sink) sink->OutCritical(text);
}

void conpTrace(const char* format, ...)
{
    char* buffer = Halvo::TqProc::AutostrGet();
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, Halvo::TqProc::AUTOSTR_SIZE, format, args);
    va_end(args);
    conpOutput(buffer);
}

void conpError(const char* file, int line, const char* /*function*/, const char* format, ...)
{
    char* buffer = Halvo::TqProc::AutostrGet();
    int used = snprintf(buffer, Halvo::TqProc::AUTOSTR_SIZE, "ERROR [%s:%d] ", file ? file : "", line);
    if (used < 0) used = 0;
    if (static_cast<uint32_t>(used) < Halvo::TqProc::AUTOSTR_SIZE)
    {
        va_list args;
        va_start(args, format);
        vsnprintf(buffer + used, Halvo::TqProc::AUTOSTR_SIZE - static_cast<uint32_t>(used), format, args);
        va_end(args);
    }
    conpOutput(buffer);
}

void conpAssert(int kind, const char* file, int line, const char* /*function*/, const char* expression)
{
    char* buffer = Halvo::TqProc::AutostrGet();
    // The kind picks one of the first two prefixes; anything else counts as a VERIFY.
    const char* prefix = trdataPrefix[kind == 0 ? 0 : 1];
    snprintf(buffer, Halvo::TqProc::AUTOSTR_SIZE, "%s [%s:%d] %s", prefix, file ? file : "", line,
             expression ? expression : "");
    conpOutput(buffer);
}
