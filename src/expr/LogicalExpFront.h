#pragma once
// The front end of the search-expression language: the generated lexer and
// parser on the ANTLR3 runtime, with the runtime's diagnostics routed to the
// trace class "ANTLR", plus token and tree listings for tools and tests.

#include <cstdint>
#include <string>
#include <vector>

#include "AntlrFront.h"

struct ANTLR3_BASE_TREE_struct;
struct LogicalExpLexer_Ctx_struct;
struct LogicalExpParser_Ctx_struct;

// The runtime objects of one expression text, released together.
class LogicalExpSource
{
public:
    // Builds input stream, lexer, token stream and parser over text (which
    // must outlive this object). Returns null, or the warning text of the
    // step that failed (everything built so far is released then).
    const char* Open(const char* text, const char* streamName);
    // Runs the entry rule expression_rule once and returns its tree; the
    // parser's error count tells whether the tree is valid. Null with
    // NoStack set when no stack deep enough for the text could be had.
    ANTLR3_BASE_TREE_struct* ParseExpression();
    bool NoStack = false;
    uint32_t ParserErrors() const;
    uint32_t LexerErrors() const;
    // Strings the runtime has made for this input so far (texts of tokens
    // and nodes); they are freed only with the input stream.
    uint32_t RuntimeStrings() const;

    void Close();

    // The generated recognisers, or null when not built.
    LogicalExpLexer_Ctx_struct* Lexer() const;
    LogicalExpParser_Ctx_struct* Parser() const;

    const char* Text = "";
    AntlrRecognizers Recognizers;
};

struct LogicalExpToken
{
    uint32_t Type;
    uint32_t Channel;
    std::string Text;
};

// Every token that the lexer makes of text, hidden ones included, and the
// number of lexer errors.
std::vector<LogicalExpToken> LogicalExpTokenize(const char* text, uint32_t* lexerErrors = nullptr);

// The runtime's one-line parenthesised form of a tree, such as
// (LE_OR (LE_AND a b) c).
std::string LogicalExpTreeString(ANTLR3_BASE_TREE_struct* tree);

// The name of a token type ("LE_AND", "'('", "<EOF>").
const char* LogicalExpTokenName(uint32_t type);
