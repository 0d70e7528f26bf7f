#pragma once
// Whether the head of a file read as text (CSV file, text log) holds text at
// all. A compressed log or a binary file with a log's suffix would otherwise
// be "imported" as thousands of blank rows with no bad line.

#include <cstddef>

// Why an import refuses its file.
enum class TqTextRefusal
{
    None,
    NotText,       // a NUL byte in the head
    Compressed,    // the signature of a compressed file or an archive
    NoLineMatches, // a text log of which no line matches any template
};

// The bytes of the head that are looked at.
constexpr size_t TQ_TEXT_HEAD = 64 * 1024;

// The refusal the first n bytes of a file call for (None, NotText or
// Compressed).
TqTextRefusal TqLookAtTextHead(const char* head, size_t n);

// The byte that ends the lines of a file whose first n bytes are head: CR
// when the head holds CR and no LF (a file written with the old Macintosh
// line end, which would otherwise be one line), else LF.
char TqTextLineEnd(const char* head, size_t n);
