/*
 * Turns the mark sections of a list file, read as 32-bit words, into words the table can restore.
 * Each number goes through a Renumbering and comes out as a new number, as NOTHING, or as a count
 * in the Dropped of its cause, from which Notes makes its lines. Filter has to run before
 * Bookmarks and Selections, because it sets the View through which they translate places.
 */
#include "ListMarks.h"

#include "CountText.h"
#include "MarkWords.h"

#include <algorithm>
#include <cstring>

namespace
{
// A word that names nothing in the table: it stands for an entry that names
// nothing in the file, which the table's restore skips and reports.
constexpr uint32_t NOTHING = UINT32_MAX;

std::string counted(int64_t n, const char* one, const char* many)
{
    return tqCountText(n) + " " + (n == 1 ? one : many);
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t k = 0; k < items.size(); ++k)
        text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
    return text;
}

// Kinds of which nothing was dropped are left out. Notes asks Any() first, so the list is never
// empty here.
std::string droppedText(const ListMarks::Dropped& d)
{
    std::vector<std::string> items;
    if (d.Filter) items.push_back("the filter");
    if (d.Bookmarks > 0) items.push_back(counted(d.Bookmarks, "bookmark", "bookmarks"));
    if (d.Selections > 0) items.push_back(counted(d.Selections, "selection", "selections"));
    return listed(items);
}
} // namespace

// Out is ascending, so the index of the first entry not below number is also the count of those
// below it: with Out {2, 5}, 5 gives 1 and 6 gives 2.
int64_t ListMarks::Renumbering::OutBelow(int64_t number) const
{
    return std::lower_bound(Out->begin(), Out->end(), number) - Out->begin();
}

// With Out {2, 5}, Kept 6 and Count 10: 4 becomes 3, 5 is REFUSED, 7 becomes 5, 8 would become 6
// and is NOT_READ, and 10 is NO_SUCH.
int64_t ListMarks::Renumbering::Of(uint32_t number) const
{
    if (number >= Count) return NO_SUCH;
    const int64_t below = OutBelow(number);
    if (below < static_cast<int64_t>(Out->size()) && (*Out)[static_cast<size_t>(below)] == int64_t(number))
        return REFUSED;
    const int64_t left = number - below;
    return left < Kept ? left : NOT_READ;
}

ListMarks::Renumbering::Run ListMarks::Renumbering::OfRun(uint32_t first, uint32_t last) const
{
    // The numbers of the run that are left follow each other in the new
    // numbering, from the new number of the first of them on.
    const int64_t outBefore = OutBelow(first);
    const int64_t outTo = OutBelow(int64_t(last) + 1);
    Run run;
    run.Lo = first - outBefore;
    const int64_t hi = int64_t(last) + 1 - outTo;
    // The run 4..9 with Out {2, 5} and Kept 6 gives Lo 3, hi 8 cut to 6, one refused and two
    // unread. The max keeps a run that starts past Kept empty instead of reversed, so Unread stays
    // right.
    run.Hi = std::max(run.Lo, std::min(hi, Kept));
    run.Refused = outTo - outBefore;
    run.Unread = hi - run.Hi;
    return run;
}

// View starts as a copy of Images, which is declared before it: without a filter, a place is an
// image number.
ListMarks::ListMarks(const std::vector<int32_t>& refused, int32_t rows, int32_t images)
    : Images{&refused, rows, images}, View(Images)
{
}

bool ListMarks::Filter(const char* data, int64_t size, std::vector<uint32_t>& rows)
{
    rows.clear();
    RefusedPlaces.clear();
    const int64_t n = size / 4;
    if (size < 4 || size % 4 != 0 || n > Images.Count) return false;
    int64_t previous = -1;
    // The whole section is checked before anything is translated, so a refused filter leaves rows
    // empty and View as it was. Starting from -1 admits image 0, and a repeated index fails as
    // well.
    for (int64_t place = 0; place < n; ++place)
    {
        const uint32_t image = markWordAt(data, place);
        if (image >= Images.Count || image <= previous) return false;
        previous = image;
    }
    rows.reserve(static_cast<size_t>(n));
    int64_t refused = 0;
    for (int64_t place = 0; place < n; ++place)
    {
        const int64_t row = Images.Of(markWordAt(data, place));
        if (row >= 0)
            rows.push_back(static_cast<uint32_t>(row));
        else if (row == REFUSED)
        {
            // Places are added in rising order, as the binary search needs. If the filter holds
            // images 1, 2, 5, 9 and 2 and 5 were refused, this list is {1, 2}.
            RefusedPlaces.push_back(static_cast<int32_t>(place));
            ++refused;
        }
    }
    // The images of the filter are ascending, so those not read are its
    // last places: the places kept are the first that were not refused.
    View = Renumbering{&RefusedPlaces, static_cast<int64_t>(rows.size()), n};
    // One cause is told for the whole filter: a single refused image is enough to name refusal,
    // even if others were not read.
    if (rows.empty()) CauseOf(refused > 0 ? REFUSED : NOT_READ).Filter = true;
    return true;
}

