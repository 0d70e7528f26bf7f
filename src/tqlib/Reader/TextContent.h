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

// The byte that ends the lines of a file whose first n bytes are head, as
// its first TQ_TEXT_HEAD bytes tell: LF or CR, whichever ends more lines
// there (LF on a tie). A CR directly before LF, or a run of CRs before it,
// belongs to that LF (a CR LF file); any other CR ends a line of its own (a
// file written with the old Macintosh line end, which read by LF would be
// one line). 0 when the head holds no line end at all: then the first CR or
// LF of the file decides (TqTextFirstLineEnd), and bytes beyond the head
// are only looked at to see whether a run of CRs at its end is followed by
// LF.
char TqTextLineEnd(const char* head, size_t n);

// Where the first n bytes of a text that holds no line end before them hold
// their first CR or LF, and what it makes the line end: LF for an LF, and for
// CRs followed by LF; CR for CRs followed by anything else. *end receives the
// offset just past the line end (the LF, or the first lone CR). Returns 0
// when the bytes hold no CR or LF, and also when they end inside a run of
// CRs (the byte after the run decides; *end is then the run's start).
char TqTextFirstLineEnd(const char* text, size_t n, size_t* end);
