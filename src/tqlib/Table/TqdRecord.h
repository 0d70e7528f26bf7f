#pragma once
// A record as it lives in a table: the message with its display strings, the
// block holding it, its bookmark and selection links and its error code.

#include "ErrCodes.h"
#include "TqdMsg.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class TqTblock;
class TqTable;
class TqTableBkmark;
class TqTableRange;

class TqdRecord : public TqdMsg, public TqRecErrors
{
public:
    uint32_t Error; // ErrorType
    TqTblock* Block;
    TqTableBkmark* Bkmark;
    TqTableRange* Range;

    // Completes the record inside its table: relative time, display strings,
    // process and thread names, version, call depth and error code, outline
    // tree. again is true for a copy of a processed record (paste, profiler
    // rows): the call-stack step is skipped.
    void ProcessLine4Client(bool again);
    // The same, told whether the record is the table's only one (it then sets
    // the time origin): a load that post-processes on a thread of its own
    // cannot ask the table, whose size the reading thread changes meanwhile.
    void ProcessLine4Client(bool again, bool onlyRecord);

    // Asks the processor for the lines of this record that reading and
    // post-processing write: the header and the first strings, and the
    // computed fields through the links. A load calls it a few records
    // ahead: the lines come from memory no thread has touched since its
    // first, and fetched one by one as they are written they cost the load
    // more than taking the record apart.
    void PrefetchForWrite() const
    {
        const char* at = reinterpret_cast<const char*>(this);
        __builtin_prefetch(at, 1);
        __builtin_prefetch(at + 64, 1);
        __builtin_prefetch(at + 128, 1);
        __builtin_prefetch(at + 192, 1);
        __builtin_prefetch(at + offsetof(TqdProt, ETime), 1);
        __builtin_prefetch(at + offsetof(TqdProt, ETime) + 64, 1);
        __builtin_prefetch(&Range, 1);
    }

    // A fresh slot of block: no bookmark, no selection, no error.
    void ResetLinks(TqTblock* block)
    {
        Block = block;
        Bkmark = nullptr;
        Range = nullptr;
        Error = NoErrors;
    }

    TqTable& Table() const;
    // The display string of field f in its table's formats. A number is
    // written into the next scratch buffer of the ring: use it at once.
    const char* DisplayString(int f) const;
    // The same, a number written into buf (FIELDTEXT_MAX bytes).
    const char* DisplayText(int f, char* buf) const;
    bool IsFuncEnter() const { return (Flags & TQFLAGS_FUNCE) == 0 && (Flags & TQFLAGS_FUNCS) != 0; }
    bool IsFuncLeave() const { return (Flags & TQFLAGS_FUNCE) != 0; }
};

static_assert(std::is_trivially_copyable<TqdRecord>::value, "records are moved as flat bytes");
static_assert(sizeof(TqdRecord) <= 600, "record size");
