#pragma once
// The fixed 496-byte record image: receiver prefix, the TqProt header and
// string area exactly as on the wire, and the fields the viewer computes.
// List files store it byte for byte, so its layout is fixed below.

#include "Fields.h"
#include "trdata.h"

#include <cstddef>
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "record images are little-endian");

struct TqdProt
{
    static constexpr int LEN_PREFIX = 16;
    static constexpr int LEN_HEADER = 72;     // the TqProt header
    static constexpr int LEN_STRFIELDS = 384; // the TqProt string area
    static constexpr int STR_CAPACITY = LEN_STRFIELDS - 1;
    static constexpr uint16_t MAGIC = 0xAAAA;
    static constexpr uint16_t MAGIC_SWAPPED = 0xABAB;

    // receiver prefix
    uint64_t STime;
    uint32_t Ip;
    uint8_t Prot;
    uint8_t Padding[3];
    // TqProt header
    uint32_t Flags;
    uint16_t Magic;
    uint8_t HeaderByte;
    int8_t Level;
    uint64_t Time;
    uint64_t Pid;
    uint64_t Tid;
    uint64_t TqKey;
    uint32_t Seq;
    uint32_t Line;
    uint16_t Offsets[TQFLD_Nums];
    uint16_t TextLen;
    uint16_t HeaderWord;
    char Strings[LEN_STRFIELDS];
    // computed by the viewer
    uint32_t ETime;
    uint16_t Nest;
    uint16_t Count;
    uint64_t Num1;
    uint64_t Num2;

    // Stores v into numeric field f, cut to the field's width.
    void SetIntValue(FIELD f, uint64_t v);
    // Whether numeric field f holds the value magnitude (negated when
    // negative) as it was written: a field holds what its width holds, read
    // signed or unsigned, and the two times (STIME, TIME: signed
    // microseconds) the signed 64-bit range.
    static bool Holds(FIELD f, uint64_t magnitude, bool negative);
    // Packs the strings of the ten slots into the string area; lengths may be
    // null (each string is then taken to its NUL). When they do not all fit,
    // the process and thread names stay whole (unless they alone leave no
    // room for the others' NULs) and the longest of the others are cut to an
    // equal share of the room left, so that every string keeps what it can
    // and the short ones stay whole.
    void SetTextValues(const char* const strings[TQFLD_Nums], const uint16_t* lengths);
    // The string of a slot (the empty string when the slot is absent).
    const char* SlotString(int slot) const { return Strings + Offsets[slot]; }
    // Makes an image read from a file safe to use: offsets at or past the used
    // area become absent, the area starts with NUL and ends terminated.
    void SanitizeStrings();
    // The same for an image just copied in, unswapped, with its text length
    // (at most LEN_STRFIELDS) and offsets (little-endian) taken from the
    // bytes copied: reading back what was just written would wait until
    // its memory arrived, which for a fresh record it has not.
    void SanitizeCopiedStrings(const unsigned char* offsets, int length);
    // Swaps the multi-byte header fields of an image written in the other
    // byte order; the sync word becomes MAGIC.
    void SwapHeader();
};

static_assert(sizeof(TqdProt) == 496, "record image size");
static_assert(offsetof(TqdProt, STime) == 0, "STIME");
static_assert(offsetof(TqdProt, Ip) == 8, "IP");
static_assert(offsetof(TqdProt, Prot) == 12, "PROT");
static_assert(offsetof(TqdProt, Flags) == 16, "FLAGS");
static_assert(offsetof(TqdProt, Magic) == 20, "magic");
static_assert(offsetof(TqdProt, HeaderByte) == 22, "header byte");
static_assert(offsetof(TqdProt, Level) == 23, "LEVEL");
static_assert(offsetof(TqdProt, Time) == 24, "TIME");
static_assert(offsetof(TqdProt, Pid) == 32, "PID");
static_assert(offsetof(TqdProt, Tid) == 40, "TID");
static_assert(offsetof(TqdProt, TqKey) == 48, "TQKEY");
static_assert(offsetof(TqdProt, Seq) == 56, "SEQ");
static_assert(offsetof(TqdProt, Line) == 60, "LINE");
static_assert(offsetof(TqdProt, Offsets) == 64, "string offsets");
static_assert(offsetof(TqdProt, TextLen) == 84, "text length");
static_assert(offsetof(TqdProt, HeaderWord) == 86, "header word");
static_assert(offsetof(TqdProt, Strings) == 88, "string area");
static_assert(offsetof(TqdProt, ETime) == 472, "ETIME");
static_assert(offsetof(TqdProt, Nest) == 476, "NEST");
static_assert(offsetof(TqdProt, Count) == 478, "COUNT");
static_assert(offsetof(TqdProt, Num1) == 480, "NUM1");
static_assert(offsetof(TqdProt, Num2) == 488, "NUM2");
static_assert(offsetof(TqdProt, Strings) - offsetof(TqdProt, Flags) == TqdProt::LEN_HEADER, "TqProt header");
static_assert(TqProt::LEN_HEADER == TqdProt::LEN_HEADER && TqProt::LEN_STRFIELDS == TqdProt::LEN_STRFIELDS,
              "the image embeds the wire record");
