/*
 * Builds the outline of a table and makes its row texts. StartRebuild decides whether the cached
 * marks still fit; if not, StartWalk opens a pass, ReadMarks collects marks slice by slice in
 * Pending, and FinishWalk turns them into the cache. Merge then joins marks, ranges and bookmarks
 * into List, in ascending row order, which Find relies on. Marks and rows name pins by their
 * position in PinList, so a changed pin list makes the old marks useless. TextOf reads the table
 * again each time a text is wanted.
 */
#include "OutlineRows.h"

#include "ErrCodes.h"
#include "ErrorTypeName.h"
#include "Fields.h"
#include "PrefTable.h"
#include "ScriptLogicalExpParser.h"
#include "ShellServices.h"
#include "TqTable.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr int PinTextLength = 40;
constexpr int PinTextLengthMore = 20;
const QString MoreText = QStringLiteral(" more...");

// Packs the four flags that need records to be read. Selections and bookmarks stay out, so
// switching those leaves the key unchanged and costs a merge only. Example: data errors and
// highlights give 0x04 | 0x10 = 0x14.
uint8_t dataFlagsOf(const bool flags[6])
{
    return static_cast<uint8_t>(
        (flags[JUMP_DATA_WARNINGS] ? OUTLINE_WARNING : 0) | (flags[JUMP_DATA_ERRORS] ? OUTLINE_ERROR : 0) |
        (flags[JUMP_VIEW_ERRORS] ? OUTLINE_VIEW_ERROR : 0) | (flags[JUMP_HIGHLIGHT] ? OUTLINE_PINNED : 0));
}

} // namespace

// The pins' references are given back here; copying is deleted, so no second object can release
// them again.
OutlineRows::~OutlineRows()
{
    ReleasePins();
}

// Order counts as well as content, because marks store pin positions: the same two pins swapped
// are a different list.
bool OutlineRows::SamePins(const std::vector<OutlinePin>& pins) const
{
    if (pins.size() != PinList.size()) return false;
    for (size_t i = 0; i < pins.size(); ++i)
        if (pins[i].Expr != PinList[i].Expr || pins[i].Phrase != PinList[i].Phrase ||
            pins[i].Colour != PinList[i].Colour)
            return false;
    return true;
}

void OutlineRows::TakePins(const std::vector<OutlinePin>& pins)
{
    // the new ones first: a pin kept in both lists must not reach zero
    for (const OutlinePin& pin : pins)
        if (pin.Expr) pin.Expr->AddRef();
    ReleasePins();
    // This copies plain pointers; the references added above now belong to PinList and are dropped
    // by ReleasePins.
    PinList = pins;
}

void OutlineRows::ReleasePins()
{
    for (OutlinePin& pin : PinList)
        if (pin.Expr) pin.Expr->Release();
    PinList.clear();
}

// Holds what the marks depend on besides the pins, which SamePins compares. A change that none of
// these values shows has to be announced with Invalidate.
OutlineRows::Key OutlineRows::KeyOf(const TqTable& table, uint8_t dataFlags)
{
    return {&table, table.Reshapes, table.RecordCount, table.Size, table.FilterOn, dataFlags};
}

int OutlineRows::Rebuild(const TqTable& table, const bool flags[6], const std::vector<OutlinePin>& pins)
{
    // The callback never asks for a stop, so Continue runs to the end of the table and LastPinHits
    // is final when it is returned.
    if (!StartRebuild(table, flags, pins)) Continue(table, [] { return false; });
    return LastPinHits;
}

bool OutlineRows::StartRebuild(const TqTable& table, const bool flags[6], const std::vector<OutlinePin>& pins)
{
    const uint8_t dataFlags = dataFlagsOf(flags);
    const bool fromRecords = dataFlags != 0;
    const Key key = KeyOf(table, dataFlags);
    const bool pinsChanged = !SamePins(pins);
    // From here on the old marks point into a list that is gone. Each branch that a pin change can
    // reach therefore drops them, either by releasing them or by starting a new pass.
    if (pinsChanged) TakePins(pins);
    ReadRecords = false;
    // highlights on without a pin: the texts of the record pass, nothing to read
    if (!fromRecords || ((dataFlags & ~OUTLINE_PINNED) == 0 && PinList.empty()))
    {
        Marks.Release();
        MarksValid = false;
        LastPinHits = 0;
        WalkNext = -1;
        Pending.Release();
        Building.Release();
    }
    else if (Walking() && !pinsChanged && key == WalkKey)
    {
        // the pass under way reads what this rebuild would read: it goes on
        std::copy(flags, flags + 6, WalkFlags);
        // StartWalk emptied Marks, so this lists ranges and bookmarks only. Passing true gives
        // range rows the wording they will have once the pass ends. WalkFlags was refreshed just
        // before, so that the closing merge follows the latest selection and bookmark flags.
        Merge(table, flags, true);
        return false;
    }
    else if (!MarksValid || pinsChanged || !(key == MarksKey))
    {
        StartWalk(flags, key);
        Merge(table, flags, true);
        return false;
    }
    // Reached with valid marks or with none needed. With highlights on but no pin, fromRecords is
    // still true and only the wording of range rows depends on it.
    Merge(table, flags, fromRecords);
    return true;
}

