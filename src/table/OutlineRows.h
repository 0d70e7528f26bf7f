#pragma once
// The rows of a tab's outline pane, kept as a compact array: one entry of a
// few bytes per row, its text made from the record when the row is shown.
// Built in two steps: the per-record kinds (warnings, errors, presentation
// errors, pinned-phrase matches) are found by one pass over the rows in view
// and kept while the rows, the records and the pins stay the same; the rows
// themselves are then merged from those kinds and the table's range and
// bookmark lists, so a change of selections or bookmarks costs only the
// merge. The record pass can also run in steps (StartRebuild, then
// Continue until it says done), so that a window stays live while the
// records of a large table are read; the rows then list ranges and
// bookmarks only until the pass ends.

#include "RecordTexts.h"
#include "TableIndex.h"
#include "blockarray.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

class ScriptLogicalExpParser;
class TqTable;

// Kind bits of an outline row.
enum OutlineKind : uint8_t
{
    OUTLINE_BOOKMARK = 0x01,
    OUTLINE_WARNING = 0x02,
    OUTLINE_ERROR = 0x04,
    OUTLINE_VIEW_ERROR = 0x08,
    OUTLINE_PINNED = 0x10,
    OUTLINE_PINNED_MORE = 0x20,
    OUTLINE_RANGE = 0x40,
};

// A pinned phrase as the outline matches it: the expression is shared, the
// outline holds one reference for as long as it keeps the pin.
struct OutlinePin
{
    ScriptLogicalExpParser* Expr = nullptr;
    QString Phrase;
    QColor Colour;
};

struct OutlineRow
{
    enum Text : uint8_t
    {
        TEXT_BOOKMARK,
        TEXT_RANGE_AMOUNT, // "Range amount: %d"
        TEXT_RANGE_ROWS,   // "%d rows"
        TEXT_RECORD,       // the record's TEXT
        TEXT_VIEW_ERROR,
        TEXT_PINNED,
    };
    static constexpr uint16_t NoPin = 0xFFFF;

    ViewIndex Row;                      // row in view
    ViewIndex Last = ViewIndex::None(); // the last row of the range of a range row, else None
    uint32_t Colour = 0;
    uint16_t FirstPin = NoPin; // the first pin that matched the record
    uint16_t LastPin = NoPin;  // the last further pin that matched it
    uint8_t Kinds = 0;
    uint8_t TextKind = TEXT_BOOKMARK;
    uint8_t IconKind = 0; // 3 a data warning, 2 a data error or presentation error
    uint8_t Error = 0;    // the record's error code, for TEXT_VIEW_ERROR
    bool HasColour = false;

    bool IsRangeRow() const { return !Last.IsNone(); }
};

// Rows live in blocks, so that a pass over millions of records grows them
// without copies and keeps less than a block of spare room.
using OutlineRowList = Halvo::BlockArray<OutlineRow>;

// The text of a row as the pane shows it, with the spans painted over it.
struct OutlineRowText
{
    QString Text;
    int Span1First = -1, Span1Last = -1;
    QColor Span1Colour;
    int Span2First = -1, Span2Last = -1;
    QColor Span2Colour;
};

class OutlineRows
{
public:
    OutlineRows() = default;
    OutlineRows(const OutlineRows&) = delete;
    OutlineRows& operator=(const OutlineRows&) = delete;
    ~OutlineRows();

    // Rebuilds the rows for the outline flags (JUMPKIND order) and the pins;
    // returns the number of rows in view that the last pin matched.
    int Rebuild(const TqTable& table, const bool flags[6], const std::vector<OutlinePin>& pins);
    // The same with the record pass left to Continue; true when the rows
    // are already complete (nothing to read). A pass already under way for
    // the same records, flags and pins goes on where it stands.
    bool StartRebuild(const TqTable& table, const bool flags[6], const std::vector<OutlinePin>& pins);
    // Reads records of the pending pass until it ends or timeUp() says so
    // (asked every few hundred records); true when the rows are complete.
    // A table that changed shape since the pass began is read again from
    // its first row.
    template <class TimeUp> bool Continue(const TqTable& table, TimeUp timeUp);
    bool Walking() const { return WalkNext >= 0; }
    // Records read by pending and finished passes since construction.
    int64_t RecordsWalked() const { return Walked; }
    // The number of rows in view that the last pin matched, at the last
    // complete rebuild.
    int PinHits() const { return LastPinHits; }
    // The first row on which a pin's expression gave up in the last walk,
    // None for none.
    ViewIndex PinGaveUpRow() const { return PinGaveUp; }
    // Forgets the per-record kinds, so that the next rebuild reads every
    // record again (after a filter change or a change of the error display).
    void Invalidate()
    {
        MarksValid = false;
        WalkNext = -1;
    }
    // Whether the last rebuild read the records (false: it merged only).
    bool LastRebuildReadRecords() const { return ReadRecords; }

