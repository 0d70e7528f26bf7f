/*
 * Fills, checks and repairs the fields of a record image in place. SetIntValue narrows a value
 * without complaint, so a caller that must know whether it fits has to ask Holds first.
 * SetTextValues packs the strings behind a leading NUL, which makes offset 0 mean the empty
 * string, and the sanitizing methods give rejected slots that same offset. An image in the other
 * byte order needs SwapHeader before SanitizeStrings, which compares offsets and text length as
 * native numbers.
 */
#include "TqdProt.h"

#include "tq.h"

#include <cstdlib>
#include <cstring>

bool TqdProt::Holds(FIELD f, uint64_t magnitude, bool negative)
{
    int bits = 64;
    switch (f)
    {
        case FIELD_STIME:
        case FIELD_TIME:
            return negative ? magnitude <= uint64_t(1) << 63 : magnitude <= uint64_t(INT64_MAX);
        case FIELD_PROT:
        case FIELD_LEVEL:
            bits = 8;
            break;
        case FIELD_NEST:
        case FIELD_COUNT:
            bits = 16;
            break;
        case FIELD_IP:
        case FIELD_FLAGS:
        case FIELD_SEQ:
        case FIELD_LINE:
        case FIELD_ETIME:
            bits = 32;
            break;
        default:
            break;
    }
    // An 8-bit field takes -128 to 255: a negative magnitude up to 128 fits its signed reading, a
    // positive one below 256 its unsigned reading.
    if (negative) return magnitude <= uint64_t(1) << (bits - 1);
    // The 64-bit case is tested first because shifting a 64-bit value by 64 is undefined.
    return bits == 64 || magnitude < uint64_t(1) << bits;
}

void TqdProt::SetIntValue(FIELD f, uint64_t v)
{
    switch (f)
    {
        case FIELD_STIME:
            STime = v;
            break;
        case FIELD_IP:
            Ip = static_cast<uint32_t>(v);
            break;
        case FIELD_PROT:
            Prot = static_cast<uint8_t>(v);
            break;
        case FIELD_FLAGS:
            Flags = static_cast<uint32_t>(v);
            break;
        case FIELD_TIME:
            Time = v;
            break;
        case FIELD_SEQ:
            Seq = static_cast<uint32_t>(v);
            break;
        case FIELD_PID:
            Pid = v;
            break;
        case FIELD_TID:
            Tid = v;
            break;
        case FIELD_LEVEL:
            // The cast to uint8_t keeps the low byte, so 255 is stored as -1.
            Level = static_cast<int8_t>(static_cast<uint8_t>(v));
            break;
        case FIELD_TQKEY:
            TqKey = v;
            break;
        case FIELD_LINE:
            Line = static_cast<uint32_t>(v);
            break;
        case FIELD_NEST:
            Nest = static_cast<uint16_t>(v);
            break;
        case FIELD_ETIME:
            ETime = static_cast<uint32_t>(v);
            break;
        case FIELD_COUNT:
            Count = static_cast<uint16_t>(v);
            break;
        case FIELD_NUM1:
            Num1 = v;
            break;
        case FIELD_NUM2:
            Num2 = v;
            break;
        default:
            Halvo::TQ::Error(Halvo::TQ::Sys, 0, TQ_FILE_NAME, __LINE__, __func__,
                             "Incorrect field enum value");
            abort();
    }
}

