#pragma once
// Display texts of numeric field values, written digit by digit (no printf),
// as the display formats define them. Every text fits FIELDTEXT_MAX bytes
// with its NUL, whatever the value.

#include "Fields.h"

#include <cstdint>

constexpr int FIELDTEXT_MAX = 29;

// Writes the text of v in format fmt (INT to DECIMAL6) to out, which holds at
// least FIELDTEXT_MAX bytes; returns its length. STR or an unknown format
// writes the empty text and returns -1.
int fieldText(int64_t v, FIELDFORMAT fmt, char* out);

// The date-and-time or duration text of a time value at resolution 0-3
// (minutes, seconds, milliseconds, microseconds), in UTC.
int fieldTimeText(int64_t v, int resolution, char* out);
