#pragma once
// The marks of a list file (filter, bookmarks, selections) in the numbers of
// the table its load filled. The file names a record by its image number
// (the filter, the bookmarks the filter hides) or by its place in the
// file's filtered view (shown bookmarks, selections). A load that refused
// images, or stopped before the last, holds fewer rows: each row is the
// next image kept, so each mark goes to the row its own image became, and
// the marks of images not kept are dropped and counted.
//
// Only the numbers change. An entry that names nothing in the file stays an
// entry that names nothing, so that the table's restore refuses it as it
// refuses it in a whole file, and the section is told as damaged.
//
// The numbers taken out are kept as a short ascending list (the refused
// images, and the places of the filter that held them); every other number
// is found by a binary search in it. Nothing is allocated per record.

#include <cstdint>
#include <string>
#include <vector>

class ListMarks
{
public:
    // What was dropped for one cause.
    struct Dropped
    {
        bool Filter = false; // every row of the filter was dropped
        int64_t Bookmarks = 0;
        int64_t Selections = 0; // selections none of whose rows is kept
        bool Any() const { return Filter || Bookmarks > 0 || Selections > 0; }
    };

    // refused: the numbers of the images refused, ascending; rows: the rows
    // the table holds, which are the first images not refused; images: the
    // file's image count. refused must outlive this object.
    ListMarks(const std::vector<int32_t>& refused, int32_t rows, int32_t images);

    // The filter's rows in the table, ascending, into rows (empty when none
    // of them is kept: the table then has no filter). False when the section
    // is no filter of the file's images (sizes, an index past the images,
    // indices not ascending): the filter is refused whole.
    bool Filter(const char* data, int64_t size, std::vector<uint32_t>& rows);
    // The bookmarks section in the table's numbers, into words. viewLost:
    // the filter that shown bookmarks were set under could not be read, so
    // their places mean nothing and they are dropped. False when the
    // section's counts do not fit it.
    bool Bookmarks(const char* data, int64_t size, bool viewLost, std::vector<uint32_t>& words);
    // The selections section likewise; words stays empty when no selection
    // is left. A selection over images that were not kept keeps the rows it
    // still covers, which are next to each other in the table's view.
    bool Selections(const char* data, int64_t size, bool viewLost, std::vector<uint32_t>& words);

    const Dropped& OfRefused() const { return Refused; }
    const Dropped& NotRead() const { return Unread; }
    const Dropped& WithFilter() const { return FilterLost; }
    // For the user, one line per cause that dropped any mark: "3 bookmarks
    // and 1 selection of refused records dropped", "the filter and 2
    // bookmarks of records not read dropped", "2 bookmarks and 1 selection
    // dropped with the filter, which could not be read".
    std::vector<std::string> Notes() const;

    // What a number of the file became: a number of the table (0 or more),
    // or one of these.
    static constexpr int64_t REFUSED = -1;  // its image was refused
    static constexpr int64_t NOT_READ = -2; // its image was not read
    static constexpr int64_t NO_SUCH = -3;  // the file holds no such number

private:
    // A numbering of which some numbers are gone: those listed in Out, and
    // every other past the first Kept. Each number left takes the next
    // number of the new numbering.
    struct Renumbering
    {
        const std::vector<int32_t>* Out;
        int64_t Kept;
        int64_t Count; // the numbers of the file's numbering

        int64_t Of(uint32_t number) const;
        // The run first..last (below Count) as the numbers left [Lo, Hi),
        // and how many of its numbers were refused and not read.
        struct Run
        {
            int64_t Lo, Hi, Refused, Unread;
        };
        Run OfRun(uint32_t first, uint32_t last) const;
        // How many numbers of Out are below number.
        int64_t OutBelow(int64_t number) const;
    };

    Renumbering Images;
    // The places of the file's filter whose images were refused.
    std::vector<int32_t> RefusedPlaces;
    // The file's filtered view, or its images when it has no filter.
    Renumbering View;
    Dropped Refused;
    Dropped Unread;
    Dropped FilterLost;

    Dropped& CauseOf(int64_t fate) { return fate == REFUSED ? Refused : Unread; }
};
