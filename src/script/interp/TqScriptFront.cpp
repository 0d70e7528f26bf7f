#include "TqScriptFront.h"

#include "AntlrReport.h"
#include "ParserStack.h"
#include "TqScriptLimits.h"
#include "antlr_tq.h"

#include <QFile>

#include <cstring>
#include <utility>

// Last: they define a macro per token name.
#include "TqScriptLexer.h"
#include "TqScriptParser.h"

// The generated parser's token-name table, indexed by token type.
extern "C" pANTLR3_UINT8 TqScriptParserTokenNames[128];

namespace
{

constexpr ANTLR3_UINT32 TOKEN_STREAM_HINT = 1025;
constexpr uint32_t TOKEN_NAME_COUNT = 128;

std::string text8(pANTLR3_STRING s)
{
    return s && s->chars ? std::string(reinterpret_cast<const char*>(s->chars), s->len) : std::string();
}

// The runtime's error display, printing through antlr_tq instead of stderr.
extern "C" void displayScriptRecognitionError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8*)
{
    // The grammar's only predicate is its nesting limit.
    AntlrReportError(recognizer, TqScriptTokenName, "nesting deeper than 256 levels");
}
static_assert(TQSCRIPT_MAX_NESTING == 256, "the nesting limit's diagnostic names it");

struct ParseCall
{
    pTqScriptParser Parser;
    pANTLR3_BASE_TREE Tree;
};

void parseOnStack(void* arg)
{
    ParseCall* call = static_cast<ParseCall*>(arg);
    call->Tree = call->Parser->program(call->Parser).tree;
}

// Stack for one parse: the runtime's own frames, plus the frames of every
// nesting level. The deepest level is a call inside an expression (atom,
// func_stmt, call_stmt, expression, comp, mult, unaryExp) and its error
// recovery; the figure leaves a wide margin over what the sanitizer build
// was measured to take. A level needs an opening bracket, so their number
// bounds the depth, and the grammar stops past the nesting limit.
constexpr size_t PARSE_STACK_BASE = 256u << 10;
constexpr size_t PARSE_STACK_PER_LEVEL = 16u << 10;

size_t parseStackNeed(const std::string& bytes)
{
    size_t levels = 0;
    for (size_t i = 0; i < bytes.size() && levels <= TQSCRIPT_MAX_NESTING; ++i)
        levels += bytes[i] == '(' || bytes[i] == '{' || bytes[i] == '[';
    return PARSE_STACK_BASE + levels * PARSE_STACK_PER_LEVEL;
}

} // namespace

const char* TqScriptTokenName(uint32_t type)
{
    if (type == ANTLR3_TOKEN_EOF) return "<EOF>";
    if (type >= TOKEN_NAME_COUNT) return "<unknown>";
    return reinterpret_cast<const char*>(TqScriptParserTokenNames[type]);
}

TqScriptSource::~TqScriptSource()
{
    Close();
}

void TqScriptSource::Close()
{
    // The tree's nodes belong to the parser and their tokens to the lexer;
    // both read the input stream's bytes.
    if (Parser) Parser->free(Parser);
    if (Tokens) Tokens->free(Tokens);
    if (Lexer) Lexer->free(Lexer);
    if (Input) Input->close(Input);
    Parser = nullptr;
    Tokens = nullptr;
    Lexer = nullptr;
    Input = nullptr;
    Tree = nullptr;
    TooDeep = false;
    NoStack = false;
}

const char* TqScriptSource::OpenFile(const QString& path)
{
    Close();
    std::string bytes;
    FileStatus = TqScriptReadFile(path, bytes);
    if (FileStatus != TqScriptFileStatus::OK) return TqScriptFileStatusText(FileStatus);
    return OpenBytes(std::move(bytes), QFile::encodeName(path).constData());
}

