#include "LogicalExpFront.h"

#include "LogicalExpLexer.h"
#include "LogicalExpParser.h"
#include "AntlrReport.h"
#include "ParserStack.h"

#include <cstring>

// The generated parser's token-name table, indexed by token type.
extern "C" pANTLR3_UINT8 LogicalExpParserTokenNames[69];

namespace
{

constexpr ANTLR3_UINT32 TOKEN_STREAM_HINT = 1025;
constexpr uint32_t TOKEN_NAME_COUNT = 69;

const char* text8(pANTLR3_STRING s)
{
    return s && s->chars ? reinterpret_cast<const char*>(s->chars) : "";
}

// The runtime's error display, printing through antlr_tq instead of stderr.
extern "C" void displayRecognitionErrorTq(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8*)
{
    // The grammar's only predicate is its nesting limit.
    AntlrReportError(recognizer, LogicalExpTokenName, "nesting deeper than 549 levels");
}

struct ParseCall
{
    LogicalExpSource* Source;
    pANTLR3_BASE_TREE Tree;
};

void parseOnStack(void* arg)
{
    ParseCall* call = static_cast<ParseCall*>(arg);
    call->Tree = call->Source->Parser->expression_rule(call->Source->Parser).tree;
}

// Stack for one parse: the runtime's own frames, plus the frames of every
// nesting level (expression, expression_rule, comp, mult, unaryExp, atom,
// and for calls func_stmt and the call's rule). About 2 KB a level were
// measured in the sanitizer build; the figures leave a wide margin. A level
// needs a '(', so their number bounds the depth, and the grammar stops at
// 549 levels.
constexpr size_t PARSE_STACK_BASE = 256u << 10;
constexpr size_t PARSE_STACK_PER_LEVEL = 8u << 10;
constexpr size_t PARSE_MAX_LEVELS = 550;

size_t parseStackNeed(const char* text)
{
    size_t levels = 0;
    for (const char* p = text; *p && levels < PARSE_MAX_LEVELS; ++p)
        levels += *p == '(';
    return PARSE_STACK_BASE + levels * PARSE_STACK_PER_LEVEL;
}

} // namespace

const char* LogicalExpTokenName(uint32_t type)
{
    if (type == ANTLR3_TOKEN_EOF) return "<EOF>";
    if (type >= TOKEN_NAME_COUNT) return "<unknown>";
    return reinterpret_cast<const char*>(LogicalExpParserTokenNames[type]);
}

LogicalExpSource::~LogicalExpSource()
{
    Close();
}

void LogicalExpSource::Close()
{
    if (Parser) Parser->free(Parser);
    if (Tokens) Tokens->free(Tokens);
    if (Lexer) Lexer->free(Lexer);
    if (Input) Input->close(Input);
    Parser = nullptr;
    Tokens = nullptr;
    Lexer = nullptr;
    Input = nullptr;
    Text = "";
}

const char* LogicalExpSource::Open(const char* text, const char* streamName)
{
    Close();
    Text = text;
    Input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text)), ANTLR3_ENC_8BIT,
                                  static_cast<ANTLR3_UINT32>(strlen(text)),
                                  reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(streamName)));
    if (!Input) return "Input stream error";
    Lexer = LogicalExpLexerNew(Input);
    if (!Lexer)
    {
        Close();
        return "Unable to create the lexer due to malloc() failure";
    }
    Lexer->pLexer->rec->displayRecognitionError = displayRecognitionErrorTq;
    Tokens = antlr3CommonTokenStreamSourceNew(TOKEN_STREAM_HINT, TOKENSOURCE(Lexer));
    if (!Tokens)
    {
        Close();
        return "Out of memory trying to allocate token stream";
    }
    Parser = LogicalExpParserNew(Tokens);
    if (!Parser)
    {
        Close();
        return "Out of memory trying to allocate parser";
    }
    Parser->pParser->rec->displayRecognitionError = displayRecognitionErrorTq;
    return nullptr;
}

ANTLR3_BASE_TREE_struct* LogicalExpSource::ParseExpression()
{
    NoStack = false;
    if (!Parser) return nullptr;
    ParseCall call{this, nullptr};
    NoStack = !ParserStackRun(parseStackNeed(Text), parseOnStack, &call);
    return call.Tree;
}

uint32_t LogicalExpSource::ParserErrors() const
{
    return Parser ? Parser->pParser->rec->state->errorCount : 0;
}

uint32_t LogicalExpSource::LexerErrors() const
{
    return Lexer ? Lexer->pLexer->rec->state->errorCount : 0;
}

uint32_t LogicalExpSource::RuntimeStrings() const
{
    return Input && Input->strFactory ? Input->strFactory->index : 0;
}

std::vector<LogicalExpToken> LogicalExpTokenize(const char* text, uint32_t* lexerErrors)
{
    std::vector<LogicalExpToken> tokens;
    LogicalExpSource source;
    if (source.Open(text, "tokens")) return tokens;
    pANTLR3_TOKEN_SOURCE ts = TOKENSOURCE(source.Lexer);
    for (;;)
    {
        pANTLR3_COMMON_TOKEN t = ts->nextToken(ts);
        if (!t || t->type == ANTLR3_TOKEN_EOF) break;
        tokens.push_back({t->type, t->channel, text8(t->getText(t))});
    }
    if (lexerErrors) *lexerErrors = source.LexerErrors();
    return tokens;
}

std::string LogicalExpTreeString(ANTLR3_BASE_TREE_struct* tree)
{
    if (!tree) return std::string();
    return text8(tree->toStringTree(tree));
}
