#pragma once
// Writes sample text files for the import readers: CSV files together with
// their import-format file, and syslog-style logs that the predefined
// "SysLog" format reads, in any size, with damaged variants.

#include <cstdint>
#include <string>

struct TqGenTextOptions
{
    int64_t Lines = 1000;
    uint64_t Seed = 1;
    // CSV: "" or "bad" (a header line, empty lines, wrong column counts, bad
    // and negative numbers, quotes left open, over-long lines).
    // Log: "" or "garbage" (unmatched lines, binary garbage, CR LF line ends,
    // a 1 MB line, a last line without line end).
    std::string Damage;
    // Log: dates as "2026-01-05 09:26:46" instead of "Jan  5 09:26:46", so
    // that the year is fixed (the syslog form takes the current year).
    bool IsoDates = false;
    // Log: classic syslog lines ("host program[pid]: text", no severity),
    // the form other log viewers know, instead of "host facility.severity
    // program: text".
    bool Classic = false;
};

// The name of the import format that TqGenerateCsv writes.
extern const char TQGEN_CSV_FORMAT[];

// Writes the CSV file at path and its import format (named TQGEN_CSV_FORMAT)
// into the import-format file formatPath. Writes neither when either is a
// target no save may replace, or when both name one file. False with a
// message in error.
bool TqGenerateCsv(const char* path, const char* formatPath, const TqGenTextOptions& options,
                   std::string* error);
// Writes a syslog-style log at path.
bool TqGenerateSyslog(const char* path, const TqGenTextOptions& options, std::string* error);

// A whole non-negative decimal number of a command line; false for anything
// else.
bool TqGenNumberArg(const char* text, int64_t& out);

// The tqgen command line for these files: --csv FORMATFILE or --syslog.
// Returns false when the command line asks for neither; else true with the
// exit status in status.
bool TqGenTextCommand(int argc, char** argv, int* status);
extern const char TQGEN_TEXT_USAGE[];
