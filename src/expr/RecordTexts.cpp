/*
 * Builds a record's field texts as one string on demand and hands back the kept string while it
 * still fits the request.
 */
#include "RecordTexts.h"

#include "FieldText.h"
#include "TqdMsg.h"

#include <cstring>

const std::string& RecordTexts::Joined(bool withNumbers, const FIELDFORMAT* formats)
{
    if (!withNumbers)
    {
        if (!StringsMade) Join(Strings, false, formats);
        StringsMade = true;
        return Strings;
    }
    // Formats are compared by address, so an array changed in place needs a Reset before the
    // change shows.
    if (!AllMade || AllFormats != formats) Join(All, true, formats);
    AllMade = true;
    AllFormats = formats;
    return All;
}

void RecordTexts::Join(std::string& out, bool withNumbers, const FIELDFORMAT* formats) const
{
    out.clear();
    char buf[FIELDTEXT_MAX];
    for (int f = 0; f < FIELD_Nums; ++f)
    {
        if (!withNumbers && Record->ShowsNumber(f)) continue;
        if (const char* text = Record->DisplayText(f, formats, buf)) out.append(text, strlen(text));
        out += Separator;
    }
}