namespace
{
// The longest a string may stay so that all of them, each with its NUL,
// fit room bytes: every string shorter than it stays whole, and the
// longer ones are cut to it, some of them one byte longer (*longer of
// them) to fill the room. A text packed first would otherwise take the
// room of every string after it, and a long line lost its short fields.
size_t fairShare(const size_t sizes[TQFLD_Nums], const bool present[TQFLD_Nums], size_t room, size_t* longer)
{
    size_t low = 0;
    size_t high = room;
    const auto packed = [&](size_t share)
    {
        size_t total = 0;
        for (int k = 0; k < TQFLD_Nums; ++k)
            if (present[k]) total += (sizes[k] < share ? sizes[k] : share) + 1;
        return total;
    };
    // Searches for the largest share whose packed size fits. Rounding mid up lets low advance even
    // when high is low + 1. The NULs of the present strings must fit room by themselves, or room -
    // packed(low) would wrap around.
    while (low < high)
    {
        const size_t mid = (low + high + 1) / 2;
        if (packed(mid) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    *longer = room - packed(low);
    return low;
}

bool isName(int slot)
{
    return slot == TQFLD_PNAME || slot == TQFLD_TNAME;
}
} // namespace

void TqdProt::SetTextValues(const char* const strings[TQFLD_Nums], const uint16_t* lengths)
{
    // the strings with their NULs go after the area's leading NUL
    constexpr size_t ROOM = STR_CAPACITY - 1;
    size_t sizes[TQFLD_Nums];
    bool present[TQFLD_Nums];
    size_t total = 0;
    for (int k = 0; k < TQFLD_Nums; ++k)
    {
        const char* s = strings[k];
        present[k] = s != nullptr;
        // Stopping at ROOM is enough: a string that long takes ROOM + 1 bytes with its NUL, which
        // already leads into the cutting branch.
        sizes[k] = !s ? 0 : lengths ? lengths[k] : strnlen(s, ROOM);
        if (s) total += sizes[k] + 1;
    }
    if (total > ROOM)
    {
        // The process and thread names stay whole where the other strings
        // can keep at least their NULs: the rest share what they leave.
        size_t names = 0;
        size_t others = 0;
        for (int k = 0; k < TQFLD_Nums; ++k)
        {
            if (!present[k]) continue;
            if (isName(k))
                names += sizes[k] + 1;
            else
                ++others;
        }
        const bool namesWhole = names + others <= ROOM;
        bool shared[TQFLD_Nums];
        for (int k = 0; k < TQFLD_Nums; ++k)
            shared[k] = present[k] && !(namesWhole && isName(k));
        size_t longer = 0;
        // With three strings of 4, 200 and 300 bytes and no names, the room is 382. Share 187
        // packs 5 + 188 + 188 = 381 bytes, so longer is 1: the first long string keeps 188 bytes
        // and the second 187.
        const size_t share = fairShare(sizes, shared, namesWhole ? ROOM - names : ROOM, &longer);
        for (int k = 0; k < TQFLD_Nums; ++k)
        {
            if (!shared[k] || sizes[k] <= share) continue;
            sizes[k] = share;
            if (longer > 0)
            {
                ++sizes[k];
                --longer;
            }
        }
    }
    Strings[0] = 0;
    Strings[1] = 0;
    size_t p = 1;
    for (int k = 0; k < TQFLD_Nums; ++k)
    {
        // The offset of an absent slot is not written here and keeps the value it had in the
        // image.
        if (!present[k]) continue;
        Offsets[k] = static_cast<uint16_t>(p);
        memcpy(Strings + p, strings[k], sizes[k]);
        Strings[p + sizes[k]] = 0;
        p += sizes[k] + 1;
    }
    TextLen = static_cast<uint16_t>(p);
}

void TqdProt::SanitizeStrings()
{
    if (TextLen > LEN_STRFIELDS) TextLen = LEN_STRFIELDS;
    const uint16_t used = TextLen;
    Strings[0] = 0;
    // A NUL in the last used byte ends whatever string starts before it. With used at 0 there is
    // no such byte, and the loop below sets the offsets to 0.
    if (used > 0) Strings[used - 1] = 0;
    for (uint16_t& offset : Offsets)
        if (offset >= used) offset = 0;
}

void TqdProt::SanitizeCopiedStrings(const unsigned char* offsets, int length)
{
    Strings[0] = 0;
    if (length > 0) Strings[length - 1] = 0;
    // The offset is put together low byte first from the copied bytes, so 0x2C 0x01 is 300;
    // Offsets itself is written but not read.
    for (int slot = 0; slot < TQFLD_Nums; ++slot)
        if ((offsets[2 * slot] | offsets[2 * slot + 1] << 8) >= length) Offsets[slot] = 0;
}

void TqdProt::SwapHeader()
{
    Flags = __builtin_bswap32(Flags);
    Time = __builtin_bswap64(Time);
    Pid = __builtin_bswap64(Pid);
    Tid = __builtin_bswap64(Tid);
    TqKey = __builtin_bswap64(TqKey);
    Seq = __builtin_bswap32(Seq);
    Line = __builtin_bswap32(Line);
    // Until swapped, an offset of 1 from the other byte order reads as 256 and could be taken for
    // one past the used area.
    for (uint16_t& offset : Offsets)
        offset = __builtin_bswap16(offset);
    TextLen = __builtin_bswap16(TextLen);
    // The sync word is assigned because swapping would not produce it: MAGIC_SWAPPED, 0xABAB,
    // reads the same in both byte orders.
    Magic = MAGIC;
}
