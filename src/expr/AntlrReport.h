#pragma once
// The recognition-error display of the project's generated recognisers: one
// trace record of the class "ANTLR" per error (antlr_tq), nothing on standard
// error.

#include <cstdint>

struct ANTLR3_BASE_RECOGNIZER_struct;
struct ANTLR3_STRING_struct;

// The names of a grammar's token types, for the diagnostics.
using AntlrTokenNameFn = const char* (*)(uint32_t type);

// The characters of a runtime string; "" for none.
const char* AntlrText(ANTLR3_STRING_struct* s);

// Displays the recogniser's current exception. A failed semantic predicate
// is shown as predicateText: the grammar's predicates are its limits, and
// their source text means nothing to a reader of the trace.
void AntlrReportError(ANTLR3_BASE_RECOGNIZER_struct* recognizer, AntlrTokenNameFn tokenName,
                      const char* predicateText);
