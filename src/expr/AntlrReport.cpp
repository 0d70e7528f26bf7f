/*
 * Turns the exception held in a recogniser's state into one trace record. A lexer error concerns a
 * character and is formatted on its own; the others concern a token, so the stream's name and the
 * text near the error are looked up there, with fallbacks. Missing runtime strings become empty
 * text before they are printed.
 */
#include "AntlrReport.h"

#include "antlr_tq.h"

#include <antlr3.h>

const char* AntlrText(pANTLR3_STRING s)
{
    return s && s->chars ? reinterpret_cast<const char*>(s->chars) : "";
}

namespace
{

// The position in the line counts from zero and is printed plus one, so an error at the first
// character shows offset 1.
void reportLexerError(pANTLR3_EXCEPTION ex, const char* stream, const char* message)
{
    const ANTLR3_UINT32 c = ex->c;
    // Only printable ASCII is shown as a character; a tab, for instance, is printed as char(0x9),
    // which keeps control codes out of the trace.
    if (c >= 32 && c < 127)
        antlr_tq("%s(%d) : lexer error %d : %s at offset %d, near '%c'", stream, static_cast<int>(ex->line),
                 static_cast<int>(ex->type), message, static_cast<int>(ex->charPositionInLine) + 1,
                 static_cast<int>(c));
    else
        antlr_tq("%s(%d) : lexer error %d : %s at offset %d, near char(%#x)", stream,
                 static_cast<int>(ex->line), static_cast<int>(ex->type), message,
                 static_cast<int>(ex->charPositionInLine) + 1, static_cast<unsigned>(c));
}

} // namespace

void AntlrReportError(ANTLR3_BASE_RECOGNIZER_struct* recognizer, AntlrTokenNameFn tokenName,
                      const char* predicateText)
{
    pANTLR3_EXCEPTION ex = recognizer->state->exception;
    if (!ex) return;
    const char* stream = AntlrText(ex->streamName);
    const char* message = ex->message ? static_cast<const char*>(ex->message) : "";
    if (recognizer->type == ANTLR3_TYPE_LEXER)
    {
        reportLexerError(ex, stream, message);
        return;
    }
    if (ex->type == ANTLR3_FAILED_PREDICATE_EXCEPTION) message = predicateText;
    pANTLR3_COMMON_TOKEN token = static_cast<pANTLR3_COMMON_TOKEN>(ex->token);
    // An exception may carry no stream name; the token's own input is asked next, and the parser's
    // token source last.
    if (!*stream && token && token->input) stream = AntlrText(token->input->fileName);
    if (!*stream && recognizer->type == ANTLR3_TYPE_PARSER)
    {
        // Tokens the recovery invents have no input; the stream has it.
        pANTLR3_PARSER parser = static_cast<pANTLR3_PARSER>(recognizer->super);
        pANTLR3_TOKEN_SOURCE source = parser && parser->tstream ? parser->tstream->tokenSource : nullptr;
        if (source) stream = AntlrText(source->fileName);
    }
    const char* near = "<unknown>";
    // The end of input has no text of its own in the source, so it gets a fixed name.
    if (token && token->type == ANTLR3_TOKEN_EOF)
        near = "<EOF>";
    else if (token)
        near = AntlrText(token->getText(token));
    // A choice that failed expects no one token; the runtime leaves 0 there.
    if (ex->expecting == ANTLR3_TOKEN_INVALID)
        antlr_tq("%s(%d) : syntax error %d : %s at offset %d, near %s", stream, static_cast<int>(ex->line),
                 static_cast<int>(ex->type), message, static_cast<int>(ex->charPositionInLine), near);
    else
        antlr_tq("%s(%d) : syntax error %d : %s at offset %d, near %s (expecting %s)", stream,
                 static_cast<int>(ex->line), static_cast<int>(ex->type), message,
                 static_cast<int>(ex->charPositionInLine), near, tokenName(ex->expecting));
}
