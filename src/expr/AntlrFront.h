#pragma once
// What every grammar front end does alike over the ANTLR3 runtime, whatever
// its generated lexer and parser: build the runtime's objects for one text in
// order and release them in reverse, name the token types, and size the
// stack for a parse.

#include <cstddef>
#include <cstdint>

struct ANTLR3_BASE_RECOGNIZER_struct;
struct ANTLR3_COMMON_TOKEN_STREAM_struct;
struct ANTLR3_INPUT_STREAM_struct;
struct ANTLR3_TOKEN_SOURCE_struct;

// A generated lexer or parser, seen through what the front ends need of it:
// its context, the generated call that frees it, and its base recogniser.
struct AntlrRecognizer
{
    void* Context = nullptr;
    void (*Free)(void* context) = nullptr;
    ANTLR3_BASE_RECOGNIZER_struct* Base = nullptr;
};

// Makes a grammar's lexer over an input stream, and gives its token source;
// an empty recogniser when it cannot.
using AntlrLexerNew = AntlrRecognizer (*)(ANTLR3_INPUT_STREAM_struct* input,
                                          ANTLR3_TOKEN_SOURCE_struct** source);
// Makes a grammar's parser over a token stream; empty when it cannot.
using AntlrParserNew = AntlrRecognizer (*)(ANTLR3_COMMON_TOKEN_STREAM_struct* tokens);
// The runtime's display of a recognition error.
using AntlrDisplayError = void (*)(ANTLR3_BASE_RECOGNIZER_struct* recognizer, unsigned char** tokenNames);

// The runtime objects of one text: the input stream over its bytes, the
// lexer, the token stream and the parser. They are released in reverse: the
// parser first (the tree's nodes belong to it and point at tokens), then the
// token stream, the lexer (it owns the tokens), and last the input stream,
// whose bytes they all read. A tree lives as long as they do.
class AntlrRecognizers
{
public:
    AntlrRecognizers() = default;
    AntlrRecognizers(const AntlrRecognizers&) = delete;
    AntlrRecognizers& operator=(const AntlrRecognizers&) = delete;
    ~AntlrRecognizers();

    // Builds everything over size bytes (which must outlive this object),
    // named name in the diagnostics, with both recognisers displaying their
    // errors through display. Returns null, or the text of the step that
    // failed; everything built so far is released then.
    const char* Open(const char* bytes, uint32_t size, const char* name, AntlrLexerNew newLexer,
                     AntlrParserNew newParser, AntlrDisplayError display);
    void Close();

    uint32_t LexerErrors() const;
    uint32_t ParserErrors() const;

    ANTLR3_INPUT_STREAM_struct* Input = nullptr;
    AntlrRecognizer Lexer;
    ANTLR3_COMMON_TOKEN_STREAM_struct* Tokens = nullptr;
    AntlrRecognizer Parser;
};

// The name of a token type in a generated parser's table of count names:
// "<EOF>" for the end of input, "<unknown>" past the table.
const char* AntlrTokenName(unsigned char* const* names, uint32_t count, uint32_t type);

// The stack a parse may need: its own frames, and those of every nesting
// level. A level needs an opening byte (one of openers), so their number in
// the text bounds the depth; the grammar stops past maxLevels of them.
struct AntlrParseStack
{
    size_t Base;
    size_t PerLevel;
    size_t MaxLevels;
    const char* Openers;

    size_t Need(const char* text, size_t size) const;
};
