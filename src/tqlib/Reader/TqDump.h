#pragma once
// Text dumps of a loaded table for terminals, scripts and tests: one line per
// record with its display strings, the outline tree, the closing count line.
// Tabs, line feeds and backslashes inside texts are written as \t, \n, \\.

#include "TqTable.h"

#include <cstdio>

// The first line: the 25 field keys and ERR, tab-separated.
void TqDumpHeader(FILE* out);
// One line per record in original order: its 25 display strings and its
// error code.
void TqDumpRecords(const TqTable& table, FILE* out);
// The outline tree: "# outline KEY1 KEY2", then per level-1 node its number
// and value, and per level-2 node a tab, its number and value.
void TqDumpOutline(const TqTable& table, FILE* out);
// The last line: "# records N bad M".
void TqDumpCount(int records, int bad, FILE* out);
// Writes text with tabs, line feeds and backslashes escaped.
void TqDumpEscaped(const char* text, FILE* out);
