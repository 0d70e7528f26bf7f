/*
 * Turns the fields of a record into display text. ConstructStrings gives a field either a byte
 * offset into the image or NUMBER plus a field number, and DisplayText tells the two apart by
 * comparing with NUMBER. Numbers pass through ConvertNum2Str and Int64 when they are shown, so a
 * changed value needs no rebuilding, while a changed slot offset appears after ResetStringField or
 * ConstructStrings has run again.
 */
#include "TqdMsg.h"

#include "tq.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace
{
[[noreturn]] void fatal(const char* text)
{
    Halvo::TQ::Error(Halvo::TQ::Sys, 0, TQ_FILE_NAME, __LINE__, "TqdMsg", "%s", text);
    abort();
}

uint16_t stringOffset(uint16_t offset)
{
    // Strings starts at byte 88, so slot offset 1 gives 89. The last byte of the area gives 88 +
    // 383 = 471, well below NUMBER.
    return static_cast<uint16_t>(offsetof(TqdProt, Strings) + offset);
}
} // namespace

void TqdMsg::ResetStringField(FIELD f)
{
    StrOff[f] = stringOffset(Offsets[fieldsParams[f].Slot]);
}

namespace
{
// The string fields and their slots, in FIELD order.
struct StringField
{
    FIELD Field;
    TQFLD Slot;
};
constexpr StringField STRING_FIELDS[] = {
    {FIELD_HOST, TQFLD_HOST},   {FIELD_NODE, TQFLD_NODE},     {FIELD_PNAME, TQFLD_PNAME},
    {FIELD_TNAME, TQFLD_TNAME}, {FIELD_TQNAME, TQFLD_TQNAME}, {FIELD_FILE, TQFLD_FILE},
    {FIELD_FUNC, TQFLD_FUNC},   {FIELD_TEXT, TQFLD_TEXT},     {FIELD_STR1, TQFLD_STR1},
};
} // namespace

void TqdMsg::ConstructStrings(bool, const FIELDFORMAT*)
{
    // every field shown as its own number, then the string fields at their slots
    for (int f = 0; f < FIELD_Nums; ++f)
        StrOff[f] = static_cast<uint16_t>(NUMBER | f);
    // Has to follow the loop above, which marks the string fields as numbers too; one left that
    // way would end in fatal when shown.
    for (const StringField& s : STRING_FIELDS)
        StrOff[s.Field] = stringOffset(Offsets[s.Slot]);
}

const char* TqdMsg::DisplayText(int f, const FIELDFORMAT formats[FIELD_Nums], char* buf) const
{
    const uint16_t off = StrOff[f];
    if (off < NUMBER) return reinterpret_cast<const char*>(this) + off;
    // The low byte may name another field than f, because ShareDisplayString copies the entry;
    // value and format are then both those of the shared field.
    const int shown = off & 0xFF;
    ConvertNum2Str(static_cast<FIELD>(shown), buf, formats[shown]);
    return buf;
}

void TqdMsg::ConvertNum2Str(FIELD f, char* out, FIELDFORMAT fmt) const
{
    if (!fieldIsValid(f) || fieldIsString(f)) fatal("Internal error");
    if (fieldText(Int64(f), fmt, out, fieldIsUnsigned(f)) < 0) fatal("Internal error");
}

int64_t TqdMsg::Int64(FIELD f) const
{
    switch (f)
    {
        case FIELD_STIME:
            return static_cast<int64_t>(STime);
        case FIELD_IP:
            return Ip;
        case FIELD_PROT:
            return Prot;
        case FIELD_FLAGS:
            return Flags;
        case FIELD_TIME:
            return static_cast<int64_t>(Time);
        case FIELD_SEQ:
            return Seq;
        case FIELD_PID:
            return static_cast<int64_t>(Pid);
        case FIELD_TID:
            return static_cast<int64_t>(Tid);
        case FIELD_LEVEL:
            return Level;
        case FIELD_TQKEY:
            return static_cast<int64_t>(TqKey);
        case FIELD_LINE:
            return Line;
        case FIELD_NEST:
            return Nest;
        case FIELD_ETIME:
            return ETime;
        case FIELD_COUNT:
            return Count;
        case FIELD_NUM1:
            // A value of 2^63 or more comes out negative with the same bits, which is why
            // ConvertNum2Str passes fieldIsUnsigned along with it.
            return static_cast<int64_t>(Num1);
        case FIELD_NUM2:
            return static_cast<int64_t>(Num2);
        default:
            Halvo::TQ::Error(Halvo::TQ::Sys, 0, TQ_FILE_NAME, __LINE__, __func__,
                             "Incorrect integer value requiest for field #%d", static_cast<int>(f));
            return 0;
    }
}

// For "x: abc=0x10" the result points at "abc=0x10" inside text, not cut at the equals sign, and
// number gets 16. When the result is null, number stays untouched.
const char* TqdMsg::ScanText4KeyName(const char* text, uint64_t* number)
{
    if (!text) return nullptr;
    const char* colon = strchr(text, ':');
    if (!colon) return nullptr;
    const char* name = colon + 1;
    while (*name == ' ')
        ++name;
    const char* equals = strchr(name, '=');
    if (!equals) return nullptr;
    char* end = nullptr;
    const unsigned long long value = strtoull(equals + 1, &end, 0);
    *number = end == equals + 1 ? 0 : value;
    return name;
}
