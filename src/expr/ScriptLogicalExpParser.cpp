/*
 * Holds one search expression and tests records against it. Construct stores the text and prepares
 * the plain search, Parse turns the text into nodes, and Match either walks those nodes for a
 * record or searches its display texts for the whole expression text. MatchShared can answer a
 * plain search from texts that several expressions share. Hits are kept in Hits and marked in
 * HitMask, HitText makes the text of one field's hit, and both are cleared before the next record
 * is tested.
 */
#include "ScriptLogicalExpParser.h"

#include "ScriptTracer.h"
#include "PrefTqTable.h"
#include "TqdMsg.h"
#include "regexp.h"
#include "str.h"

#include <antlr3.h>

#include <cinttypes>
#include <cstring>

ScriptBase* ScriptLogicalExpParser::ActiveLibs = nullptr;

namespace
{

const FIELDFORMAT* defaultFormats()
{
    // Static, so that the array stays in place for the parsers that keep its address in Formats.
    static const PrefTqTableFields defaults = PrefTqTable::DefaultFormats();
    return defaults.format;
}

// Whether text holds a character that no numeric display text (decimal,
// hexadecimal, address, date and time, decimals) contains.
bool hasNonNumericChar(const char* text)
{
    // Hexadecimal letters count as numeric: for "cafe" the answer is false and number fields are
    // searched, for "ghost" it is true and PlainSearch skips them.
    for (const char* p = text; *p; ++p)
        if (!strchr("0123456789abcdefABCDEFxX-+:. ", *p)) return true;
    return false;
}

} // namespace

ScriptLogicalExpParser::ScriptLogicalExpParser() : Formats(defaultFormats()) {}

void ScriptLogicalExpParser::SetFormats(const FIELDFORMAT* formats)
{
    Formats = formats ? formats : defaultFormats();
}

const char* ScriptLogicalExpParser::FieldDisplay(int f)
{
    const uint32_t bit = 1u << f;
    // A text is made at its first use per record. The bit, not the pointer, marks it as made, so a
    // field whose text is null is not asked again.
    if (!(FieldsShown & bit))
    {
        FieldPtr[f] = Record->DisplayText(f, Formats, FieldBuf[f]);
        FieldsShown |= bit;
    }
    return FieldPtr[f];
}

ScriptLogicalExpParser::~ScriptLogicalExpParser()
{
    // Prepared entries hold the compiled patterns; the runtime objects go
    // with Source (parser, token stream, lexer, input stream).
    Entries.clear();
    Source.Close();
}

// Drops one reference; with the last one the object deletes itself, so it must come from new and
// the caller must not use it afterwards.
void ScriptLogicalExpParser::Release()
{
    if (--RefCount <= 0) delete this;
}

// Returns 1 for an accepted text, 0 for a blank one and -1 for one longer than MaxText.
int ScriptLogicalExpParser::Construct(const char* text, bool matchCase, bool simpleMode)
{
    Halvo::TQ::Print(tqScript, 0, 1, "Construct",
                     "ScriptLogicalExpParser expression: %s, matchcase = %d, simplemode = %d",
                     text ? text : "", matchCase ? 1 : 0, simpleMode ? 1 : 0);
    if (Halvo::StrBase::isblank(text))
    {
        ModeValue = MODE_BLANK;
        return 0;
    }
    const size_t length = strlen(text);
    if (length > static_cast<size_t>(MaxText))
    {
        // Cutting would search for something the user did not type.
        ModeValue = MODE_BLANK;
        snprintf(Error, sizeof(Error), "Search expression too long: %zu characters, at most %d", length,
                 MaxText);
        Halvo::TQ::Warning(tqScript, 0, TQ_FILE_NAME, __LINE__, "Construct", "%s", Error);
        return -1;
    }
    memcpy(ExprText, text, length + 1);
    MatchCaseFlag = matchCase;
    ClearHits();
    ModeValue = simpleMode ? MODE_PLAIN : MODE_UNPARSED;
    // Prepared outside simple mode too, because Match falls back to the plain search when a walk
    // throws a message.
    PlainFinder.Prepare(ExprText, MatchCaseFlag);
    PlainSkipsNumbers = hasNonNumericChar(ExprText);
    PlainHasSeparator = strchr(ExprText, RecordTexts::Separator) != nullptr;
    return 1;
}

int ScriptLogicalExpParser::Parse()
{
    if (ModeValue != MODE_UNPARSED || Root)
    {
        Halvo::TQ::Prints(tqScript, 0, 1, "Parse", "In simple or none mode, no needing to parse");
        return 0;
    }
    if (const char* failed = Source.Open(ExprText, "LogicalExp"))
    {
        snprintf(Error, sizeof(Error), "%s", failed);
        Halvo::TQ::Warning(tqScript, 0, TQ_FILE_NAME, __LINE__, "PrepareInputParser", "%s", failed);
        return 1;
    }
    pANTLR3_BASE_TREE root = Source.ParseExpression();
    // Tested before the error count: the tree is null in this case too, and the check below would
    // report it as parser errors.
    if (Source.NoStack)
    {
        snprintf(Error, sizeof(Error), "Out of memory trying to allocate the parser's stack");
        Halvo::TQ::Warning(tqScript, 0, TQ_FILE_NAME, __LINE__, "PrepareInputParser", "%s", Error);
        return 1;
    }
    const uint32_t errors = Source.ParserErrors();
    if (errors != 0 || !root)
    {
        snprintf(Error, sizeof(Error), "The parser returned %u errors, tree walking aborted", errors);
        Halvo::TQ::Warning(tqScript, 0, TQ_FILE_NAME, __LINE__, "PrepareInputParser", "%s", Error);
        return 1;
    }
    Root = root;
    Tests = 0;
    ScriptTracer::PrintTreeInfo(Root, 0);
    try
    {
        CopyTree(Root, -1);
        Prepare(0, 0);
    }
    catch (const char* message)
    {
        snprintf(Error, sizeof(Error), "%s", message);
        return 1;
    }
    // Several tests that no && or || joins are walked like one test: an
    // expression that parses is always evaluated.
    if (Tests == 0)
        ModeValue = MODE_PLAIN;
    else if (Tests == 1 || ModeValue == MODE_UNPARSED)
        ModeValue = MODE_ONE_TEST;
    return 0;
}

