#include "TqScriptParseHooks.h"

#include <cstdint>

// Last: they define a macro per token name.
#include "TqScriptLexer.h"
#include "TqScriptParser.h"

namespace
{

constexpr uint32_t TOKEN_TYPE_COUNT = 128;

// What the replaced node calls need of the parse running on this thread;
// the adaptor's calls carry no context of their own.
struct ParseState
{
    // The runtime makes a token for every imaginary node, a quarter of a
    // script's nodes, though all of one type are alike: type, name as text,
    // no line (the node then gives its first child's line). Nothing changes
    // a node's token after the parse, and the runtime shares tokens between
    // nodes itself when it copies a tree, so the nodes of one type share the
    // first one made.
    pANTLR3_COMMON_TOKEN ImaginaryToken[TOKEN_TYPE_COUNT] = {};
    pANTLR3_UINT8 ImaginaryText[TOKEN_TYPE_COUNT] = {};
    // The runtime's own node call.
    void* (*Create)(pANTLR3_BASE_TREE_ADAPTOR adaptor, pANTLR3_COMMON_TOKEN payload) = nullptr;
    // Always empty: see createNode.
    pANTLR3_STACK NoNilNodes = nullptr;
};

thread_local ParseState* parseState = nullptr;

// The parser's lookahead. The runtime's own steps from the current token to
// the k-th one by one, reading each token's channel on the way, for every
// decision that looks ahead; with no off-channel tokens to step over, the
// k-th token is read straight from the buffer. The end of the input gives
// the runtime's end-of-file token, as there.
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

// Every rule starts from an empty list node ("nil") and hands it back once
// it holds the rule's tree; the runtime keeps the list nodes it gets back,
// each with its (now empty) child list, and hands them out again for any
// node. A token's node, mostly a leaf, would carry an unused child list
// away, and the next list node would need a new one: a child list of 352
// bytes for a fifth of a script's nodes. Tokens' nodes are made while the
// runtime sees no list nodes to hand out, so these stay with the rules.
void* createNode(pANTLR3_BASE_TREE_ADAPTOR adaptor, pANTLR3_COMMON_TOKEN payload)
{
    // Installed only while a parse runs, and so its state is set.
    ParseState* state = parseState;
    if (!payload || !state->NoNilNodes) return state->Create(adaptor, payload);
    pANTLR3_ARBORETUM arboretum = static_cast<pANTLR3_COMMON_TREE_ADAPTOR>(adaptor->super)->arboretum;
    pANTLR3_STACK nilNodes = arboretum->nilStack;
    arboretum->nilStack = state->NoNilNodes;
    void* node = state->Create(adaptor, payload);
    arboretum->nilStack = nilNodes;
    return node;
}

void* createImaginaryNode(pANTLR3_BASE_TREE_ADAPTOR adaptor, ANTLR3_UINT32 type, pANTLR3_UINT8 text)
{
    ParseState* state = parseState;
    if (!state || type >= TOKEN_TYPE_COUNT)
        return adaptor->create(adaptor, adaptor->createToken(adaptor, type, text));
    if (!state->ImaginaryToken[type] || state->ImaginaryText[type] != text)
    {
        state->ImaginaryToken[type] = adaptor->createToken(adaptor, type, text);
        state->ImaginaryText[type] = text;
    }
    return adaptor->create(adaptor, state->ImaginaryToken[type]);
}

} // namespace

void TqScriptInstallParseHooks(pTqScriptParser parser, pANTLR3_COMMON_TOKEN_STREAM tokens)
{
    tokens->tstream->_LT = lookAheadToken;
    tokens->tstream->istream->_LA = lookAheadType;
    parser->adaptor->createTypeText = createImaginaryNode;
}

pANTLR3_BASE_TREE TqScriptParseProgram(pTqScriptParser parser)
{
    ParseState state;
    state.Create = parser->adaptor->create;
    state.NoNilNodes = antlr3StackNew(0);
    parser->adaptor->create = createNode;
    parseState = &state;
    const pANTLR3_BASE_TREE tree = parser->program(parser).tree;
    parseState = nullptr;
    parser->adaptor->create = state.Create;
    if (state.NoNilNodes) state.NoNilNodes->free(state.NoNilNodes);
    return tree;
}
