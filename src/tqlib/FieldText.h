#pragma once
// Display texts of numeric field values, written digit by digit (no printf),
// as the display formats define them. Every text fits FIELDTEXT_MAX bytes
// with its NUL, whatever the value.

#include "Fields.h"

#include <cstdint>

constexpr int FIELDTEXT_MAX = 29;

// Writes the text of v in format fmt (INT to DECIMAL6) to out, which holds at
// least FIELDTEXT_MAX bytes; returns its length. STR or an unknown format
// writes the empty text and returns -1. With isUnsigned, INT and DECIMALn
// take v as an unsigned 64-bit number (a PID of 2^64 - 1 is no -1).
int fieldText(int64_t v, FIELDFORMAT fmt, char* out, bool isUnsigned = false);

// Whether the record holds field f unsigned: all numbers but LEVEL, and
// TIME, which is signed once relative to an origin after it.
bool fieldIsUnsigned(FIELD f);

// The date-and-time or duration text of a time value at resolution 0-3
// (minutes, seconds, milliseconds, microseconds), in UTC.
int fieldTimeText(int64_t v, int resolution, char* out);

// Whether a TIME relative to origin can be shown: stored is the absolute
// time less origin, taken modulo 2^64 as the table keeps it; the difference
// of two signed 64-bit times needs 65 bits at the edges, and its wrapped
// value would show a time of the wrong sign (2^63 - 1 after an origin of
// -2^63 showed as -0.000001).
bool fieldRelativeTimeFits(uint64_t stored, int64_t origin);
