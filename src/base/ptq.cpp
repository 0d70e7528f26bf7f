// The output channels: the channel table, the console channel and the
// trace file with its rollover.
#include "ptq.h"

#include "conprint.h"
#include "str.h"
#include "tq.h"
#include "tqproc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace Halvo
{

namespace
{
constexpr const char* LINE_PREFIX = "TQ>>";
constexpr const char* THREAD_LABEL = "TID";
constexpr uint32_t FILE_SIZE_LIMIT = 0x7fffffff;
} // namespace

PTQ* PTQ::ArrayPtq[PTQ::COUNT] = {};

bool PTQ::Init(const char* path)
{
    End();
    ArrayPtq[ID_STD] = new PTQSTD;
    if (path) NewFile(path, FILE_SIZE_LIMIT, false);
    return true;
}

uint32_t PTQ::NewFile(const char* path, unsigned sizeLimit, bool textMode)
{
    if (ArrayPtq[ID_FILE])
    {
        conpAssert(TRDATA_ASR_VERIFY, __FILE_NAME__, __LINE__, __func__, "ArrayPtq[id]==0");
        abort();
    }
    PTQFILE* file = new PTQFILE(sizeLimit, textMode);
    if (!path || !file->Open(path))
    {
        conpError(__FILE_NAME__, __LINE__, __func__, "PTQFILE %s open failure", path ? path : "");
        delete file;
        return 0;
    }
    ArrayPtq[ID_FILE] = file;
    return file->Mask;
}

void PTQ::OutputLine(uint32_t mask, int length, TqProt* rec)
{
    for (PTQ* channel : ArrayPtq)
    {
        if (channel && (channel->Mask & mask) && rec->Level <= channel->Level) channel->Output(length, rec);
    }
    // While the process is being ended its console lines reach standard error
    // even when no console channel was created.
    if (!ArrayPtq[ID_STD] && (mask & (1u << ID_STD)) && conpEmergency())
    {
        StrBase line(TqProc::AutostrGet(), TqProc::AUTOSTR_MAXLEN);
        Tqprot2DispString(rec, line, THREAD_LABEL, LINE_PREFIX, 0);
        conpOutput(line.Str);
    }
}

void PTQ::End()
{
    for (PTQ*& channel : ArrayPtq)
    {
        delete channel;
        channel = nullptr;
    }
}

void PTQ::FlushAll()
{
    for (PTQ* channel : ArrayPtq)
    {
        if (channel) channel->Flush();
    }
}

void PTQSTD::Output(int, TqProt* rec)
{
    // A ring buffer rather than the stack: a sink may keep the pointer for a
    // while (a queued signal to the debug panel).
    StrBase line(TqProc::AutostrGet(), TqProc::AUTOSTR_MAXLEN);
    const bool critical = Tqprot2DispString(rec, line, THREAD_LABEL, LINE_PREFIX, 0);
    conpOutput(line.Str);
    if (critical) conpOutCritical(line.Str);
}

PTQFILE::~PTQFILE()
{
    // Closed here, while the stream's buffer member is still alive.
    File.Close();
}

bool PTQFILE::Open(const char* path)
{
    return File.Set(path) && Restart();
}

bool PTQFILE::Restart()
{
    Written = 0;
    // A FIFO, socket or device at the trace file's name is the user's: it
    // is neither moved aside nor written to; nor is a file made where a
    // link that names nothing points.
    if (FILEB::LinkTargetError(File.Str) || FILEB::RegularFileError(File.Str, true)) return false;
    // Without a backup the old content would be lost by truncation, so a
    // failed or refused rename (or a first start, with nothing to rename)
    // appends.
    return OpenRegular(!File.Backup());
}

bool PTQFILE::OpenRegular(bool append)
{
    // O_NONBLOCK: a FIFO put at the name since the look above would hold the
    // open until a reader came; the open file's own status refuses it.
    const int fd =
        open(File.Str, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) return false;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* opened = fdopen(fd, append ? "ab" : "wb");
    if (!opened)
    {
        close(fd);
        return false;
    }
    setvbuf(opened, IoBuffer, _IOFBF, sizeof(IoBuffer));
    File.Handle = opened;
    return true;
}

void PTQFILE::Output(int length, TqProt* rec)
{
    if (conpEmergency())
    {
        Write(length, rec);
        return;
    }
    std::lock_guard<std::mutex> hold(Lock);
    Write(length, rec);
}

void PTQFILE::Write(int length, TqProt* rec)
{
    if (!File.Handle || length <= 0 || length > static_cast<int>(TqProt::LEN_MAX)) return;
    size_t bytes;
    if (TextMode)
    {
        char buffer[TqProc::AUTOSTR_SIZE];
        StrBase line(buffer, TqProc::AUTOSTR_MAXLEN);
        Tqprot2DispString(rec, line, THREAD_LABEL, LINE_PREFIX, 0);
        buffer[line.Len] = '\n'; // the buffer has room behind the capacity
        bytes = fwrite(buffer, 1, line.Len + 1, File.Handle);
    }
    else
    {
        bytes = fwrite(rec, 1, static_cast<size_t>(length), File.Handle);
    }
    Written += bytes;
    // A limit of 0 means no limit: rolling over at every record would keep
    // one record on disk. While the process is being ended the file stays
    // open: closing and reopening would free and allocate in a signal handler,
    // and the abort lines belong together in one file.
    if (SizeLimit != 0 && Written >= SizeLimit && !conpEmergency())
    {
        File.Close();
        Restart();
    }
}

void PTQFILE::Flush()
{
    if (conpEmergency())
    {
        if (File.Handle) fflush(File.Handle);
        return;
    }
    std::lock_guard<std::mutex> hold(Lock);
    if (File.Handle) fflush(File.Handle);
}

} // namespace Halvo
