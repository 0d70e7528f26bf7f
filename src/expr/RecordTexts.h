#pragma once
// The display texts of one record's fields, made once and then searched by
// every plain-text expression that shows the record the same way. A pass
// that matches several pinned phrases against each record would otherwise
// collect (and, for numbers, format) the same texts once per phrase.
//
// The texts are joined into one string, each field's text followed by
// Separator, so that one search answers for all fields. A phrase that holds
// the separator could match across two fields; such a phrase is searched
// field by field instead (ScriptLogicalExpParser::SharesTexts).

#include "Fields.h"

#include <string>

class TqdMsg;

class RecordTexts
{
public:
    static constexpr char Separator = '\x01';

    // Starts on a new record (which must stay in place while it is read):
    // the texts of the previous one are forgotten.
    void Reset(const TqdMsg& record)
    {
        Record = &record;
        StringsMade = false;
        AllMade = false;
    }
    const TqdMsg& Current() const { return *Record; }
    // The fields' texts, joined, NUL-terminated. Without numbers: only the
    // fields that show a string. With numbers: every field, numbers in
    // formats (one array per field).
    const std::string& Joined(bool withNumbers, const FIELDFORMAT* formats);

private:
    void Join(std::string& out, bool withNumbers, const FIELDFORMAT* formats) const;

    const TqdMsg* Record = nullptr;
    // Both kept for the whole pass: their room is reused from record to record.
    std::string Strings;
    std::string All;
    const FIELDFORMAT* AllFormats = nullptr;
    bool StringsMade = false;
    bool AllMade = false;
};
