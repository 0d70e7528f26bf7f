#include "ListImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Whether an image holds no byte but zeros in its head and computed fields;
// its text area is empty then too, since its length is in the head.
bool isBlank(const unsigned char* image)
{
    const auto zero = [](const unsigned char* from, int n)
    { return std::all_of(from, from + n, [](unsigned char c) { return c == 0; }); };
    return zero(image, IMAGE_HEAD) &&
           zero(image + IMAGE_TAIL, static_cast<int>(sizeof(TqdProt)) - IMAGE_TAIL);
}

// The NUL bytes among the first n of text, a word at a time: a save or a
// load takes this for every image, and a byte at a time it cost a third of
// the save. text may be read up to n rounded up to a word.
int countNuls(const unsigned char* text, int n)
{
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
    int nuls = 0;
    for (int at = 0; at < n; at += 8)
    {
        uint64_t word;
        memcpy(&word, text + at, sizeof word);
        // the bytes past n count as no NUL
        if (n - at < 8) word |= ~uint64_t(0) << (8 * (n - at));
        // the high bit of each byte that is 0
        const uint64_t zero = ~(((word & LOW7) + LOW7) | word | LOW7);
        // summed into the top byte by a multiply: a population count built
        // for any x86-64 is a library call, a sixth of a load's work
        nuls += static_cast<int>(((zero >> 7) * 0x0101010101010101ULL) >> 56);
    }
    return nuls;
}

// Whether the used text area is laid out as the record builders lay it
// out: it begins with the NUL that absent texts point at, and every later
// NUL ends a text that an offset points at, the last one closing the area.
// A zeroed stretch of text adds NULs that end no text. The area must be
// readable to its full 384 bytes.
bool textIsPacked(const unsigned char* text, int n, const uint16_t* offsets)
{
    if (n < 1 || n > TqdProt::LEN_STRFIELDS || text[0] != 0 || text[n - 1] != 0) return false;
    // texts that share their end count once each: a stretch zeroed in one
    // of those goes unseen, which the builders never lay out
    int present = 0;
    for (int slot = 0; slot < TQFLD_Nums; ++slot)
        present += offsets[slot] >= 1 && offsets[slot] < n;
    return countNuls(text, n) - 1 <= present;
}

// A process name and a thread name filled in after the texts of a record
// were laid out go after them, and the empty texts their slots held stay
// where they were, pointed at by nothing: two at most, side by side.
constexpr int ABANDONED_MAX = 2;

// Whether the text area of an image in a file that does not name this
// writer is one the record builders leave once names are filled in: every text that is not empty, and the
// last one, begins where a slot points, and no more than ABANDONED_MAX empty texts in a row are of no slot.
// Zeros from inside the used area to its end turn the rest of the last text into empty texts of no slot; a
// stretch zeroed inside the area leaves a text of no slot or, when longer than ABANDONED_MAX bytes, a longer
// row of empty ones. Asked only of images that the packed layout refuses.
bool textIsBuilt(const unsigned char* text, int n, const uint16_t* offsets)
{
    if (n < 1 || n > TqdProt::LEN_STRFIELDS || text[0] != 0 || text[n - 1] != 0) return false;
    bool pointed[TqdProt::LEN_STRFIELDS] = {};
    for (int slot = 0; slot < TQFLD_Nums; ++slot)
        if (offsets[slot] >= 1 && offsets[slot] < n) pointed[offsets[slot]] = true;
    int abandoned = 0;
    int start = 1;
    while (start < n)
    {
        // text[n - 1] is NUL: every text ends inside the area
        const int end = static_cast<int>(
            static_cast<const unsigned char*>(memchr(text + start, 0, static_cast<size_t>(n - start))) -
            text);
        if (pointed[start])
            abandoned = 0;
        else if (end > start || ++abandoned > ABANDONED_MAX || end == n - 1)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

ListImageFault listImageFault(const TqdProt& head, const unsigned char* image, bool syncWords, bool packed)
{
    // Earlier versions saved imported records without a sync word, their
    // texts laid out by the record builders: in a file whose images carry
    // none, such an image is a record when it holds that layout and
    // anything at all.
    const bool older = !syncWords && head.Magic == 0;
    if (head.Magic != TqdProt::MAGIC && (!older || isBlank(image))) return ListImageFault::Sync;
    if (head.HeaderByte != 0 || head.HeaderWord != 0) return ListImageFault::Reserved;
    const int n = head.TextLen;
    if (n > TqdProt::LEN_STRFIELDS) return ListImageFault::TooLong;
    // The writer lays out every text area; a zeroed stretch of one (the
    // image's tail lost to a zeroed block) breaks that layout. Every image
    // with a sync word is checked so, whether or not the settings that
    // name the writer were read: an older file's images, and those of a
    // file whose settings are lost, may also hold the empty texts that a
    // name filled in later leaves behind, as older writers kept them.
    const unsigned char* text = image + IMAGE_HEAD;
    if (textIsPacked(text, n, head.Offsets)) return ListImageFault::None;
    if (!packed && textIsBuilt(text, n, head.Offsets)) return ListImageFault::None;
    return ListImageFault::Text;
}

bool listTextIsPacked(const unsigned char* text, int n, const uint16_t* offsets)
{
    return textIsPacked(text, n, offsets);
}

void listPackText(TqdProt& image)
{
    const int n = std::min<int>(image.TextLen, TqdProt::LEN_STRFIELDS);
    char text[TqdProt::LEN_STRFIELDS + 1] = {};
    memcpy(text, image.Strings, static_cast<size_t>(n));
    const char* strings[TQFLD_Nums] = {};
    for (int slot = 0; slot < TQFLD_Nums; ++slot)
        if (image.Offsets[slot] >= 1 && image.Offsets[slot] < n) strings[slot] = text + image.Offsets[slot];
    memset(image.Offsets, 0, sizeof image.Offsets);
    image.SetTextValues(strings, nullptr);
}
