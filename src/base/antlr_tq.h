#pragma once
// The diagnostics of the ANTLR3 parser runtime as trace records of the class
// "ANTLR": the recognisers' error-display hook prints through antlr_tq in
// place of printf.

#include "tq.h"

#include <cstdarg>

extern Halvo::TQCLASS tqAntlr;

// Writes one record on "ANTLR" (level 0, not level-filtered) whose text is the
// format expanded with the arguments given; an expansion longer than a record
// holds is cut and marked " TRUNCATED...". Returns the length of the full
// expansion, as printf would.
extern "C" int antlr_tq(const char* format, ...) __attribute__((format(printf, 1, 2)));
extern "C" int antlr_vtq(const char* format, va_list args);
