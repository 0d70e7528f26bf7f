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

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

namespace
{
std::atomic<PTQFILE::Reporter> installedReporter{nullptr};

// A link that names something gives the system no reason of its own to
// refuse it: this one is the channel's.
constexpr const char* A_LINK = "Is a symbolic link";

std::string notWritten(const char* path, const char* reason)
{
    return std::string("Cannot write the trace file ") + path + ": " + reason +
           "; this run writes no trace file";
}

std::string notRolledOver(const char* path, const std::string& backup, const char* reason, bool atStart)
{
    return std::string("The trace file ") + path + " is not rolled over: " + backup + ": " + reason +
           (atStart ? "; this run adds to it"
                    : "; this run adds to it and no longer holds it to its size limit");
}

std::string stopped(const char* path, const char* reason)
{
    return std::string("Tracing stopped: ") + path + ": " + reason +
           "; this run writes no more to the trace file";
}

// What is at one of the trace file's names. Only a file that any save of
// the program may replace (FILEB::ReplaceError) is moved or written: a
// FIFO, device, socket, directory or a file the user may not write is left,
// for the rule's reason. A link is left too, whatever it names, so that no
// file behind it is ever replaced or filled with records.
struct NameLook
{
    enum
    {
        Free,
        File,
        Left
    } What;
    const char* Reason; // for Left
};

NameLook lookAt(const char* path)
{
    struct stat status;
    if (lstat(path, &status) != 0)
    {
        if (errno == ENOENT) return {NameLook::Free, nullptr};
        return {NameLook::Left, FileError::System(errno).Text()};
    }
    if (S_ISLNK(status.st_mode))
        return {NameLook::Left, stat(path, &status) == 0 ? A_LINK : FileError::System(errno).Text()};
    if (const FileError refused = FILEB::ReplaceError(path)) return {NameLook::Left, refused.Text()};
    return {NameLook::File, nullptr};
}

// Outside the channel's lock: the reporter's line may itself be traced.
void report(const std::vector<std::string>& lines)
{
    const PTQFILE::Reporter reporter = installedReporter;
    if (!reporter) return;
    for (const std::string& line : lines)
        reporter(line.c_str());
}

// Renames the file to its backup's name, replacing an older backup (rename
// keeps the older one whole when it fails). Null, or why the file stays.
const char* moveAside(const char* path, const char* backup)
{
    const NameLook look = lookAt(backup);
    if (look.What == NameLook::Left) return look.Reason;
    return rename(path, backup) == 0 ? nullptr : FileError::System(errno).Text();
}
} // namespace

PTQFILE::~PTQFILE()
{
    // Closed here, while the stream's buffer member is still alive.
    File.Close();
}

void PTQFILE::SetReporter(Reporter reporter)
{
    installedReporter = reporter;
}

bool PTQFILE::Open(const char* path)
{
    if (!File.Set(path)) return false;
    BackupPath = std::string(File.Str) + ".bak";
    Written = 0;
    const NameLook file = lookAt(File.Str);
    const char* refused = file.What == NameLook::Left ? file.Reason : nullptr;
    if (!refused)
    {
        // Without a backup the old content would be lost by truncation, so
        // a file that stays where it is is added to.
        const char* held = file.What == NameLook::File ? moveAside(File.Str, BackupPath.c_str()) : nullptr;
        if (held) Say(notRolledOver(File.Str, BackupPath, held, true));
        refused = OpenRegular(held != nullptr);
    }
    if (refused) Say(notWritten(File.Str, refused));
    // Not yet a channel: no other thread writes here.
    std::vector<std::string> said;
    said.swap(Pending);
    report(said);
    return !refused;
}

void PTQFILE::RollOver()
{
    Written = 0;
    const NameLook file = lookAt(File.Str);
    if (file.What == NameLook::Left)
    {
        Stop(file.Reason);
        return;
    }
    if (file.What == NameLook::File)
    {
        // The file is renamed while open: when the rename fails nothing
        // changed, and the records go on into the same file.
        if (const char* held = moveAside(File.Str, BackupPath.c_str()))
        {
            Say(notRolledOver(File.Str, BackupPath, held, false));
            return;
        }
    }
    File.Close();
    if (const char* reason = OpenRegular(false))
    {
        Stop(reason);
        return;
    }
    LastSaid.clear();
}

const char* PTQFILE::OpenRegular(bool append)
{
    // O_NONBLOCK: a FIFO put at the name since the look above would hold the
    // open until a reader came; the open file's own status refuses it.
    const int fd =
        open(File.Str,
             O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0)
    {
        const int error = errno;
        // Something put at the name since it was looked at: named as it is.
        const NameLook now = lookAt(File.Str);
        return now.What == NameLook::Left ? now.Reason : FileError::System(error).Text();
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(fd);
        return FileError::NotRegular().Text();
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* opened = fdopen(fd, append ? "ab" : "wb");
    if (!opened)
    {
        const int error = errno;
        close(fd);
        return FileError::System(error).Text();
    }
    setvbuf(opened, IoBuffer, _IOFBF, sizeof(IoBuffer));
    File.Handle = opened;
    return nullptr;
}

void PTQFILE::Output(int length, TqProt* rec)
{
    if (conpEmergency())
    {
        Write(length, rec);
        return;
    }
    std::vector<std::string> said;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Write(length, rec);
        said.swap(Pending);
    }
    report(said);
}

void PTQFILE::Write(int length, TqProt* rec)
{
    if (!File.Handle || length <= 0 || length > static_cast<int>(TqProt::LEN_MAX)) return;
    size_t wanted, bytes;
    if (TextMode)
    {
        char buffer[TqProc::AUTOSTR_SIZE];
        StrBase line(buffer, TqProc::AUTOSTR_MAXLEN);
        Tqprot2DispString(rec, line, THREAD_LABEL, LINE_PREFIX, 0);
        buffer[line.Len] = '\n'; // the buffer has room behind the capacity
        wanted = line.Len + 1;
        bytes = fwrite(buffer, 1, wanted, File.Handle);
    }
    else
    {
        wanted = static_cast<size_t>(length);
        bytes = fwrite(rec, 1, wanted, File.Handle);
    }
    Written += bytes;
    // While the process is being ended the file stays open and nothing is
    // said: closing and reopening would free and allocate in a signal
    // handler, and the abort lines belong together in one file.
    if (conpEmergency()) return;
    if (bytes < wanted)
    {
        Stop(FileError::System(errno ? errno : EIO).Text());
        return;
    }
    // A limit of 0 means no limit: rolling over at every record would keep
    // one record on disk.
    if (SizeLimit != 0 && Written >= SizeLimit) RollOver();
}

void PTQFILE::Stop(const char* reason)
{
    Say(stopped(File.Str, reason));
    File.Close();
}

void PTQFILE::Say(const std::string& line)
{
    if (line == LastSaid) return;
    LastSaid = line;
    Pending.push_back(line);
}

void PTQFILE::Flush()
{
    if (conpEmergency())
    {
        if (File.Handle) fflush(File.Handle);
        return;
    }
    std::vector<std::string> said;
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (File.Handle && fflush(File.Handle) != 0) Stop(FileError::System(errno ? errno : EIO).Text());
        said.swap(Pending);
    }
    report(said);
}

} // namespace Halvo