// Fresh memory costs its first touch, which on a busy machine can take
// longer than reading the records: the pass grows its marks block by block
// and touches the room for the rows they will make as it goes, so that
// neither its growth nor the closing merge stops the window.
void OutlineRows::StartWalk(const bool flags[6], const Key& key)
{
    std::copy(flags, flags + 6, WalkFlags);
    WalkKey = key;
    WalkNext = 0;
    Pending.clear();
    Building.clear();
    PendingHits = 0;
    PinGaveUp = ViewIndex::None();
    Marks.Release();
    MarksValid = false;
    LastPinHits = 0;
}

// Reads the rows from WalkNext up to end, or up to the table's size if that comes first, and
// appends a mark for each record with at least one kind. Continue asks for 256 rows at a time: a
// table of 600 rows is read as 0 to 255, 256 to 511 and 512 to 599, and the last call finishes the
// pass. An empty table finishes on the first call.
void OutlineRows::ReadMarks(const TqTable& table, int end)
{
    const uint8_t dataFlags = WalkKey.DataFlags;
    const bool warnings = dataFlags & OUTLINE_WARNING;
    const bool errors = dataFlags & OUTLINE_ERROR;
    const bool viewErrors = dataFlags & OUTLINE_VIEW_ERROR;
    // The cap keeps pin positions at 65534 or less, so that none can be mistaken for NoPin.
    const int pins = (dataFlags & OUTLINE_PINNED)
                         ? static_cast<int>(std::min<size_t>(PinList.size(), OutlineRow::NoPin))
                         : 0;
    const int size = table.Size;
    const int stop = std::min(end, size);
    for (ViewIndex i(WalkNext); i.get() < stop; ++i)
    {
        const TqdRecord& rec = table[i];
        uint8_t kinds = 0;
        if (warnings && rec.Level == 0) kinds |= OUTLINE_WARNING;
        if (errors && rec.Level < 0) kinds |= OUTLINE_ERROR;
        if (viewErrors && rec.Error != 0) kinds |= OUTLINE_VIEW_ERROR;
        uint16_t first = OutlineRow::NoPin, last = OutlineRow::NoPin;
        Texts.Reset(rec);
        for (int p = 0; p < pins; ++p)
        {
            ScriptLogicalExpParser* expr = PinList[static_cast<size_t>(p)].Expr;
            if (!expr) continue;
            // Asked before the match: an expression that was already spent did not give up on this
            // row and must not be reported for it. Only the first such row is kept.
            const bool spent = expr->Spent();
            if (!expr->MatchShared(Texts))
            {
                if (!spent && PinGaveUp.IsNone() && expr->GaveUp()) PinGaveUp = i;
                continue;
            }
            // With matches by pins 1, 3 and 4, first becomes 1 and last ends as 4; pin 3 leaves no
            // trace. A single match leaves last at NoPin, which later means no "more..." in the
            // text.
            if (first == OutlineRow::NoPin)
                first = static_cast<uint16_t>(p);
            else
                last = static_cast<uint16_t>(p);
            if (p == pins - 1) ++PendingHits;
        }
        if (first != OutlineRow::NoPin)
            kinds |= OUTLINE_PINNED | (last != OutlineRow::NoPin ? OUTLINE_PINNED_MORE : 0);
        if (kinds == 0) continue;
        // The error code is capped to fit its byte: 300 is stored as 255.
        Pending.push_back({i, first, last, kinds, static_cast<uint8_t>(std::min<uint32_t>(rec.Error, 255))});
    }
    Walked += std::max(stop - WalkNext, 0);
    WalkNext = stop;
    // One row for each mark so far is made here, a little per slice; the contents are thrown away
    // by the closing merge and only the memory is used.
    if (Building.size() < Pending.size()) Building.resize(Pending.size());
    if (stop >= size) FinishWalk(table);
}

