#pragma once
// Writes sample trace files: raw files in either byte order and data files,
// with several processes and threads, nested function calls and realistic
// texts, plus fixed scenarios (every record error code, more threads than a
// table keeps, calls nested past the call stack) and damaged variants.

#include "TqFileWriter.h"

#include <cstdint>
#include <string>

struct TqGenOptions
{
    int64_t Records = 1000;
    int Processes = 2;
    int Threads = 4; // in all, spread over the processes
    int MaxDepth = 8;
    uint64_t Seed = 1;
    TqFileKind Kind = TqFileKind::Raw;
    bool Swapped = false;
    // "mixed" (random realistic records), "errors" (the record error codes 0
    // to 5 and calls nested deeper than the call stack), "threads" (1,025
    // threads)
    std::string Scenario = "mixed";
    // "" or one of TqGenDamages: garbage inserted, a bad sync word, the file
    // cut inside the last header or area, offsets past the area, no NUL in
    // the area, an area of 385 bytes, a length of 65535, five area bytes
    // lost, eight header bytes lost, a length grown by 7, a length over the
    // limit that lands on a later header, a length grown by exactly the next
    // record
    std::string Damage;
    // The record damaged: "first", "middle" or "last" (the truncations always
    // hit the end of the file).
    std::string DamageAt = "middle";
};

// Writes the file; false with a message in error when it cannot.
bool TqGenerate(const char* path, const TqGenOptions& options, std::string* error);

// The names accepted for Scenario and Damage, for usage texts.
extern const char* const TqGenScenarios[];
extern const char* const TqGenDamages[];
extern const char* const TqGenDamagePositions[];