bool ListMarks::Bookmarks(const char* data, int64_t size, bool viewLost, std::vector<uint32_t>& words)
{
    words.clear();
    const int64_t n = size / 4;
    if (n < 1 || size % 4 != 0) return false;
    const uint32_t shown = markWordAt(data, 0);
    if (shown > n - 1) return false;
    words.reserve(static_cast<size_t>(n));
    // Holds the place of the shown count, which is known only after the drops.
    words.push_back(0);
    // Only the shown bookmarks depend on the view. The hidden ones below name images and are
    // translated even when the filter is lost.
    if (viewLost)
        FilterLost.Bookmarks += shown;
    else
        for (int64_t k = 1; k <= shown; ++k)
        {
            const int64_t place = View.Of(markWordAt(data, k));
            if (place >= 0 || place == NO_SUCH)
                words.push_back(place >= 0 ? static_cast<uint32_t>(place) : NOTHING);
            else
                ++CauseOf(place).Bookmarks;
        }
    words[0] = static_cast<uint32_t>(words.size() - 1);
    int64_t at = 1 + shown;
    // A section may end after its shown bookmarks; the result then has no hidden count either.
    if (at >= n) return true;
    const uint32_t hidden = markWordAt(data, at++);
    const size_t count = words.size();
    // The index has already moved past the count, so n - at is the number of words left for hidden
    // bookmarks.
    if (hidden > n - at)
    {
        // more than the section holds: a count that does not fit here either
        words.push_back(NOTHING);
        return true;
    }
    words.push_back(0);
    for (int64_t k = 0; k < hidden; ++k)
    {
        const int64_t row = Images.Of(markWordAt(data, at + k));
        if (row >= 0 || row == NO_SUCH)
            words.push_back(row >= 0 ? static_cast<uint32_t>(row) : NOTHING);
        else
            ++CauseOf(row).Bookmarks;
    }
    // The words before the hidden count and the count itself are taken off: with the count at
    // index 3 and 6 words in all, 2 are left.
    words[count] = static_cast<uint32_t>(words.size() - count - 1);
    return true;
}

bool ListMarks::Selections(const char* data, int64_t size, bool viewLost, std::vector<uint32_t>& words)
{
    words.clear();
    const int64_t n = size / 4;
    const uint32_t ranges = n >= 1 ? markWordAt(data, 0) : 0;
    // Each selection takes three words (first, count, kind) after the leading count. The division
    // keeps a huge count from overflowing; spare words at the end are ignored.
    if (size % 4 != 0 || ranges == 0 || ranges > (n - 1) / 3) return false;
    if (viewLost)
    {
        FilterLost.Selections += ranges;
        return true;
    }
    words.reserve(static_cast<size_t>(1 + 3 * int64_t(ranges)));
    words.push_back(0);
    for (int64_t r = 0; r < ranges; ++r)
    {
        const uint32_t first = markWordAt(data, 1 + 3 * r);
        const uint32_t count = markWordAt(data, 2 + 3 * r);
        const uint32_t kind = markWordAt(data, 3 + 3 * r);
        // The sum is taken in 64 bits so that it cannot wrap. Past this test the run lies below
        // View.Count, as OfRun requires.
        if (count == 0 || int64_t(first) + count > View.Count)
        {
            // a selection of no rows, which the table skips
            words.insert(words.end(), {0, 0, kind});
            continue;
        }
        const Renumbering::Run run = View.OfRun(first, first + count - 1);
        // A selection that only shrinks is not counted as dropped. One that loses every row is
        // counted once, under refusal if any of its rows was refused.
        if (run.Hi > run.Lo)
            words.insert(words.end(),
                         {static_cast<uint32_t>(run.Lo), static_cast<uint32_t>(run.Hi - run.Lo), kind});
        else
            ++CauseOf(run.Refused > 0 ? REFUSED : NOT_READ).Selections;
    }
    // Only the reserved count is left, so the section is emptied.
    if (words.size() == 1)
        words.clear();
    else
        words[0] = static_cast<uint32_t>((words.size() - 1) / 3);
    return true;
}

std::vector<std::string> ListMarks::Notes() const
{
    std::vector<std::string> notes;
    if (Refused.Any()) notes.push_back(droppedText(Refused) + " of refused records dropped");
    if (Unread.Any()) notes.push_back(droppedText(Unread) + " of records not read dropped");
    if (FilterLost.Any())
        notes.push_back(droppedText(FilterLost) + " dropped with the filter, which could not be read");
    return notes;
}