void OutlineRows::FinishWalk(const TqTable& table)
{
    Marks.swap(Pending);
    Pending.Release();
    // the rows go to the memory the pass prepared for them
    List.swap(Building);
    // After the swap this holds the previous rows, which are no longer needed.
    Building.Release();
    LastPinHits = PendingHits;
    MarksKey = WalkKey;
    MarksValid = true;
    ReadRecords = true;
    // Ends the pass: Walking() is false from here, which is how Continue learns that the rows are
    // complete.
    WalkNext = -1;
    Merge(table, WalkFlags, true);
}

// Rows ascend, one per record: a record's range row, bookmark, data kinds
// and pin matches all end up in one row.
void OutlineRows::Merge(const TqTable& table, const bool flags[6], bool fromRecords)
{
    // Each turn of the loop takes the smallest row above prev that a range start, a bookmark or a
    // mark names, and makes one outline row of it. Example: a range 5 to 9, a bookmark on 7 and an
    // error on 7 give a range row for 5 and one row for 7 with the range, bookmark and error bits.
    // All three sources must ascend, or rows would be passed over.
    List.clear();
    const TqTableRange* range = flags[JUMP_SELECTIONS] ? table.Ranges.First : nullptr;
    const TqTableBkmark* bookmark = flags[JUMP_BOOKMARKS] ? table.Bkmarks.First : nullptr;
    size_t m = 0;
    const size_t marks = fromRecords ? Marks.size() : 0;
    const int size = table.Size;
    int prev = -1;
    for (;;)
    {
        while (bookmark && bookmark->Index <= prev)
            bookmark = bookmark->Next;
        // the next range to start: the one holding prev has had its row
        const TqTableRange* next = range;
        while (next && next->First <= prev)
            next = next->Next;
        int r = INT_MAX;
        if (next) r = next->First;
        if (bookmark) r = std::min(r, static_cast<int>(bookmark->Index));
        if (m < marks) r = std::min(r, Marks[m].Row.get());
        // Since r is the smallest candidate, everything still waiting lies beyond the table too.
        if (r == INT_MAX || r >= size) break;
        prev = r;
        while (range && range->Last() < r)
            range = range->Next;

        // Also set for rows inside a range that are not its first: they get the range bit and its
        // colour, but Last stays None, so they do not count as range rows.
        const TqTableRange* in = range && range->Holds(r) ? range : nullptr;
        uint8_t base = in ? OUTLINE_RANGE : 0;
        OutlineRow* cur = nullptr;
        bool curIsRange = false;
        auto add = [&](uint8_t kinds, uint8_t text)
        {
            OutlineRow row;
            row.Row = ViewIndex(r);
            row.Kinds = kinds;
            row.TextKind = text;
            row.HasColour = in != nullptr;
            row.Colour = in ? in->Kind : 0;
            List.push_back(row);
            // The pointer holds only until the next push_back. Later steps call add only while cur
            // is null, so there is one push for each turn.
            cur = &List.back();
        };
        if (in && in->First == r)
        {
            add(OUTLINE_RANGE, fromRecords ? OutlineRow::TEXT_RANGE_ROWS : OutlineRow::TEXT_RANGE_AMOUNT);
            cur->Last = ViewIndex(in->Last());
            curIsRange = true;
        }
        if (bookmark && bookmark->Index == r)
        {
            base |= OUTLINE_BOOKMARK;
            if (!cur)
                add(base, OutlineRow::TEXT_BOOKMARK);
            else
                cur->Kinds = base;
        }
        if (m < marks && Marks[m].Row.get() == r)
        {
            const Mark& mark = Marks[m++];
            static const struct
            {
                uint8_t Bit, Text, Icon;
            } kinds[] = {{OUTLINE_WARNING, OutlineRow::TEXT_RECORD, 3},
                         {OUTLINE_ERROR, OutlineRow::TEXT_RECORD, 2},
                         {OUTLINE_VIEW_ERROR, OutlineRow::TEXT_VIEW_ERROR, 2}};
            // The order decides: a later kind replaces the text and icon of an earlier one, so a
            // data error with a view error shows the view error. A range row keeps its amount as
            // text and takes only the icon and the error code.
            for (const auto& kind : kinds)
            {
                if (!(mark.Kinds & kind.Bit)) continue;
                base |= kind.Bit;
                if (!cur)
                    add(base, kind.Text);
                else
                {
                    cur->Kinds = base;
                    if (!curIsRange) cur->TextKind = kind.Text;
                }
                cur->IconKind = kind.Icon;
                cur->Error = mark.Error;
            }
            if (mark.FirstPin != OutlineRow::NoPin)
            {
                base |= mark.Kinds & (OUTLINE_PINNED | OUTLINE_PINNED_MORE);
                if (!cur)
                    add(base, OutlineRow::TEXT_PINNED);
                else
                {
                    cur->Kinds = base;
                    if (!curIsRange) cur->TextKind = OutlineRow::TEXT_PINNED;
                }
                cur->FirstPin = mark.FirstPin;
                cur->LastPin = mark.LastPin;
            }
        }
    }
    // fewer rows than before (a pass started, pins dropped) give their room back
    List.shrink();
}

