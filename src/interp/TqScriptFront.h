#pragma once
// The front end of the script language: the generated lexer and parser on
// the ANTLR3 runtime over the bytes of one script, with the runtime's
// diagnostics routed to the trace class "ANTLR", the nesting and tree-depth
// limits, and token and tree listings for tools and tests.

#include "AntlrFront.h"
#include "TqScriptFile.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

struct ANTLR3_BASE_TREE_struct;
struct TqScriptLexer_Ctx_struct;
struct TqScriptParser_Ctx_struct;

// The runtime objects of one script, released together: parser first, then
// token stream, lexer and input stream. The tree lives as long as they do.
class TqScriptSource
{
public:
    TqScriptSource() = default;
    TqScriptSource(const TqScriptSource&) = delete;
    TqScriptSource& operator=(const TqScriptSource&) = delete;
    ~TqScriptSource();

    // Reads the script file (a regular file only) and builds input stream,
    // lexer, token stream and parser over its bytes. Returns null, or the
    // text of the step that failed (everything built so far is released).
    const char* OpenFile(const QString& path);
    // The same over bytes held in memory; name is the stream's name in the
    // diagnostics.
    const char* OpenBytes(std::string bytes, const char* name);
    // The file step that failed in OpenFile; OK once the file was read.
    TqScriptFileStatus FileStatus = TqScriptFileStatus::OK;

    // Runs the start rule program once. Returns its tree (null when none was
    // built); Errors() tells whether the script is refused. A tree deeper
    // than TQSCRIPT_MAX_TREE_DEPTH counts as one more error.
    ANTLR3_BASE_TREE_struct* Parse();
    ANTLR3_BASE_TREE_struct* Tree = nullptr;
    // Set when no stack deep enough for the script could be had; the script
    // was not parsed and counts one error.
    bool NoStack = false;

    // A bound on the depth of the tree of an error-free parse, known
    // without walking the tree: the most binary operators of one statement
    // and a number of levels for each level of nesting reached.
    uint32_t TreeDepthBound() const;

    uint32_t LexerErrors() const;
    uint32_t ParserErrors() const;
    uint32_t DepthErrors() const { return TooDeep || NoStack ? 1 : 0; }
    // Every error of the lexer, the parser and the limits: a script is run
    // only when this is 0.
    uint32_t Errors() const;

    void Close();

    // The grammar's file name as the lexer and the parser report it, or ""
    // when they are not built.
    const char* LexerGrammarName() const;
    const char* ParserGrammarName() const;

    // The generated recognisers, or null when not built.
    TqScriptLexer_Ctx_struct* Lexer() const;
    TqScriptParser_Ctx_struct* Parser() const;

    std::string Bytes;
    std::string Name;
    bool TooDeep = false;
    AntlrRecognizers Recognizers;

private:
    const char* Build();
    bool treeTooDeep() const;
};

struct TqScriptToken
{
    uint32_t Type;
    uint32_t Channel;
    uint32_t Line;
    std::string Text;
};

// Every token the lexer makes of bytes, hidden ones included, and the
// number of lexer errors.
std::vector<TqScriptToken> TqScriptTokenize(const std::string& bytes, uint32_t* lexerErrors = nullptr);

// Runs the lexer alone over bytes and returns the number of tokens it made:
// with the hidden blanks and comments, or as it feeds the parser, without.
size_t TqScriptLexCount(const std::string& bytes, bool hidden);

// The runtime's one-line parenthesised form of a tree (its toStringTree),
// such as (PROGRAM (STMT_ASSIGN (IDENT_STMT x) = 1)), built without
// recursion in time linear in the tree.
std::string TqScriptTreeString(ANTLR3_BASE_TREE_struct* tree);
// The same text as the runtime builds it, recursing once per level; only
// for trees within the depth limit (the tests compare the two).
std::string TqScriptRuntimeTreeString(ANTLR3_BASE_TREE_struct* tree);

// The levels of a tree (a leaf is 1), counted without recursion; stops
// counting once past limit and returns limit + 1.
uint32_t TqScriptTreeDepth(ANTLR3_BASE_TREE_struct* tree, uint32_t limit);

// The name of a token type as the generated table gives it ("AND", "'('",
// "<invalid>"); "<EOF>" for the end of input, "<unknown>" past the table.
const char* TqScriptTokenName(uint32_t type);

// A node's type, text, line, and children, for walkers that must not
// include the runtime's headers.
uint32_t TqScriptNodeType(ANTLR3_BASE_TREE_struct* node);
std::string TqScriptNodeText(ANTLR3_BASE_TREE_struct* node);
uint32_t TqScriptNodeLine(ANTLR3_BASE_TREE_struct* node);
uint32_t TqScriptChildCount(ANTLR3_BASE_TREE_struct* node);
ANTLR3_BASE_TREE_struct* TqScriptChild(ANTLR3_BASE_TREE_struct* node, uint32_t i);
