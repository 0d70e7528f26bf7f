// Taking the syntax tree from the runtime and preparing it once: literal
// values, field names and regular expressions are resolved here, so that
// matching a record never asks the runtime for anything.

#include "ScriptLogicalExpParser.h"

#include "LogicalExpTokens.h"
#include "MainParser.h"
#include "ScriptTracer.h"
#include "regexp.h"
#include "str.h"

#include <antlr3.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

// Turns the ANTLR tree into flat arrays and works out once what the walk will need. CopyTree must
// finish before Prepare starts, because Prepare looks at parents and siblings and holds references
// into Nodes, which must not grow any more. Prepare handles a node before its children: it settles
// the mode, compiles patterns and ties field names to their operators. Nodes hold plain pointers,
// while Texts, Entries and Finders own the objects, whose addresses stay the same when those
// vectors grow.
char* ScriptLogicalExpParser::OwnText(const char* text, size_t length)
{
    std::unique_ptr<char[]> copy(new char[length + 1]);
    memcpy(copy.get(), text, length);
    copy[length] = 0;
    Texts.push_back(std::move(copy));
    return Texts.back().get();
}

// Numbers the nodes parent first. The recursion can reallocate Nodes, so the reference n ends with
// its block and later writes go through index.
int ScriptLogicalExpParser::CopyTree(ANTLR3_BASE_TREE_struct* tree, int parent)
{
    const int index = static_cast<int>(Nodes.size());
    Nodes.emplace_back();
    {
        Node& n = Nodes[index];
        n.Type = tree->getType(tree);
        n.Line = static_cast<int32_t>(tree->getLine(tree));
        n.Parent = parent;
        n.Antlr = tree;
        pANTLR3_STRING text = tree->getText(tree);
        const char* chars = text && text->chars ? reinterpret_cast<const char*>(text->chars) : "";
        n.Text = OwnText(chars, strlen(chars));
    }
    const int count = static_cast<int>(tree->getChildCount(tree));
    const int first = static_cast<int>(Children.size());
    // Reserves the node's slots before the recursion adds more, which keeps siblings adjacent: a
    // root with two children, the first having two of its own, gives Children 1, 4, 2, 3.
    Children.resize(Children.size() + static_cast<size_t>(count));
    Nodes[index].FirstChild = first;
    Nodes[index].ChildCount = count;
    for (int i = 0; i < count; ++i)
    {
        auto* child = static_cast<pANTLR3_BASE_TREE>(tree->getChild(tree, static_cast<ANTLR3_UINT32>(i)));
        // Relies on the right side being evaluated before Children is indexed, as the recursion
        // may move the array. A missing child keeps its place as -1.
        Children[static_cast<size_t>(first + i)] = child ? CopyTree(child, index) : -1;
    }
    return index;
}

// The first request makes the entry and later ones share it. With two fields, a == 1 && b == 2
// takes four of the MaxPrepared entries: one per field and one per ==.
ScriptLogicalExpParser::Prepared* ScriptLogicalExpParser::EntryOf(Node& n)
{
    if (n.Entry) return n.Entry;
    if (static_cast<int>(Entries.size()) >= MaxPrepared) Fail("Allocation overflow");
    Entries.push_back(std::make_unique<Prepared>());
    n.Entry = Entries.back().get();
    return n.Entry;
}

// Strips the quotes in n.Text itself, which Prepare then uses as pattern or search text. The 0 or
// 1 given to SetString is the flag Compare reads from Int.
void ScriptLogicalExpParser::PrepareLiteral(Node& n)
{
    switch (n.Type)
    {
        case LE_STRINGS:
            n.Literal.SetString(MainParser::RemoveQuotes(n.Text, '"'), 0);
            break;
        case LE_COMA_STRINGS:
            n.Literal.SetString(MainParser::RemoveQuotes(n.Text, '\''), 1);
            break;
        case LE_NUMBER:
        {
            if (!MainParser::NumberLiteral(n.Text, n.Literal))
            {
                // A bad number does not fail the parse: Walk raises the error on reaching the
                // node, which a short-circuited && or || may prevent.
                n.NumberError = true;
                break;
            }
            // The text a number shows when compared with a string, made once.
            char buffer[64];
            if (n.Literal.Type == VAR_TYPE_DOUBLE)
                snprintf(buffer, sizeof(buffer), "%lf", n.Literal.Dbl);
            else
                snprintf(buffer, sizeof(buffer), "%" PRId64, n.Literal.Int);
            n.Literal.Str = OwnText(buffer, strlen(buffer));
            break;
        }
        default:
            break;
    }
}

