#pragma once
// What an image of a list file without usable image checks shows of damage
// by its own bytes alone: its sync word, reserved fields and text area. Its
// receive prefix and the computed fields after its text hold any value,
// zeros too, so a stretch that changes only those goes unseen there; a
// neighbour is never judged on such an image's account. The writer's layout
// of a text area lives here too, since the reader checks exactly that
// layout.

#include "TqdProt.h"

#include <cstddef>

// The bytes of an image before its text area, and where the computed
// fields after the text area start.
constexpr int IMAGE_HEAD = static_cast<int>(offsetof(TqdProt, Strings));
constexpr int IMAGE_TAIL = static_cast<int>(offsetof(TqdProt, ETime));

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
// images are this program's own, in its own byte order). syncWords: the
// file's images carry sync words (its writer says so, or its first images
// show it), so an image without one is damage, never an older writer's
// record. packed: the writer says it laid out every text area packed.
ListImageFault listImageFault(const TqdProt& head, const unsigned char* image, bool syncWords, bool packed);

// Whether the used text area of n bytes is laid out as the record builders
// lay it out (see the writer); text may be read up to its full 384 bytes.
bool listTextIsPacked(const unsigned char* text, int n, const uint16_t* offsets);

// Lays out the texts of an image as the record builders do; the texts stay
// the same.
void listPackText(TqdProt& image);
