#pragma once
// Replacements for a few calls of the ANTLR3 runtime on the script parser's
// hot paths: its lookahead and the making of tree nodes. They give the same
// tokens and the same trees as the runtime's own calls, for less work and
// less memory on a large script.

struct ANTLR3_BASE_TREE_struct;
struct ANTLR3_COMMON_TOKEN_STREAM_struct;
struct TqScriptParser_Ctx_struct;

// Installs the replacements on a parser and its token stream. Every token
// of the stream must lie on the parser's channel: the lexer that feeds it
// makes no hidden tokens.
void TqScriptInstallParseHooks(TqScriptParser_Ctx_struct* parser, ANTLR3_COMMON_TOKEN_STREAM_struct* tokens);

// Runs the start rule program once, with the state the replacements keep
// for one parse, and returns its tree.
ANTLR3_BASE_TREE_struct* TqScriptParseProgram(TqScriptParser_Ctx_struct* parser);