bool ScriptLogicalExpParser::NeedsText(int node) const
{
    // A numeric field compared or computed with a number literal is never
    // shown as text, so its display string need not be formatted per record.
    const int parent = Nodes[node].Parent;
    // The text is kept unless the use is plainly numeric: a literal 5 beside the field drops it,
    // "5" keeps it because that comparison is made on texts.
    if (parent < 0 || Nodes[parent].ChildCount != 2) return true;
    const uint32_t op = Nodes[parent].Type;
    if (!LogicalExpIsComparison(op) && !LogicalExpIsArithmetic(op)) return true;
    const int first = Children[static_cast<size_t>(Nodes[parent].FirstChild)];
    const int other = first == node ? Children[static_cast<size_t>(Nodes[parent].FirstChild + 1)] : first;
    return other < 0 || Nodes[other].Type != LE_NUMBER;
}

void ScriptLogicalExpParser::Prepare(int node, int depth)
{
    if (Nodes[node].Line) CurrentLine = Nodes[node].Line;
    const uint32_t type = Nodes[node].Type;
    switch (type)
    {
        case LE_AND:
        case LE_OR:
            ++Tests;
            // MODE_AND_OR is final. With || above && in the tree, as in a && b || c, the || sets
            // MODE_OR first and the && below it turns that into MODE_AND_OR.
            if (ModeValue != MODE_AND_OR)
            {
                if (type == LE_AND)
                    ModeValue = ModeValue == MODE_OR ? MODE_AND_OR : MODE_AND;
                else
                    ModeValue = ModeValue == MODE_AND ? MODE_AND_OR : MODE_OR;
            }
            break;
        case LE_REGEXP:
        {
            ++Tests;
            const Node& n = Nodes[node];
            if (n.ChildCount != 2) Fail("Error arguments count");
            const int right = Children[static_cast<size_t>(n.FirstChild + 1)];
            const uint32_t rightType = right >= 0 ? Nodes[right].Type : 0;
            if (rightType != LE_STRINGS && rightType != LE_COMA_STRINGS)
                Fail("Regular expression must be string constant");
            PrepareLiteral(Nodes[right]);
            EntryOf(Nodes[node])->Regex = std::make_unique<CRegexpT<char>>(Nodes[right].Text, 0);
            break;
        }
        case LE_SUBST:
        {
            ++Tests;
            const Node& n = Nodes[node];
            const int right = n.ChildCount == 2 ? Children[static_cast<size_t>(n.FirstChild + 1)] : -1;
            if (right >= 0 && (Nodes[right].Type == LE_STRINGS || Nodes[right].Type == LE_COMA_STRINGS))
            {
                PrepareLiteral(Nodes[right]);
                Finders.push_back(std::make_unique<TextFinder>(Nodes[right].Text, MatchCaseFlag));
                Nodes[node].Finder = Finders.back().get();
            }
            break;
        }
        case LE_IDENT:
        {
            const int f = fieldFromKey(Nodes[node].Text);
            // Not a field: no entry is made, and WalkField pushes the name itself as a text.
            if (f < 0) break;
            Prepared* own = EntryOf(Nodes[node]);
            own->Field = f;
            own->FieldNode = -1;
            Nodes[node].FieldKind = fieldsParams[f].Kind;
            Nodes[node].NeedsText = NeedsText(node);
            // A field named at the root has no operator to mark.
            const int parent = Nodes[node].Parent;
            if (parent >= 0)
            {
                // Lets RecordHit find the field from the operator. With a field on both sides the
                // right one, visited later, stays.
                Prepared* up = EntryOf(Nodes[parent]);
                up->Field = f;
                up->FieldNode = node;
            }
            break;
        }
        case LE_STRINGS:
        case LE_COMA_STRINGS:
        case LE_NUMBER:
            // The literal to the right of a regular expression or a text search was already
            // prepared by its operator; a second pass would strip quotes again from the bare text.
            if (!Nodes[node].Literal.Type && !Nodes[node].NumberError) PrepareLiteral(Nodes[node]);
            break;
        default:
            if (LogicalExpIsComparison(type) || type == LE_WILDCMP) ++Tests;
            break;
    }
    const int first = Nodes[node].FirstChild;
    const int count = Nodes[node].ChildCount;
    for (int i = 0; i < count; ++i)
    {
        const int child = Children[static_cast<size_t>(first + i)];
        if (child < 0) continue;
        ScriptTracer::PrintTreeInfo(Nodes[child].Antlr, depth);
        Prepare(child, depth + 1);
    }
}