const char* TqScriptSource::OpenBytes(std::string bytes, const char* name)
{
    Close();
    Bytes = std::move(bytes);
    Name = name ? name : "";
    return Build();
}

const char* TqScriptSource::Build()
{
    // The stream counts in 32 bits.
    if (Bytes.size() > static_cast<size_t>(TQSCRIPT_MAX_FILE_BYTES)) return "Script is too large";
    // The stream reads the bytes in place; they stay in Bytes until Close.
    Input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(Bytes.data()), ANTLR3_ENC_8BIT,
                                  static_cast<ANTLR3_UINT32>(Bytes.size()),
                                  reinterpret_cast<pANTLR3_UINT8>(Name.data()));
    if (!Input) return "Input stream error";
    Lexer = TqScriptLexerNew(Input);
    if (!Lexer)
    {
        Close();
        return "Unable to create the lexer due to malloc() failure";
    }
    Lexer->pLexer->rec->displayRecognitionError = displayScriptRecognitionError;
    // The parser never sees blanks and comments; they are not even made.
    Lexer->dropHidden = ANTLR3_TRUE;
    Tokens = antlr3CommonTokenStreamSourceNew(TOKEN_STREAM_HINT, TOKENSOURCE(Lexer));
    if (!Tokens)
    {
        Close();
        return "Out of memory trying to allocate token stream";
    }
    Parser = TqScriptParserNew(Tokens);
    if (!Parser)
    {
        Close();
        return "Out of memory trying to allocate parser";
    }
    Parser->pParser->rec->displayRecognitionError = displayScriptRecognitionError;
    return nullptr;
}

ANTLR3_BASE_TREE_struct* TqScriptSource::Parse()
{
    Tree = nullptr;
    TooDeep = false;
    NoStack = false;
    if (!Parser) return nullptr;
    ParseCall call{Parser, nullptr};
    if (!ParserStackRun(parseStackNeed(Bytes), parseOnStack, &call))
    {
        NoStack = true;
        antlr_tq("%s : no stack for a script nested this deep", Name.c_str());
        return nullptr;
    }
    Tree = call.Tree;
    if (Tree && TqScriptTreeDepth(Tree, TQSCRIPT_MAX_TREE_DEPTH) > TQSCRIPT_MAX_TREE_DEPTH)
    {
        TooDeep = true;
        antlr_tq("%s : syntax tree deeper than %d levels", Name.c_str(), TQSCRIPT_MAX_TREE_DEPTH);
    }
    return Tree;
}

const char* TqScriptSource::LexerGrammarName() const
{
    return Lexer ? Lexer->getGrammarFileName() : "";
}

const char* TqScriptSource::ParserGrammarName() const
{
    return Parser ? Parser->getGrammarFileName() : "";
}

uint32_t TqScriptSource::LexerErrors() const
{
    return Lexer ? Lexer->pLexer->rec->state->errorCount : 0;
}

uint32_t TqScriptSource::ParserErrors() const
{
    return Parser ? Parser->pParser->rec->state->errorCount : 0;
}

uint32_t TqScriptSource::Errors() const
{
    return LexerErrors() + ParserErrors() + DepthErrors();
}

std::vector<TqScriptToken> TqScriptTokenize(const std::string& bytes, uint32_t* lexerErrors)
{
    std::vector<TqScriptToken> tokens;
    TqScriptSource source;
    if (source.OpenBytes(bytes, "tokens")) return tokens;
    source.Lexer->dropHidden = ANTLR3_FALSE;
    pANTLR3_TOKEN_SOURCE ts = TOKENSOURCE(source.Lexer);
    for (;;)
    {
        pANTLR3_COMMON_TOKEN t = ts->nextToken(ts);
        if (!t || t->type == ANTLR3_TOKEN_EOF) break;
        tokens.push_back({t->type, t->channel, t->line, text8(t->getText(t))});
    }
    if (lexerErrors) *lexerErrors = source.LexerErrors();
    return tokens;
}

