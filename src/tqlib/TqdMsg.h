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

// What post-processing writes into the image of a record: the process and
// thread names that it lacks and earlier records told, its call depth and
// the duration of its call.
enum class TqImageFill : uint8_t
{
    // names appended after its text, cut to the room left
    NamesCutToRoom,
    // nothing: the image stays as read (list files hold the records as they
    // were shown and saved)
    Nothing,
};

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
    // Appends s to the string area as the string of slot, cut to the room
    // left (the cut string keeps its NUL inside the area), and returns where
    // it went. With no room at all nothing is stored, the slot stays as it
    // was and the result is the empty string the area begins with. Inline:
    // loading names most records this way.
    char* InsertOptField(TQFLD slot, const char* s)
    {
        if (!s) s = "";
        const int room = STR_CAPACITY - TextLen; // its NUL included
        if (room < 1) return Strings;
        return Append(slot, s, strnlen(s, static_cast<size_t>(room - 1)));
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
    // Appends the first length bytes of s and a NUL as the string of slot
    // (they fit the room left).
    char* Append(TQFLD slot, const char* s, size_t length)
    {
        char* place = Strings + TextLen;
        memcpy(place, s, length);
        place[length] = 0;
        Offsets[slot] = TextLen;
        TextLen = static_cast<uint16_t>(TextLen + length + 1);
        return place;
    }
    // offset of a string from the message, or NUMBER | field shown as a number
    static constexpr uint16_t NUMBER = 0xFF00;
    uint16_t StrOff[FIELD_Nums];
};
