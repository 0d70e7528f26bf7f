#include "TqScriptFront.h"

#include "AntlrReport.h"
#include "ParserStack.h"
#include "TqScriptParseHooks.h"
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
    call->Tree = TqScriptParseProgram(call->Parser);
}

// Stack for one parse: the runtime's own frames, plus the frames of every
// nesting level. The deepest level is a call inside an expression (atom,
// func_stmt, call_stmt, expression, comp, mult, unaryExp) and its error
// recovery; the figure leaves a wide margin over what the sanitizer build
// was measured to take. A level needs an opening bracket, so their number
// bounds the depth, and the grammar stops past the nesting limit.
constexpr AntlrParseStack PARSE_STACK{256u << 10, 16u << 10, TQSCRIPT_MAX_NESTING + 1, "({["};

// The levels of a syntax tree that are not binary operators, on any path
// from the root to a leaf, per nesting level passed on the way. The longest
// run within one nesting level has seven nodes, as in
// PROGRAM or BLOCK, FOR_CYCLE, STMT_VAR, STMT_ASSIGN, UNARY, IDENT_STMT,
// and the leaf or the ARRAY_STMT that opens the next level; the figure
// leaves a margin over it. Binary operators are bounded apart.
constexpr uint32_t TREE_LEVELS_PER_NESTING = 8;

AntlrRecognizer newLexer(pANTLR3_INPUT_STREAM input, pANTLR3_TOKEN_SOURCE* source)
{
    const pTqScriptLexer lexer = TqScriptLexerNew(input);
    if (!lexer) return {};
    *source = TOKENSOURCE(lexer);
    return {lexer,
            [](void* context)
            { static_cast<pTqScriptLexer>(context)->free(static_cast<pTqScriptLexer>(context)); },
            lexer->pLexer->rec};
}

AntlrRecognizer newParser(pANTLR3_COMMON_TOKEN_STREAM tokens)
{
    const pTqScriptParser parser = TqScriptParserNew(tokens);
    if (!parser) return {};
    return {parser,
            [](void* context)
            { static_cast<pTqScriptParser>(context)->free(static_cast<pTqScriptParser>(context)); },
            parser->pParser->rec};
}

} // namespace

const char* TqScriptTokenName(uint32_t type)
{
    return AntlrTokenName(TqScriptParserTokenNames, TOKEN_NAME_COUNT, type);
}

TqScriptLexer_Ctx_struct* TqScriptSource::Lexer() const
{
    return static_cast<pTqScriptLexer>(Recognizers.Lexer.Context);
}

TqScriptParser_Ctx_struct* TqScriptSource::Parser() const
{
    return static_cast<pTqScriptParser>(Recognizers.Parser.Context);
}

TqScriptSource::~TqScriptSource()
{
    Close();
}

void TqScriptSource::Close()
{
    // The tree's nodes belong to the parser and their tokens to the lexer;
    // both read the input stream's bytes.
    Recognizers.Close();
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
    if (const char* failed = Recognizers.Open(Bytes.data(), static_cast<uint32_t>(Bytes.size()), Name.c_str(),
                                              newLexer, newParser, displayScriptRecognitionError))
        return failed;
    // The parser never sees blanks and comments; they are not even made.
    Lexer()->dropHidden = ANTLR3_TRUE;
    TqScriptInstallParseHooks(Parser(), Recognizers.Tokens);
    return nullptr;
}

ANTLR3_BASE_TREE_struct* TqScriptSource::Parse()
{
    Tree = nullptr;
    TooDeep = false;
    NoStack = false;
    if (!Parser()) return nullptr;
    ParseCall call{Parser(), nullptr};
    if (!ParserStackRun(PARSE_STACK.Need(Bytes.data(), Bytes.size()), parseOnStack, &call))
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
    const pTqScriptParser parser = Parser();
    if (!parser) return 0;
    return parser->mostOperators + TREE_LEVELS_PER_NESTING * (parser->deepestLevel + 1);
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
    return Lexer() ? Lexer()->getGrammarFileName() : "";
}

const char* TqScriptSource::ParserGrammarName() const
{
    return Parser() ? Parser()->getGrammarFileName() : "";
}

uint32_t TqScriptSource::LexerErrors() const
{
    return Recognizers.LexerErrors();
}

uint32_t TqScriptSource::ParserErrors() const
{
    return Recognizers.ParserErrors();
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
    source.Lexer()->dropHidden = ANTLR3_FALSE;
    pANTLR3_TOKEN_SOURCE ts = TOKENSOURCE(source.Lexer());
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
    source.Lexer()->dropHidden = hidden ? ANTLR3_FALSE : ANTLR3_TRUE;
    pANTLR3_TOKEN_SOURCE ts = TOKENSOURCE(source.Lexer());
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