size_t TqScriptLexCount(const std::string& bytes, bool hidden)
{
    TqScriptSource source;
    if (source.OpenBytes(bytes, "tokens")) return 0;
    source.Lexer->dropHidden = hidden ? ANTLR3_FALSE : ANTLR3_TRUE;
    pANTLR3_TOKEN_SOURCE ts = TOKENSOURCE(source.Lexer);
    size_t count = 0;
    for (pANTLR3_COMMON_TOKEN t = ts->nextToken(ts); t && t->type != ANTLR3_TOKEN_EOF; t = ts->nextToken(ts))
        ++count;
    return count;
}

std::string TqScriptTreeString(ANTLR3_BASE_TREE_struct* tree)
{
    // The runtime's toStringTree form, built here without recursion and in
    // time linear in the tree: the runtime's copies its children's texts at
    // every level, quadratic for a long argument list.
    std::string out;
    if (!tree) return out;
    struct Frame
    {
        pANTLR3_BASE_TREE Node;
        ANTLR3_UINT32 Next;
        ANTLR3_UINT32 Count;
    };
    std::vector<Frame> open;
    auto enter = [&](pANTLR3_BASE_TREE node)
    {
        const ANTLR3_UINT32 count = node->getChildCount(node);
        if (count == 0)
        {
            out += text8(node->toString(node));
            return;
        }
        if (!node->isNilNode(node)) out += "(" + text8(node->toString(node)) + " ";
        open.push_back({node, 0, count});
    };
    enter(tree);
    while (!open.empty())
    {
        Frame& f = open.back();
        if (f.Next == f.Count)
        {
            if (!f.Node->isNilNode(f.Node)) out += ')';
            open.pop_back();
            continue;
        }
        if (f.Next > 0) out += ' ';
        pANTLR3_BASE_TREE child = static_cast<pANTLR3_BASE_TREE>(f.Node->getChild(f.Node, f.Next++));
        enter(child);
    }
    return out;
}

std::string TqScriptRuntimeTreeString(ANTLR3_BASE_TREE_struct* tree)
{
    return tree ? text8(tree->toStringTree(tree)) : std::string();
}

uint32_t TqScriptTreeDepth(ANTLR3_BASE_TREE_struct* tree, uint32_t limit)
{
    if (!tree) return 0;
    struct Visit
    {
        pANTLR3_BASE_TREE Node;
        uint32_t Depth;
    };
    std::vector<Visit> pending{{tree, 1}};
    uint32_t deepest = 0;
    while (!pending.empty())
    {
        const Visit v = pending.back();
        pending.pop_back();
        if (v.Depth > deepest) deepest = v.Depth;
        if (deepest > limit) return limit + 1;
        const ANTLR3_UINT32 n = v.Node->getChildCount(v.Node);
        for (ANTLR3_UINT32 i = 0; i < n; ++i)
            pending.push_back({static_cast<pANTLR3_BASE_TREE>(v.Node->getChild(v.Node, i)), v.Depth + 1});
    }
    return deepest;
}

uint32_t TqScriptNodeType(ANTLR3_BASE_TREE_struct* node)
{
    return node ? node->getType(node) : 0;
}

std::string TqScriptNodeText(ANTLR3_BASE_TREE_struct* node)
{
    return node ? text8(node->getText(node)) : std::string();
}

uint32_t TqScriptNodeLine(ANTLR3_BASE_TREE_struct* node)
{
    return node ? node->getLine(node) : 0;
}

uint32_t TqScriptChildCount(ANTLR3_BASE_TREE_struct* node)
{
    return node ? node->getChildCount(node) : 0;
}

ANTLR3_BASE_TREE_struct* TqScriptChild(ANTLR3_BASE_TREE_struct* node, uint32_t i)
{
    return node ? static_cast<pANTLR3_BASE_TREE>(node->getChild(node, i)) : nullptr;
}