    const OutlineRowList& Rows() const { return List; }
    int Count() const { return static_cast<int>(List.size()); }
    const std::vector<OutlinePin>& Pins() const { return PinList; }
    // The outline row (its position in Rows()) of a row in view: the row
    // itself, or, when the record is not bookmarked and lies in a range, the
    // range's row; -1 when none.
    int Lookup(const TqTable& table, ViewIndex row) const;
    // The outline row whose row is row, -1 when none (binary search).
    int Find(ViewIndex row) const;

    // The row's text; empty for a row whose record is no longer in view.
    OutlineRowText TextOf(const TqTable& table, const OutlineRow& row) const;
    // The same for outline row i.
    OutlineRowText TextOf(const TqTable& table, int i) const
    {
        return TextOf(table, List[static_cast<size_t>(i)]);
    }

    // Bytes held per outline row (the rows and the kinds cache).
    double BytesPerRow() const;

private:
    // A record's own kinds, found by the record pass.
    struct Mark
    {
        ViewIndex Row;
        uint16_t FirstPin;
        uint16_t LastPin;
        uint8_t Kinds; // warning, error, presentation error, pinned, pinned more
        uint8_t Error;
    };
    struct Key
    {
        const TqTable* Table = nullptr;
        uint64_t Reshapes = 0;
        int32_t RecordCount = -1;
        int32_t Size = -1;
        bool FilterOn = false;
        uint8_t DataFlags = 0;
        bool operator==(const Key& o) const
        {
            return Table == o.Table && Reshapes == o.Reshapes && RecordCount == o.RecordCount &&
                   Size == o.Size && FilterOn == o.FilterOn && DataFlags == o.DataFlags;
        }
    };

    OutlineRowList List;
    Halvo::BlockArray<Mark> Marks;
    std::vector<OutlinePin> PinList;
    Key MarksKey;
    bool MarksValid = false;
    bool ReadRecords = false;
    int LastPinHits = 0;
    ViewIndex PinGaveUp = ViewIndex::None();

    // The pending record pass: the next row to read (-1: none), what it
    // found so far, and what it reads for.
    int WalkNext = -1;
    Halvo::BlockArray<Mark> Pending;
    OutlineRowList Building; // room for the rows of the pass
    int PendingHits = 0;
    Key WalkKey;
    bool WalkFlags[6] = {};
    int64_t Walked = 0;
    // A record's texts, made once for all its plain-text pins.
    RecordTexts Texts;

    bool SamePins(const std::vector<OutlinePin>& pins) const;
    void TakePins(const std::vector<OutlinePin>& pins);
    void ReleasePins();
    static Key KeyOf(const TqTable& table, uint8_t dataFlags);
    void StartWalk(const bool flags[6], const Key& key);
    // Reads rows [WalkNext, end) of the pending pass; false when stopped
    // at end < the table's size.
    void ReadMarks(const TqTable& table, int end);
    void FinishWalk(const TqTable& table);
    void Merge(const TqTable& table, const bool flags[6], bool fromRecords);
    QString PinText(const TqTable& table, const OutlineRow& row) const;
};

template <class TimeUp> bool OutlineRows::Continue(const TqTable& table, TimeUp timeUp)
{
    constexpr int Stride = 256;
    if (!Walking()) return true;
    if (!(KeyOf(table, WalkKey.DataFlags) == WalkKey))
    {
        const bool flags[6] = {WalkFlags[0], WalkFlags[1], WalkFlags[2],
                               WalkFlags[3], WalkFlags[4], WalkFlags[5]};
        StartWalk(flags, KeyOf(table, WalkKey.DataFlags));
    }
    for (;;)
    {
        const int end = WalkNext + Stride;
        ReadMarks(table, end);
        if (!Walking()) return true;
        if (timeUp()) return false;
    }
}
