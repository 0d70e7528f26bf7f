#pragma once
// Encodes record images as records of the native files: a raw trace record
// (the TqProt header and string area) or a data record (prefix, header and
// string area), in this machine's byte order or in the other one.

#include "TqdProt.h"

enum class TqFileKind
{
    Raw,
    Data
};

// The bytes of rec as one record of kind; swapped writes the other byte order
// (sync bytes AB AB). Returns the record's length in out (at most 472 bytes).
int TqEncodeRecord(const TqdProt& rec, TqFileKind kind, bool swapped, unsigned char* out);
