#pragma once
// The trace message a trace call builds on its stack (TRMSG), the binary
// trace record it becomes (TqProt, the wire and file layout of the whole
// tracing system), the record flags and the level prefixes.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Records are written as they lie in memory; the layout is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "TqProt is written in host order");

// Record flags (u16 in the message, u32 in the record).
enum TQFLAGS : uint32_t
{
    TQFLAGS_FINAL = 0x0001,      // the text is final; without it a text is a format still to expand
    TQFLAGS_FUNCS = 0x0002,      // function entry
    TQFLAGS_FUNCE = 0x0004,      // function exit
    TQFLAGS_VERINFO = 0x0020,    // version record: the version follows the first ':' of the text
    TQFLAGS_MARKED = 0x0040,     // marked record, '*' in display lines
    TQFLAGS_PROCLIST = 0x0400,   // process-list record
    TQFLAGS_THREADLIST = 0x1000, // thread-list record
    TQFLAGS_NEWINST = 0x4000,    // "NEW INSTANCE: %s, KEY=%lX"
    TQFLAGS_DELINST = 0x8000,    // "DEL INSTANCE: %s, KEY=%lX"
    TQFLAGS_PROCSTART = 0x1500,  // control flags of the process start record
};

// The binary trace record: a 72-byte header and a string area of at most 384
// bytes whose byte 0 is always NUL, so that offset 0 reads as "absent".
struct __attribute__((packed)) TqProt
{
    static constexpr uint32_t LEN_HEADER = 72;
    static constexpr uint32_t LEN_STRFIELDS = 384;
    static constexpr uint32_t LEN_MAX = LEN_HEADER + LEN_STRFIELDS;
    static constexpr uint16_t SYNC = 0xAAAA;

    // Slots of Offs[]: where each string starts in Str, 0 when absent.
    enum Slot
    {
        HOST = 0,
        NODE = 1,
        PNAME = 2,
        TNAME = 3,
        TQNAME = 4,
        FILE = 5,
        FUNC = 6,
        TEXT = 7,
        STR1 = 8,
        SPARE = 9,
        SLOTS = 10,
    };

    uint32_t Flags;
    uint16_t Sync;
    uint8_t Reserved;
    int8_t Level;
    uint64_t Time; // microseconds since 1970-01-01 00:00 UTC
    uint64_t Pid;
    uint64_t Tid;
    uint64_t Key;
    uint32_t Cnt;
    uint32_t Line;
    uint16_t Offs[SLOTS];
    uint16_t OptLen; // bytes of Str in use
    uint16_t Pad;
    char Str[LEN_STRFIELDS];

    // The string of a slot; an absent string (offset 0, or one past the area)
    // reads as "".
    const char* String(Slot slot) const
    {
        return Offs[slot] != 0 && Offs[slot] < LEN_STRFIELDS ? Str + Offs[slot] : "";
    }
};

static_assert(offsetof(TqProt, Flags) == 0);
static_assert(offsetof(TqProt, Sync) == 4);
static_assert(offsetof(TqProt, Reserved) == 6);
static_assert(offsetof(TqProt, Level) == 7);
static_assert(offsetof(TqProt, Time) == 8);
static_assert(offsetof(TqProt, Pid) == 16);
static_assert(offsetof(TqProt, Tid) == 24);
static_assert(offsetof(TqProt, Key) == 32);
static_assert(offsetof(TqProt, Cnt) == 40);
static_assert(offsetof(TqProt, Line) == 44);
static_assert(offsetof(TqProt, Offs) == 48);
static_assert(offsetof(TqProt, OptLen) == 68);
static_assert(offsetof(TqProt, Pad) == 70);
static_assert(offsetof(TqProt, Str) == TqProt::LEN_HEADER);
static_assert(sizeof(TqProt) == TqProt::LEN_MAX);

// Display prefixes of the levels -6 (ASSERT) to 1 (INFO), indexed by level + 6.
extern const char* const trdataPrefix[8];

// The prefix of a level; levels outside -6..1 take the nearest row, so no
// level can index past the table.
const char* trdataPrefixOf(int level);

namespace Halvo
{

class StrBase;

// The display line of a record (the console channel and text-mode trace
// files): prefix, mark, time, counter, thread column, class, then the function
// arrow or the level prefix with file and line and the text's first line.
// With baseTime 0 the time is absolute local time, otherwise the distance to
// baseTime. label names the thread column ("TID"); without it the record's
// TNAME is used, and without that the column is padded with '-'. Returns true
// for an error record (negative level, no function entry or exit), which the
// console also shows to the user.
bool Tqprot2DispString(const TqProt* rec, StrBase& out, const char* label, const char* prefix,
                       uint64_t baseTime);

// The trace message, built on the caller's stack and processed synchronously.
struct TRMSG
{
    uint32_t Mask = 0; // output channels (bit n = channel id n)
    int64_t Sec = 0;   // wall-clock time of the call
    int32_t Usec = 0;
    uint32_t Cnt = 0; // message counter, set by processing
    uint64_t Tid = 0; // kernel thread id of the caller
    int8_t Level = 0;
    uint16_t Flags = 0;
    const char* Name = nullptr; // class name
    uint64_t Key = 0;
    const char* File = nullptr;
    uint32_t Line = 0;
    const char* Func = nullptr;
    const char* Text = nullptr;
    // The caller's own argument list, when Text is a format still to expand
    // (TQFLAGS_FINAL clear). Without it such a text is stored as it stands:
    // expanding a format with no arguments behind it would read garbage.
    va_list* Args = nullptr;
};

} // namespace Halvo