void ScriptLogicalExpParser::ClearHits()
{
    // Only the entries written since the last clear: most records hit few
    // fields, and this runs once per record.
    for (uint32_t mask = HitMask; mask; mask &= mask - 1)
        Hits[__builtin_ctz(mask)] = HitEntry();
    HitMask = 0;
}

bool ScriptLogicalExpParser::Match(const TqdMsg& record)
{
    if (ModeValue < 0)
    {
        Halvo::TQ::Print(tqScript, 0, 2, "Match", "FiTree::Match: Expression was not set correctly Mode = %d",
                         ModeValue);
        return false;
    }
    ClearHits();
    LastWalkError[0] = 0;
    LastGaveUp = SpentFlag;
    if (SpentFlag) return false;
    Record = &record;
    FieldsShown = 0;
    if (ModeValue > 0 && !Nodes.empty())
    {
        // Every walk starts on an empty stack: a failed walk may have left
        // values behind, and they must not reach the next record.
        Stack.Clear();
        try
        {
            Walk(0);
            // A match needs exactly one value left on the stack, and that value must be at least
            // 1: a result of 0 or -1 is no match.
            const bool one = Stack.Count == 1;
            const bool result = one && Stack.Items[0].Ptr->Int >= 1;
            Stack.Clear();
            return result;
        }
        catch (const char* message)
        {
            snprintf(LastWalkError, sizeof(LastWalkError), "%s", message);
            Stack.Clear();
            // Hits written before the failure belong to no answer, so the plain search below
            // starts without them.
            ClearHits();
        }
        catch (const RegexGaveUp&)
        {
            // no plain search either: its answer would pass for the
            // expression's
            LastGaveUp = true;
            // Stays set for later records: Match then returns false before walking, and LastGaveUp
            // tells that this is no real answer.
            SpentFlag = true;
            Stack.Clear();
            ClearHits();
            return false;
        }
    }
    return PlainSearch(record);
}

// The joined search only answers yes or no: it leaves HitMask at 0 even for a match, so a caller
// that needs the fields that were hit has to use Match.
bool ScriptLogicalExpParser::MatchShared(RecordTexts& texts)
{
    if (!SharesTexts()) return Match(texts.Current());
    ClearHits();
    LastWalkError[0] = 0;
    LastGaveUp = SpentFlag;
    if (SpentFlag) return false;
    // The needle holds no separator, so it is found in the joined texts
    // exactly when PlainSearch finds it in one field.
    return PlainFinder.Find(texts.Joined(!PlainSkipsNumbers, Formats).c_str()) != nullptr;
}

bool ScriptLogicalExpParser::PlainSearch(const TqdMsg& record)
{
    bool any = false;
    const int32_t length = static_cast<int32_t>(PlainFinder.Length());
    // The loop does not stop at the first match, so that each searched field holding the text gets
    // its own hit.
    for (int f = 0; f < FIELD_Nums; ++f)
    {
        if (PlainSkipsNumbers && record.ShowsNumber(f)) continue;
        const char* cell = FieldDisplay(f);
        const char* found = cell ? PlainFinder.Find(cell) : nullptr;
        if (!found) continue;
        HitEntry& h = Hits[f];
        HitMask |= 1u << f;
        h.Kind = SCRIPT_HIT_PART;
        h.Hit = 1;
        h.Source = found;
        h.Length = length;
        any = true;
    }
    return any;
}

const char* ScriptLogicalExpParser::HitText(int field) const
{
    if (!IsHit(field)) return nullptr;
    const HitEntry& h = Hits[field];
    if (h.Text) return h.Text;
    Halvo::AutoStr text;
    if (h.Source)
    {
        // A negative Length means up to the end of Source, and a Length beyond the end is cut: 5
        // with "abc" left copies 3 characters.
        const size_t available = strlen(h.Source);
        size_t n = h.Length < 0 ? available : static_cast<size_t>(h.Length);
        if (n > available) n = available;
        if (n > Halvo::AUTOSTR_MAXLEN) n = Halvo::AUTOSTR_MAXLEN;
        memcpy(text.Str, h.Source, n);
        text.Str[n] = 0;
        text.SetLen(static_cast<uint32_t>(n));
    }
    else if (h.Number.Type == VAR_TYPE_DOUBLE)
        text.Print("%lf", h.Number.Dbl);
    else
        text.Print("%" PRId64, h.Number.Int);
    h.Text = text.Str;
    return h.Text;
}

std::string ScriptLogicalExpParser::TreeString() const
{
    return LogicalExpTreeString(Root);
}
