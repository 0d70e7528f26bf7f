#pragma once
// One search expression: plain text searched in every field, or a logical
// expression of the search-expression language parsed once and walked per
// record. Records which fields matched so that the table can highlight them.

#include "FieldText.h"
#include "Fields.h"
#include "LogicalExpFront.h"
#include "RecordTexts.h"
#include "ScriptBase.h"
#include "ScriptValue.h"
#include "TextFinder.h"

#include <cstdint>
#include <memory>
#include <vector>

class TqdMsg;
template <class CHART> class CRegexpT;

// Kinds of a field's hit: a part of the cell, or the whole cell.
constexpr uint32_t SCRIPT_HIT_PART = 8;
constexpr uint32_t SCRIPT_HIT_CELL = 6;

class ScriptLogicalExpParser
{
public:
    // The longest expression text, in characters.
    static constexpr int MaxText = 1099;
    static constexpr int MaxPrepared = 200;

    enum Mode : int32_t
    {
        MODE_BLANK = -2,
        MODE_UNPARSED = -1, // a text still to be parsed
        MODE_PLAIN = 0,
        MODE_ONE_TEST = 1, // also several tests that no && or || joins
        MODE_OR = 2,
        MODE_AND = 3,
        MODE_AND_OR = 4,
    };

    // The search expressions' library list; library 0 is the math library.
    static ScriptBase* ActiveLibs;

    ScriptLogicalExpParser();
    ScriptLogicalExpParser(const ScriptLogicalExpParser&) = delete;
    ScriptLogicalExpParser& operator=(const ScriptLogicalExpParser&) = delete;
    ~ScriptLogicalExpParser();

    // 0 for a blank text (mode -2); -1 for a text over MaxText characters,
    // refused with a warning (mode -2, ErrorText says why); 1 otherwise, with
    // mode 0 in simple mode and -1 when the text is still to be parsed.
    int Construct(const char* text, bool matchCase, bool simpleMode);
    // 0 on success or when nothing is to be parsed; 1 on failure.
    int Parse();
    // Whether the record matches; fills the hit table for it. False as well
    // when a regular expression gave up on the record (GaveUp).
    bool Match(const TqdMsg& record);
    // Whether the last Match could not decide: a regular expression spent
    // its step budget. The record is then neither a match nor a miss.
    bool GaveUp() const { return LastGaveUp; }
    // Whether a regular expression of this expression ever gave up, here or
    // for a text equal to it (MarkSpent). A spent expression is not walked
    // again: Match answers at once, as a give-up, until the text is set anew
    // (a new object), so painting, exports and the outline pay nothing more
    // for it.
    bool Spent() const { return SpentFlag; }
    void MarkSpent() { SpentFlag = true; }
    // Match's answer for the record that texts was last reset to. A plain
    // text searches the joined texts that texts makes once for every plain
    // text shown the same way, and leaves the hit table empty; any other
    // expression matches the record itself as Match does.
    bool MatchShared(RecordTexts& texts);
    // Whether MatchShared searches shared texts for this expression.
    bool SharesTexts() const
    {
        return (ModeValue == MODE_PLAIN || (ModeValue > 0 && Nodes.empty())) && !PlainHasSeparator;
    }
    // The display formats of the owner's numeric fields (the program's
    // defaults until set); the array must outlive the object.
    void SetFormats(const FIELDFORMAT* formats);

    int32_t GetMode() const { return ModeValue; }
    bool IsSimple() const { return ModeValue == MODE_PLAIN; }
    const char* Text() const { return ExprText; }
    bool MatchCase() const { return MatchCaseFlag; }
    // The last parse or construct failure, for the owner's message.
    const char* ErrorText() const { return Error; }
    // The error text of the last Match's walk, empty when it had none.
    const char* WalkError() const { return LastWalkError; }

    // The hit table of the last Match. HitText builds the text on first
    // request, in a scratch buffer; read it right after Match.
    bool IsHit(int field) const { return fieldIsValid(field) && (HitMask >> field & 1u) && Hits[field].Hit; }
    uint32_t HitKind(int field) const { return IsHit(field) ? Hits[field].Kind : 0; }
    const char* HitText(int field) const;

    // The syntax tree, one parenthesised line; empty before a parse.
    std::string TreeString() const;
    // Strings the parser runtime holds for this expression; matching must
    // not add to them.
    uint32_t RuntimeStrings() const { return Source.RuntimeStrings(); }

    void AddRef() { ++RefCount; }
    // Drops one reference; the last one deletes the object.
    void Release();
    int32_t RefCount = 1;

private:
    struct Prepared
    {
        int32_t Field = -1;
        int32_t FieldNode = -1; // the child that names the field, or -1
        std::unique_ptr<CRegexpT<char>> Regex;
    };

