#pragma once
// The checks that tell a list file's record image from damage: its sync
// word, reserved fields and text area, and the zeroed stretch that runs on
// from a damaged image into its neighbour. The writer's layout of a text
// area lives here too, since the reader checks exactly that layout.

#include "TqdProt.h"

#include <cstddef>

// Why an image is no record.
enum class ListImageFault
{
    None,
    Sync,     // no sync word where one belongs, or a blank image
    Reserved, // the reserved header fields are not 0
    TooLong,  // the text length claims more than the text area
    Text,     // the text area is laid out as no builder lays it out
};

// The fault of the 496 bytes at image, whose head is copied to head: its
// fields are tested in that aligned copy, with no call per field (the
// images are this program's own, in its own byte order). synced: the file
// says its writer gave every image its sync word and a packed text area.
ListImageFault listImageFault(const TqdProt& head, const unsigned char* image, bool synced);

// A zeroed stretch that makes an image a bad record and runs on into the
// sound-looking image beside it shows in that neighbour only at the byte it
// shares a boundary with: the computed fields after the text area and the
// receive prefix before the sync word hold any value, zeros too. A stretch
// as long as an image or longer that leaves the neighbour sound-looking
// zeroes the bad image's whole head (when it runs on into the image after)
// or its whole text area and tail (when it runs on into the image before);
// these tell it from a bad record of another kind.
// Whether a bad image was refused for what zeros leave: its sync word or
// its text area, not a reserved field or a text length.
inline bool listFaultOfZeros(ListImageFault fault)
{
    return fault == ListImageFault::Sync || fault == ListImageFault::Text;
}
// Whether the image's head, up to its text area, is zero. Asked of nearly
// every image (most end in a zero byte), so its sync word is looked at
// first.
inline bool listImageHeadZeroed(const unsigned char* image)
{
    constexpr size_t SYNC = offsetof(TqdProt, Magic);
    if ((image[SYNC] | image[SYNC + 1]) != 0) return false;
    for (size_t at = 0; at < offsetof(TqdProt, Strings); ++at)
        if (image[at] != 0) return false;
    return true;
}
// Whether the image is zero from its text area on to its end.
bool listImageTextOnZeroed(const unsigned char* image);
// The neighbour's byte at the boundary: 0 when the stretch reached it.
inline bool listImageEndsZeroed(const unsigned char* image)
{
    return image[sizeof(TqdProt) - 1] == 0;
}
inline bool listImageStartsZeroed(const unsigned char* image)
{
    return image[0] == 0;
}

// Whether the used text area of n bytes is laid out as the record builders
// lay it out (see the writer); text may be read up to its full 384 bytes.
bool listTextIsPacked(const unsigned char* text, int n, const uint16_t* offsets);

// Lays out the texts of an image as the record builders do; the texts stay
// the same.
void listPackText(TqdProt& image);
