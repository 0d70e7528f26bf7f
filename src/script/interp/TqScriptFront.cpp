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

// The parser's lookahead. Every token the parser is given lies on its
// channel, as the lexer that feeds it makes no hidden tokens; the runtime's
// own lookahead still steps from the current token to the k-th one by one,
// reading each token's channel on the way, for every decision that looks
// ahead. Here the k-th token is read straight from the buffer; the end of
// the input gives the runtime's end-of-file token, as there.
pANTLR3_COMMON_TOKEN lookAheadToken(pANTLR3_TOKEN_STREAM ts, ANTLR3_INT32 k)
{
    pANTLR3_COMMON_TOKEN_STREAM cts = static_cast<pANTLR3_COMMON_TOKEN_STREAM>(ts->super);
    if (cts->p == -1) fillBufferExt(cts);
    if (k < 0)
    {
        const ANTLR3_INT32 i = cts->p + k;
        return i >= 0 ? static_cast<pANTLR3_COMMON_TOKEN>(cts->tokens->elements[i].element) : nullptr;
    }
    const ANTLR3_INT32 i = cts->p + (k > 0 ? k - 1 : 0);
    if (i >= static_cast<ANTLR3_INT32>(ts->istream->cachedSize))
    {
        pANTLR3_COMMON_TOKEN eof = &ts->tokenSource->eofToken;
        eof->setStartIndex(eof, ts->istream->index(ts->istream));
        eof->setStopIndex(eof, ts->istream->index(ts->istream));
        return eof;
    }
    return static_cast<pANTLR3_COMMON_TOKEN>(cts->tokens->elements[i].element);
}

ANTLR3_UINT32 lookAheadType(pANTLR3_INT_STREAM is, ANTLR3_INT32 k)
{
    const pANTLR3_COMMON_TOKEN token = lookAheadToken(static_cast<pANTLR3_TOKEN_STREAM>(is->super), k);
    return token ? token->type : ANTLR3_TOKEN_INVALID;
}

// The tokens of the imaginary nodes of one parse, one per token type. The
// runtime makes a token for every imaginary node, a quarter of the script's
// nodes, though all of one type are alike: type, name as text, no line (the
// node then gives its first child's line). Nothing changes a node's token
// after the parse, and the runtime shares tokens between nodes itself when
// it copies a tree, so the nodes of one type share one token.
struct ImaginaryTokens
{
    pANTLR3_COMMON_TOKEN Token[TOKEN_NAME_COUNT] = {};
    pANTLR3_UINT8 Text[TOKEN_NAME_COUNT] = {};
};

// The parse running on this thread; the adaptor's calls carry no context.
thread_local ImaginaryTokens* parseImaginaryTokens = nullptr;

void* createImaginaryNode(pANTLR3_BASE_TREE_ADAPTOR adaptor, ANTLR3_UINT32 type, pANTLR3_UINT8 text)
{
    ImaginaryTokens* shared = parseImaginaryTokens;
    if (!shared || type >= TOKEN_NAME_COUNT)
        return adaptor->create(adaptor, adaptor->createToken(adaptor, type, text));
    if (!shared->Token[type] || shared->Text[type] != text)
    {
        shared->Token[type] = adaptor->createToken(adaptor, type, text);
        shared->Text[type] = text;
    }
    return adaptor->create(adaptor, shared->Token[type]);
}

struct ParseCall
{
    pTqScriptParser Parser;
    pANTLR3_BASE_TREE Tree;
};

void parseOnStack(void* arg)
{
    ParseCall* call = static_cast<ParseCall*>(arg);
    ImaginaryTokens imaginary;
    parseImaginaryTokens = &imaginary;
    call->Tree = call->Parser->program(call->Parser).tree;
    parseImaginaryTokens = nullptr;
}

// Stack for one parse: the runtime's own frames, plus the frames of every
// nesting level. The deepest level is a call inside an expression (atom,
// func_stmt, call_stmt, expression, comp, mult, unaryExp) and its error
// recovery; the figure leaves a wide margin over what the sanitizer build
// was measured to take. A level needs an opening bracket, so their number
// bounds the depth, and the grammar stops past the nesting limit.
constexpr size_t PARSE_STACK_BASE = 256u << 10;
constexpr size_t PARSE_STACK_PER_LEVEL = 16u << 10;

// The levels of a syntax tree that are not binary operators, on any path
// from the root to a leaf, per nesting level passed on the way. The longest
// run within one nesting level has seven nodes, as in
// PROGRAM or BLOCK, FOR_CYCLE, STMT_VAR, STMT_ASSIGN, UNARY, IDENT_STMT,
// and the leaf or the ARRAY_STMT that opens the next level; the figure
// leaves a margin over it. Binary operators are bounded apart.
constexpr uint32_t TREE_LEVELS_PER_NESTING = 8;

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
    Tokens->tstream->_LT = lookAheadToken;
    Tokens->tstream->istream->_LA = lookAheadType;
    Parser->adaptor->createTypeText = createImaginaryNode;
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
    if (Tree && treeTooDeep())
    {
        TooDeep = true;
        antlr_tq("%s : syntax tree deeper than %d levels", Name.c_str(), TQSCRIPT_MAX_TREE_DEPTH);
    }
    return Tree;
}

uint32_t TqScriptSource::TreeDepthBound() const
{
    if (!Parser) return 0;
    return Parser->mostOperators + TREE_LEVELS_PER_NESTING * (Parser->deepestLevel + 1);
}

bool TqScriptSource::treeTooDeep() const
{
    // Walking a large tree costs a cache miss or two a node; the bound
    // spares it for every script that is not close to the limit. After an
    // error, recovery may have built nodes the bound does not know.
    if (LexerErrors() == 0 && ParserErrors() == 0 && TreeDepthBound() <= TQSCRIPT_MAX_TREE_DEPTH)
        return false;
    return TqScriptTreeDepth(Tree, TQSCRIPT_MAX_TREE_DEPTH) > TQSCRIPT_MAX_TREE_DEPTH;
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
    // Every node of a fresh tree is visited, most of them no longer in the
    // cache: the children are read from the runtime's vectors directly, as
    // its getChildCount and getChild would, without their calls through
    // each node and vector.
    if (!tree) return 0;
    struct Visit
    {
        pANTLR3_BASE_TREE Node;
        uint32_t Depth;
    };
    std::vector<Visit> pending{{tree, 1}};
    uint32_t deepest = 1;
    while (!pending.empty())
    {
        const Visit v = pending.back();
        pending.pop_back();
        const pANTLR3_VECTOR children = v.Node->children;
        if (!children || children->count == 0) continue;
        const uint32_t depth = v.Depth + 1;
        if (depth > limit) return limit + 1;
        if (depth > deepest) deepest = depth;
        for (ANTLR3_UINT32 i = 0; i < children->count; ++i)
        {
            const pANTLR3_BASE_TREE child = static_cast<pANTLR3_BASE_TREE>(children->elements[i].element);
            if (child->children && child->children->count) pending.push_back({child, depth});
        }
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