    // The evaluator's own copy of the syntax tree: texts and literal values
    // are taken from the runtime once, so a walk never asks its factories.
    struct Node
    {
        uint32_t Type = 0;
        int32_t Line = 0;
        int32_t Parent = -1;
        int32_t FirstChild = 0; // index into Children
        int32_t ChildCount = 0;
        Prepared* Entry = nullptr;
        char* Text = nullptr; // quotes removed for string literals
        VarTypeValue Literal; // numbers and strings
        bool NumberError = false;
        int32_t FieldKind = -1;                          // fieldsParams kind of a field identifier
        bool NeedsText = true;                           // a numeric field whose text may be asked for
        const TextFinder* Finder = nullptr;              // "~" with a literal right side
        struct ANTLR3_BASE_TREE_struct* Antlr = nullptr; // for debug traces
    };

    struct HitEntry
    {
        uint32_t Kind = 0;
        uint8_t Hit = 0;
        const char* Source = nullptr; // the matched text, or null for a number
        int32_t Length = -1;          // characters of Source, -1 for all
        VarTypeValue Number;
        mutable const char* Text = nullptr;
    };

    // --- parse and prepare (ScriptLogicalExpParser_prepare.cpp) ---
    int CopyTree(struct ANTLR3_BASE_TREE_struct* tree, int parent);
    void Prepare(int node, int depth);
    void PrepareLiteral(Node& n);
    Prepared* EntryOf(Node& n);
    bool NeedsText(int node) const;
    char* OwnText(const char* text, size_t length);

    // --- walk (ScriptLogicalExpParser_walk.cpp) ---
    void Walk(int node);
    void WalkOne(int child, const char* message);
    // Walks a node's only child and pops the one value it must leave.
    VarTypeValue PopOnlyChild(const Node& n);
    void WalkField(const Node& n);
    void WalkNot(const Node& n);
    void WalkUnary(const Node& n);
    void WalkConvert(const Node& n);
    void WalkToString(const Node& n);
    void WalkPrint(const Node& n);
    void WalkCall(const Node& n);
    void WalkBinary(int node);
    [[noreturn]] void Fail(const char* message, const char* name = nullptr) const;
    // Pushes a temporary; a full stack drops it, and the operation that then
    // finds too few values fails.
    void PushValue(const VarTypeValue& v)
    {
        if (Stack.Count >= VarStack::Capacity) return;
        VarPointer& slot = Stack.Items[Stack.Count++];
        slot.Value = v;
        slot.Ptr = &slot.Value;
    }
    VarTypeValue PopValue() { return *Stack.Pop().Ptr; }

    // --- combining values (ScriptLogicalExpParser_combine.cpp) ---
    // Thrown through the walk when a regular expression gives up.
    struct RegexGaveUp
    {
    };
    struct HitNote
    {
        const char* Source = nullptr;
        int32_t Length = -1;
    };
    VarTypeValue Combine(const Node& n, VarTypeValue& a, VarTypeValue& b, HitNote& note) const;
    VarTypeValue Numeric(uint32_t op, const VarTypeValue& a, const VarTypeValue& b) const;
    VarTypeValue Compare(uint32_t op, const VarTypeValue& a, const VarTypeValue& b) const;
    void ToText(VarTypeValue& v) const;
    void RecordHit(int node, const VarTypeValue& result, const VarTypeValue& a, const VarTypeValue& b,
                   const HitNote& note);

    bool PlainSearch(const TqdMsg& record);
    // The display string of field f of the current record, made once per Match.
    const char* FieldDisplay(int f);
    void ClearHits();

    // The ANTLR3 objects of the parsed text, and the root of its tree.
    LogicalExpSource Source;
    struct ANTLR3_BASE_TREE_struct* Root = nullptr;

    int32_t Tests = 0;
    bool MatchCaseFlag = true;
    HitEntry Hits[FIELD_Nums];
    uint32_t HitMask = 0; // bit f: Hits[f] was written since the last clear
    int32_t ModeValue = MODE_PLAIN;
    char ExprText[MaxText + 1] = {};
    VarStack Stack;
    std::vector<std::unique_ptr<Prepared>> Entries;
    int32_t CurrentLine = 0;

    std::vector<Node> Nodes;
    std::vector<int32_t> Children;
    std::vector<std::unique_ptr<char[]>> Texts;
    std::vector<std::unique_ptr<TextFinder>> Finders;
    TextFinder PlainFinder;
    // No numeric display text can hold the plain text (it has a character
    // that numbers are never shown with), so numeric cells are not formatted.
    bool PlainSkipsNumbers = false;
    // The plain text could match across two of RecordTexts' joined fields.
    bool PlainHasSeparator = false;
    const TqdMsg* Record = nullptr;
    const FIELDFORMAT* Formats = nullptr;
    uint32_t FieldsShown = 0; // bit f: FieldPtr[f] holds field f's text
    const char* FieldPtr[FIELD_Nums] = {};
    char FieldBuf[FIELD_Nums][FIELDTEXT_MAX] = {};
    char Error[160] = {};
    char LastWalkError[MaxText + 1] = {};
    bool LastGaveUp = false;
    bool SpentFlag = false;
};
