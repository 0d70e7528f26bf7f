/*
 * Builds the runtime objects for one text as a chain, each made from the one before: input stream,
 * lexer with its token source, token stream, parser. A step that fails releases the earlier ones
 * through Close and returns its message. The other functions read the error counts, name token
 * types and estimate the stack for a parse.
 */
#include "AntlrFront.h"

#include <antlr3.h>

namespace
{

constexpr ANTLR3_UINT32 TOKEN_STREAM_HINT = 1025;

} // namespace

AntlrRecognizers::~AntlrRecognizers()
{
    Close();
}

void AntlrRecognizers::Close()
{
    // Each test lets a half-built chain be closed, and the resets at the end make a further Close,
    // such as the destructor's, do nothing.
    if (Parser.Context) Parser.Free(Parser.Context);
    if (Tokens) Tokens->free(Tokens);
    if (Lexer.Context) Lexer.Free(Lexer.Context);
    if (Input) Input->close(Input);
    Parser = {};
    Tokens = nullptr;
    Lexer = {};
    Input = nullptr;
}

const char* AntlrRecognizers::Open(const char* bytes, uint32_t size, const char* name, AntlrLexerNew newLexer,
                                   AntlrParserNew newParser, AntlrDisplayError display)
{
    Close();
    // The stream reads the bytes in place.
    Input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(bytes)), ANTLR3_ENC_8BIT,
                                  size, reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(name)));
    if (!Input) return "Input stream error";
    pANTLR3_TOKEN_SOURCE source = nullptr;
    Lexer = newLexer(Input, &source);
    if (!Lexer.Context)
    {
        Close();
        return "Unable to create the lexer due to malloc() failure";
    }
    Lexer.Base->displayRecognitionError = display;
    Tokens = antlr3CommonTokenStreamSourceNew(TOKEN_STREAM_HINT, source);
    if (!Tokens)
    {
        Close();
        return "Out of memory trying to allocate token stream";
    }
    Parser = newParser(Tokens);
    if (!Parser.Context)
    {
        Close();
        return "Out of memory trying to allocate parser";
    }
    Parser.Base->displayRecognitionError = display;
    return nullptr;
}

uint32_t AntlrRecognizers::LexerErrors() const
{
    return Lexer.Base ? Lexer.Base->state->errorCount : 0;
}

uint32_t AntlrRecognizers::ParserErrors() const
{
    return Parser.Base ? Parser.Base->state->errorCount : 0;
}

const char* AntlrTokenName(unsigned char* const* names, uint32_t count, uint32_t type)
{
    // Tested before the range check, which would otherwise report the end of input as unknown.
    if (type == ANTLR3_TOKEN_EOF) return "<EOF>";
    if (type >= count) return "<unknown>";
    return reinterpret_cast<const char*>(names[type]);
}

size_t AntlrParseStack::Need(const char* text, size_t size) const
{
    bool opens[256] = {};
    for (const char* o = Openers; *o; ++o)
        opens[static_cast<unsigned char>(*o)] = true;
    size_t levels = 0;
    // Openers are counted wherever they stand, so the result is an upper bound: with a Base of 256
    // KB and 8 KB a level, "(a)+(b)" counts two levels and gives 272 KB, though it nests only one
    // deep.
    for (size_t i = 0; i < size && levels < MaxLevels; ++i)
        levels += opens[static_cast<unsigned char>(text[i])];
    return Base + levels * PerLevel;
}
