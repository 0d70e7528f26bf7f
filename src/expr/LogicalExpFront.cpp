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

constexpr uint32_t TOKEN_NAME_COUNT = 69;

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
    const pLogicalExpParser parser = call->Source->Parser();
    call->Tree = parser->expression_rule(parser).tree;
}

// Stack for one parse: the nesting levels are expression, expression_rule,
// comp, mult, unaryExp, atom, and for calls func_stmt and the call's rule.
// About 2 KB a level were measured in the sanitizer build; the figures leave
// a wide margin. A level needs a '(', and the grammar stops at 549 levels.
constexpr AntlrParseStack PARSE_STACK{256u << 10, 8u << 10, 550, "("};

AntlrRecognizer newLexer(pANTLR3_INPUT_STREAM input, pANTLR3_TOKEN_SOURCE* source)
{
    const pLogicalExpLexer lexer = LogicalExpLexerNew(input);
    if (!lexer) return {};
    *source = TOKENSOURCE(lexer);
    return {lexer,
            [](void* context)
            { static_cast<pLogicalExpLexer>(context)->free(static_cast<pLogicalExpLexer>(context)); },
            lexer->pLexer->rec};
}

AntlrRecognizer newParser(pANTLR3_COMMON_TOKEN_STREAM tokens)
{
    const pLogicalExpParser parser = LogicalExpParserNew(tokens);
    if (!parser) return {};
    return {parser,
            [](void* context)
            { static_cast<pLogicalExpParser>(context)->free(static_cast<pLogicalExpParser>(context)); },
            parser->pParser->rec};
}

} // namespace

const char* LogicalExpTokenName(uint32_t type)
{
    return AntlrTokenName(LogicalExpParserTokenNames, TOKEN_NAME_COUNT, type);
}

void LogicalExpSource::Close()
{
    Recognizers.Close();
    Text = "";
}

const char* LogicalExpSource::Open(const char* text, const char* streamName)
{
    Close();
    Text = text;
    return Recognizers.Open(text, static_cast<uint32_t>(strlen(text)), streamName, newLexer, newParser,
                            displayRecognitionErrorTq);
}

LogicalExpLexer_Ctx_struct* LogicalExpSource::Lexer() const
{
    return static_cast<pLogicalExpLexer>(Recognizers.Lexer.Context);
}

LogicalExpParser_Ctx_struct* LogicalExpSource::Parser() const
{
    return static_cast<pLogicalExpParser>(Recognizers.Parser.Context);
}

ANTLR3_BASE_TREE_struct* LogicalExpSource::ParseExpression()
{
    NoStack = false;
    if (!Parser()) return nullptr;
    ParseCall call{this, nullptr};
    NoStack = !ParserStackRun(PARSE_STACK.Need(Text, strlen(Text)), parseOnStack, &call);
    return call.Tree;
}

uint32_t LogicalExpSource::ParserErrors() const
{
    return Recognizers.ParserErrors();
}

uint32_t LogicalExpSource::LexerErrors() const
{
    return Recognizers.LexerErrors();
}

uint32_t LogicalExpSource::RuntimeStrings() const
{
    const pANTLR3_INPUT_STREAM input = Recognizers.Input;
    return input && input->strFactory ? input->strFactory->index : 0;
}

std::vector<LogicalExpToken> LogicalExpTokenize(const char* text, uint32_t* lexerErrors)
{
    std::vector<LogicalExpToken> tokens;
    LogicalExpSource source;
    if (source.Open(text, "tokens")) return tokens;
    pANTLR3_TOKEN_SOURCE ts = TOKENSOURCE(source.Lexer());
    for (;;)
    {
        pANTLR3_COMMON_TOKEN t = ts->nextToken(ts);
        if (!t || t->type == ANTLR3_TOKEN_EOF) break;
        tokens.push_back({t->type, t->channel, AntlrText(t->getText(t))});
    }
    if (lexerErrors) *lexerErrors = source.LexerErrors();
    return tokens;
}

std::string LogicalExpTreeString(ANTLR3_BASE_TREE_struct* tree)
{
    if (!tree) return std::string();
    return AntlrText(tree->toStringTree(tree));
}
