#pragma once
// A record image with a display string per field. String fields show the
// image's own strings (or, for a record without a process or thread name,
// the text of its PID or TID); numeric fields are shown by formatting their
// value on demand in the table's format, so a record holds no number texts
// and every caller sees the same text for the same value and format.
// Display strings are held as offsets from the message itself, so a message
// can be moved or copied as flat bytes.

#include "FieldText.h"
#include "Fields.h"
#include "TqdProt.h"

#include <cstdint>
#include <cstring>

class TqdMsg : public TqdProt
{
public:
    // Points every string field at its slot and every numeric field at its
    // value. allocate and formats are kept for the callers' sake: numbers are
    // formatted when they are shown.
    void ConstructStrings(bool allocate, const FIELDFORMAT formats[FIELD_Nums]);
    // Writes the text of numeric field f in format fmt to out (FIELDTEXT_MAX bytes).
    void ConvertNum2Str(FIELD f, char* out, FIELDFORMAT fmt) const;
    int64_t Int64(FIELD f) const;
    // Appends s to the string area as the string of slot and returns where
    // it went; nullptr, storing nothing, when the whole of s does not fit.
    // A name cut short would name another thread, and making room would cut
    // a text the file holds. Inline: loading names most records this way.
    char* InsertOptField(TQFLD slot, const char* s)
    {
        if (!s) s = "";
        const int room = STR_CAPACITY - TextLen; // its NUL included
        if (room < 1) return nullptr;
        const size_t length = strnlen(s, static_cast<size_t>(room));
        if (length >= static_cast<size_t>(room)) return nullptr;
        char* place = Strings + TextLen;
        memcpy(place, s, length);
        place[length] = 0;
        Offsets[slot] = TextLen;
        TextLen = static_cast<uint16_t>(TextLen + length + 1);
        return place;
    }
    static const char* ScanText4KeyName(const char* text, uint64_t* number);

    // The display string of field f: a string in the image, or the text of a
    // number in its format, written into buf (FIELDTEXT_MAX bytes).
    const char* DisplayText(int f, const FIELDFORMAT formats[FIELD_Nums], char* buf) const;
    bool ShowsNumber(int f) const { return StrOff[f] >= NUMBER; }
    // Makes field dst show what field src shows.
    void ShareDisplayString(FIELD dst, FIELD src) { StrOff[dst] = StrOff[src]; }
    // Makes string field f show the string of its slot again.
    void ResetStringField(FIELD f);

private:
    // offset of a string from the message, or NUMBER | field shown as a number
    static constexpr uint16_t NUMBER = 0xFF00;
    uint16_t StrOff[FIELD_Nums];
};
