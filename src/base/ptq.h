#pragma once
// The output channels of trace records: the console channel (display lines
// for the debug panel, error lines for a message box) and the program's own
// trace file (binary records back to back, or display lines).

#include "file.h"
#include "trdata.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Halvo
{

class PTQ
{
public:
    static constexpr int ID_STD = 0;
    static constexpr int ID_FILE = 1;
    static constexpr int ID_UDP = 2;
    static constexpr int COUNT = 3;

    int32_t Level; // records above this level do not reach the channel
    int32_t Id;    // index in ArrayPtq
    uint32_t Mask; // 1 << Id

    PTQ(int id, int level) : Level(level), Id(id), Mask(1u << id) {}
    PTQ(const PTQ&) = delete;
    PTQ& operator=(const PTQ&) = delete;
    virtual ~PTQ() = default;
    virtual void Output(int length, TqProt* rec) = 0;
    // Pushes buffered output to the system without freeing anything; the
    // abort handler calls it.
    virtual void Flush() {}

    static PTQ* ArrayPtq[COUNT];

    // Ends every channel and creates the console channel; with a path also the
    // binary file channel with the size limit 0x7fffffff. Returns true.
    static bool Init(const char* path);
    // Creates the file channel; returns its mask (2), or 0 when the file
    // cannot be created. There is one file channel: a second is a failed
    // internal check and aborts.
    static uint32_t NewFile(const char* path, unsigned sizeLimit, bool textMode);
    // Hands a record to every existing channel whose mask meets the message's
    // and whose level admits the record, in id order.
    static void OutputLine(uint32_t mask, int length, TqProt* rec);
    // Deletes every channel in id order; the file is closed.
    static void End();
    // Flushes every channel, freeing nothing (abort handler).
    static void FlushAll();

    static bool Tqprot2DispString(const TqProt* rec, StrBase& out, const char* label, const char* prefix,
                                  uint64_t baseTime)
    {
        return Halvo::Tqprot2DispString(rec, out, label, prefix, baseTime);
    }
};

// The console channel: each record as a display line to conpOutput, error
// records also to conpOutCritical.
class PTQSTD : public PTQ
{
public:
    PTQSTD() : PTQ(ID_STD, 127) {}
    void Output(int length, TqProt* rec) override;
};

// The trace file. At the size limit the file is renamed to ".bak" and started
// again empty. Only regular files the user may write are moved or written,
// never what a link names: with anything else at ".bak" (a FIFO, socket,
// device, directory, link or a file the user may not write) the file is not
// rolled over and grows on past its limit; with one at the file's own name
// nothing is written, from the start or from the rollover that finds it. Each time it so departs from its
// plan the channel says why in one line, through the reporter the program installs, and says a line again
// only when its cause changes.
class PTQFILE : public PTQ
{
public:
    // Takes one line for the user (the program's System Log). It is called
    // on the thread that traced, outside the channel's lock, so it may
    // trace; never from the abort handler.
    using Reporter = void (*)(const char* line);

    FILEB File;
    uint32_t SizeLimit;
    bool TextMode;
    uint64_t Written = 0; // bytes since the file was started

    PTQFILE(uint32_t sizeLimit, bool textMode) : PTQ(ID_FILE, 2), SizeLimit(sizeLimit), TextMode(textMode) {}
    ~PTQFILE() override;

    // The one reporter of the process; null says nothing.
    static void SetReporter(Reporter reporter);

    // Keeps an existing file as ".bak" and opens the path empty; false (and
    // the reason reported) when the path is not to be written.
    bool Open(const char* path);
    void Output(int length, TqProt* rec) override;
    void Flush() override;

private:
    // The stream's buffer, owned here so that no write ever allocates one:
    // the abort handler may write the first records of a file.
    char IoBuffer[64 * 1024];
    // Threads trace at once (a load post-processes on a thread of its own):
    // a write must not meet another's rollover closing the file. The abort
    // handler writes without it, as the thread it interrupted may hold it.
    std::mutex Lock;
    // The lines a write under the lock has to say once the lock is free, and
    // the last line said, which is not said again until a rollover succeeds.
    std::vector<std::string> Pending;
    std::string LastSaid;
    std::string BackupPath;

    void RollOver();
    // Opens the path for writing, at its end or emptied, when it is a
    // regular file or not there; never waits on a FIFO, never follows a
    // link. Null, or the reason in words when it cannot.
    const char* OpenRegular(bool append);
    void Write(int length, TqProt* rec);
    // Closes the file for the rest of the run, saying why.
    void Stop(const char* reason);
    // Keeps a line for the reporter unless it was the last one said; the
    // caller hands it on once the lock is free.
    void Say(const std::string& line);
};

} // namespace Halvo
