#include "LogicalExpFront.h"

#include "LogicalExpLexer.h"
#include "LogicalExpParser.h"
#include "antlr_tq.h"

#include <pthread.h>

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
    pANTLR3_EXCEPTION ex = recognizer->state->exception;
    if (!ex) return;
    const char* stream = text8(ex->streamName);
    const char* message = ex->message ? static_cast<const char*>(ex->message) : "";
    if (recognizer->type == ANTLR3_TYPE_LEXER)
    {
        const ANTLR3_UINT32 c = ex->c;
        if (c >= 32 && c < 127)
            antlr_tq("%s(%d) : lexer error %d : %s at offset %d, near '%c'", stream,
                     static_cast<int>(ex->line), static_cast<int>(ex->type), message,
                     static_cast<int>(ex->charPositionInLine) + 1, static_cast<int>(c));
        else
            antlr_tq("%s(%d) : lexer error %d : %s at offset %d, near char(%#x)", stream,
                     static_cast<int>(ex->line), static_cast<int>(ex->type), message,
                     static_cast<int>(ex->charPositionInLine) + 1, static_cast<unsigned>(c));
        return;
    }
    pANTLR3_COMMON_TOKEN token = static_cast<pANTLR3_COMMON_TOKEN>(ex->token);
    if (!*stream && token && token->input) stream = text8(token->input->fileName);
    if (!*stream && recognizer->type == ANTLR3_TYPE_PARSER)
    {
        // Tokens the recovery invents have no input; the stream has it.
        pANTLR3_PARSER parser = static_cast<pANTLR3_PARSER>(recognizer->super);
        pANTLR3_TOKEN_SOURCE source = parser && parser->tstream ? parser->tstream->tokenSource : nullptr;
        if (source) stream = text8(source->fileName);
    }
    const char* near = "<unknown>";
    if (token && token->type == ANTLR3_TOKEN_EOF)
        near = "<EOF>";
    else if (token)
        near = text8(token->getText(token));
    antlr_tq("%s(%d) : syntax error %d : %s at offset %d, near %s (expecting %s)", stream,
             static_cast<int>(ex->line), static_cast<int>(ex->type), message,
             static_cast<int>(ex->charPositionInLine), near, LogicalExpTokenName(ex->expecting));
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

struct ThreadCall
{
    void (*Fn)(void*);
    void* Arg;
};

void* threadMain(void* arg)
{
    ThreadCall* call = static_cast<ThreadCall*>(arg);
    call->Fn(call->Arg);
    return nullptr;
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
}

const char* LogicalExpSource::Open(const char* text, const char* streamName)
{
    Close();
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
    if (!Parser) return nullptr;
    ParseCall call{this, nullptr};
    LogicalExpRunOnParserStack(parseOnStack, &call);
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

void LogicalExpRunOnParserStack(void (*fn)(void*), void* arg)
{
    // The recursive-descent parser uses several frames per bracket level; an
    // expression of 1099 characters holds up to 1099 levels, which took about
    // 2 MB of stack in the sanitizer build. A private stack of known size
    // keeps that depth safe whichever thread asks for the parse.
    constexpr size_t STACK_BYTES = 64u << 20;
    ThreadCall call{fn, arg};
    pthread_attr_t attr;
    pthread_t thread;
    if (pthread_attr_init(&attr) == 0)
    {
        const bool sized = pthread_attr_setstacksize(&attr, STACK_BYTES) == 0;
        const bool started = sized && pthread_create(&thread, &attr, threadMain, &call) == 0;
        pthread_attr_destroy(&attr);
        if (started)
        {
            pthread_join(thread, nullptr);
            return;
        }
    }
    fn(arg);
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