int OutlineRows::Find(ViewIndex row) const
{
    // Narrows to the first outline row not below the wanted one, then checks that it is equal. An
    // empty list leaves low at 0 and gives -1.
    size_t low = 0, high = List.size();
    while (low < high)
    {
        const size_t mid = low + (high - low) / 2;
        if (List[mid].Row < row)
            low = mid + 1;
        else
            high = mid;
    }
    return low < List.size() && List[low].Row == row ? static_cast<int>(low) : -1;
}

int OutlineRows::Lookup(const TqTable& table, ViewIndex row) const
{
    if (row.IsNone() || row.get() >= table.Size) return -1;
    const TqdRecord& rec = table[row];
    if (!rec.Bkmark && rec.Range)
    {
        // The range's first row may have no outline row, for instance while selections are
        // switched off; the record's own row is then tried.
        const int range = Find(ViewIndex(rec.Range->First));
        if (range >= 0) return range;
    }
    return Find(row);
}

QString OutlineRows::PinText(const TqTable& table, const OutlineRow& row) const
{
    if (row.FirstPin >= PinList.size()) return QString();
    const OutlinePin& pin = PinList[row.FirstPin];
    QString text = pin.Phrase;
    // The pass kept only which pin matched, so the match is repeated here to learn where. The
    // first hit field supplies the text; without a hit text the pin's phrase stands in.
    if (pin.Expr && pin.Expr->Match(table[row.Row]))
        for (int f = 0; f < FIELD_Nums; ++f)
            if (pin.Expr->IsHit(f))
            {
                if (const char* hit = pin.Expr->HitText(f)) text = ShellServices::FromEngine(hit);
                break;
            }
    return text.left(PinTextLength);
}

OutlineRowText OutlineRows::TextOf(const TqTable& table, const OutlineRow& row) const
{
    OutlineRowText out;
    if (row.Row.IsNone() || row.Row.get() >= table.Size) return out;
    switch (row.TextKind)
    {
        case OutlineRow::TEXT_BOOKMARK:
            out.Text = QStringLiteral("Bookmark");
            break;
        case OutlineRow::TEXT_RANGE_AMOUNT:
            out.Text = QStringLiteral("Range amount: %1").arg(row.Last - row.Row + 1);
            break;
        case OutlineRow::TEXT_RANGE_ROWS:
            out.Text = QStringLiteral("%1 rows").arg(row.Last - row.Row + 1);
            break;
        case OutlineRow::TEXT_RECORD:
            out.Text = ShellServices::FromEngine(table[row.Row].DisplayString(FIELD_TEXT));
            break;
        case OutlineRow::TEXT_VIEW_ERROR:
            out.Text = QStringLiteral("View error \"%1\"").arg(ErrorTypeName(row.Error));
            break;
        case OutlineRow::TEXT_PINNED:
            break;
    }
    if (!(row.Kinds & OUTLINE_PINNED) || row.FirstPin >= PinList.size()) return out;
    QString pinned = PinText(table, row);
    const bool more = row.LastPin < PinList.size();
    // Span ends are inclusive. "timeout" alone spans 0 to 6; with a further pin the text becomes
    // "timeout more...", the first span 0 to 7 and the second 8 to 14.
    int span1Last = pinned.size() - 1;
    if (more)
    {
        pinned = pinned.left(PinTextLengthMore);
        span1Last = pinned.size(); // the blank before "more..."
        pinned += MoreText;
    }
    int shift = 0;
    if (row.TextKind == OutlineRow::TEXT_PINNED)
        out.Text = pinned;
    else
    {
        // a range row keeps its text and shows the highlight after it
        shift = out.Text.size() + 1;
        out.Text += QLatin1Char(' ') + pinned;
    }
    out.Span1First = shift;
    out.Span1Last = shift + span1Last;
    out.Span1Colour = PinList[row.FirstPin].Colour;
    if (more)
    {
        out.Span2First = shift + span1Last + 1;
        out.Span2Last = shift + pinned.size() - 1;
        out.Span2Colour = PinList[row.LastPin].Colour;
    }
    return out;
}

// Counts reserved room, not only used entries; the early return avoids dividing by zero.
double OutlineRows::BytesPerRow() const
{
    if (List.empty()) return 0;
    const size_t bytes = List.capacity() * sizeof(OutlineRow) + Marks.capacity() * sizeof(Mark);
    return static_cast<double>(bytes) / static_cast<double>(List.size());
}
