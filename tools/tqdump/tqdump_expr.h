#pragma once
// The expression commands of tqdump: --tokens EXPR, --ast EXPR and
// --find EXPR FILE [--mode text|expr|auto] [--case].

// Handles the command line when it asks for one of the expression commands:
// returns true and sets status (0 done, 1 the file could not be loaded, 2 an
// expression error or a wrong command line). Returns false for every other
// command line, which tqdump handles itself.
bool TqDumpExpressionCommand(int argc, char** argv, int* status);

// The usage lines of the expression commands.
extern const char TQDUMP_EXPR_USAGE[];
