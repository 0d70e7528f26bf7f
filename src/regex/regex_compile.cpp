/*
 * Turns pattern tokens into a tree of match elements by recursive descent. An alternative holds
 * lists, a list holds repeats, and a repeat wraps one simple element: a literal run, group, class,
 * anchor or back reference. Flags are passed down by reference from the alternative, so a change
 * made while building one item reaches the items and branches after it. General greedy repeats and
 * named back references are also recorded in lists on the builder.
 */
#include "regex_builder.h"

#include "regex_repeat.h"
#include "regex_structure.h"

#include <climits>
#include <cstring>

// Alternation, sequence, quantifiers, literal runs, anchors and back
// references. Every step consumes at least one token unless it returns at the
// end of the pattern or at a '|' or ')' that its caller handles.

ElxInterface* CBuilderT<char>::BuildAlternative(int vaflags)
{
    if (curr.IsEnd()) return GetStockElx(0);
    // A copy, so changes made inside this alternation do not reach the caller's flags.
    int flags = vaflags; // shared by every branch of this alternation
    ElxInterface* branch = BuildList(flags);
    if (!curr.Is('|')) return branch;
    CAlternativeElxT* alternative = Make<CAlternativeElxT>();
    alternative->m_elxlist.push_back(branch);
    while (curr.Is('|'))
    {
        MoveNext();
        alternative->m_elxlist.push_back(BuildList(flags));
    }
    return alternative;
}

// An empty branch, such as the one after the '|' in a|, gives stock element 0, and a single item
// is returned without a list around it.
ElxInterface* CBuilderT<char>::BuildList(int& flags)
{
    if (curr.IsEnd() || curr.Is('|') || curr.Is(')')) return GetStockElx(0);
    std::vector<ElxInterface*> items;
    while (!curr.IsEnd() && !curr.Is('|') && !curr.Is(')'))
        items.push_back(BuildRepeat(flags));
    if (items.size() == 1) return items.front();
    CListElxT* list = Make<CListElxT>(flags & kRightToLeft ? 1 : 0);
    list->m_elxlist = std::move(items);
    return list;
}

std::string CBuilderT<char>::CollectUntil(int control)
{
    std::string text;
    while (!curr.IsEnd() && !curr.Is(control))
    {
        text += static_cast<char>(curr.ch);
        MoveNext();
    }
    return text;
}

namespace
{
enum RepeatKind
{
    kFixed,
    kGreedy,
    kReluctant,
    kPossessive
};
} // namespace

// An operand that reports a byte table, such as [a-f], gets the byte repeat. Other operands are
// wrapped according to kind, and of these only the greedy wrapper goes into m_greedylist.
ElxInterface* CBuilderT<char>::MakeRepeat(ElxInterface* operand, int nmin, int nmax, int kind)
{
    unsigned char table[256];
    int rightleft = 0;
    if (operand->GetByteTable(table, rightleft))
    {
        // Indexed by RepeatKind, so the order here must follow that enum.
        static const CByteRepeatElxT::Kind kKinds[] = {CByteRepeatElxT::Fixed, CByteRepeatElxT::Greedy,
                                                       CByteRepeatElxT::Reluctant,
                                                       CByteRepeatElxT::Possessive};
        return Make<CByteRepeatElxT>(table, rightleft, nmin, nmax, kKinds[kind]);
    }
    switch (kind)
    {
        case kFixed:
            return Make<CRepeatElxT>(operand, nmin);
        case kReluctant:
            return Make<CReluctantElxT>(operand, nmin, nmax);
        case kPossessive:
            return Make<CPossessiveElxT>(operand, nmin, nmax);
        default:
        {
            CGreedyElxT* greedy = Make<CGreedyElxT>(operand, nmin, nmax);
            m_greedylist.push_back(greedy);
            return greedy;
        }
    }
}

// Reduces an optional quantifier to a minimum and a maximum count, then picks the repeat kind from
// a '?' or '+' that follows it.
ElxInterface* CBuilderT<char>::BuildRepeat(int& flags)
{
    ElxInterface* operand = BuildSimple(flags);
    if (!curr.control) return operand;
    int nmin = 0;
    int nmax = 0;
    switch (curr.ch)
    {
        case '*':
            nmax = INT_MAX;
            MoveNext();
            break;
        case '+':
            nmin = 1;
            nmax = INT_MAX;
            MoveNext();
            break;
        case '?':
            nmax = 1;
            MoveNext();
            break;
        case '{':
        {
            MoveNext();
            std::string text = CollectUntil('}');
            Consume('}');
            std::vector<char> buffer(text.begin(), text.end());
            buffer.push_back(0);
            char* s = buffer.data();
            unsigned int value = 0;
            // {3} gives 3 and 3, {2,} gives 2 and INT_MAX, and {5,2} has its maximum raised to 5,
            // which makes it a fixed repeat.
            if (ReadDec(s, value))
            {
                nmin = static_cast<int>(value);
                nmax = nmin;
                if (*s == ',')
                {
                    ++s;
                    unsigned int upper = 0;
                    nmax = ReadDec(s, upper) ? static_cast<int>(upper) : INT_MAX;
                    if (nmax < nmin) nmax = nmin;
                }
            }
            break;
        }
        default:
            return operand;
    }
    // A maximum of 0, as in a{0}, drops the operand, though its tokens have already been consumed.
    if (nmax == 0) return GetStockElx(0);
    if (nmax == nmin)
    {
        // The suffix on a fixed count is dropped; left in place, it would be taken as a literal by
        // the next BuildSimple.
        if (curr.Is('?') || curr.Is('+')) MoveNext();
        return MakeRepeat(operand, nmin, nmax, kFixed);
    }
    if (curr.Is('?'))
    {
        MoveNext();
        return MakeRepeat(operand, nmin, nmax, kReluctant);
    }
    if (curr.Is('+'))
    {
        MoveNext();
        return MakeRepeat(operand, nmin, nmax, kPossessive);
    }
    return MakeRepeat(operand, nmin, nmax, kGreedy);
}

// Gathers plain characters into one literal run, or hands a control token to its builder. A run
// that has begun stops before the next control token, which is left for the caller or the next
// call.
ElxInterface* CBuilderT<char>::BuildSimple(int& flags)
{
    std::string run;
    while (!curr.IsEnd())
    {
        if (!curr.control)
        {
            // A quantifier binds to one character, so abc* ends the run as ab, and the next call
            // returns c alone for the '*' to apply to.
            if (next.Is('{') || next.Is('?') || next.Is('*') || next.Is('+'))
            {
                if (run.empty())
                {
                    run += static_cast<char>(curr.ch);
                    MoveNext();
                }
                break;
            }
            run += static_cast<char>(curr.ch);
            MoveNext();
            continue;
        }
        if (curr.ch == ')' || curr.ch == '|' || !run.empty()) break;
        switch (curr.ch)
        {
            case '(':
                return BuildRecursive(flags);
            case '[':
            case '.':
            case 'w':
            case 'W':
            case 's':
            case 'S':
            case 'd':
            case 'D':
                return BuildCharset(flags);
            case '^':
            case '$':
            case 'A':
            case 'Z':
            case 'z':
            case 'b':
            case 'B':
            case 'G':
                return BuildBoundary(flags);
            case '\\':
            case 'k':
            case 'g':
                return BuildBackref(flags);
            default:
                // A quantifier or brace with nothing before it stands for itself.
                run += static_cast<char>(curr.ch);
                MoveNext();
                // Leaves only the switch, so plain characters that follow join the run: the
                // pattern +ab becomes one literal.
                break;
        }
    }
    if (run.empty()) return GetStockElx(0);
    return Make<CStringElxT>(run, flags & kRightToLeft ? 1 : 0, flags & kIgnoreCase ? 1 : 0, m_upper);
}

// \b and \B share one boundary kind and differ only in the last argument, 1 or 0. Without the
// multi-line flag '$' builds the same element as \z, while \Z has a kind of its own.
ElxInterface* CBuilderT<char>::BuildBoundary(int& flags)
{
    const int c = curr.ch;
    MoveNext();
    switch (c)
    {
        case '^':
            return Make<CBoundaryElxT>(flags & kMultiLine ? CBoundaryElxT::BOUNDARY_LINE_BEGIN
                                                          : CBoundaryElxT::BOUNDARY_FILE_BEGIN,
                                       1);
        case '$':
            return Make<CBoundaryElxT>(
                flags & kMultiLine ? CBoundaryElxT::BOUNDARY_LINE_END : CBoundaryElxT::BOUNDARY_FILE_END, 1);
        case 'A':
            return Make<CBoundaryElxT>(CBoundaryElxT::BOUNDARY_FILE_BEGIN, 1);
        case 'z':
            return Make<CBoundaryElxT>(CBoundaryElxT::BOUNDARY_FILE_END, 1);
        case 'Z':
            return Make<CBoundaryElxT>(CBoundaryElxT::BOUNDARY_FILE_END_N, 1);
        case 'b':
            return Make<CBoundaryElxT>(CBoundaryElxT::BOUNDARY_WORD_EDGE, 1);
        case 'B':
            return Make<CBoundaryElxT>(CBoundaryElxT::BOUNDARY_WORD_EDGE, 0);
        case 'G':
            if (flags & kGlobal) return Make<CGlobalElxT>();
            return GetStockElx(0);
        default:
            return GetStockElx(0);
    }
}

// Compares the raw character, control or not, and steps over the closing one; an unclosed name
// runs to the end of the pattern.
std::string CBuilderT<char>::ReadName(int close)
{
    std::string name;
    while (curr.ch != 0 && curr.ch != close)
    {
        name += static_cast<char>(curr.ch);
        MoveNext();
    }
    if (curr.ch == close && curr.ch != 0) MoveNext();
    return name;
}

// A name that reads as a decimal number (judged with every byte above 127
// ending the text) names a group by its number.
bool CBuilderT<char>::ReadNumericName(const std::string& name, int& number)
{
    std::vector<char> copy(name.begin(), name.end());
    copy.push_back(0);
    for (char& c : copy)
    {
        if (static_cast<unsigned char>(c) > 127) c = 0;
    }
    char* s = copy.data();
    unsigned int value = 0;
    // Nothing may follow the number: 12 names group 12, but 1a leaves the 'a' unread and stays a
    // name.
    if (!ReadDec(s, value) || *s != 0) return false;
    number = static_cast<int>(value);
    return true;
}

ElxInterface* CBuilderT<char>::BuildBackref(int& flags)
{
    m_bCapturesMatter = true;
    MoveNext();
    const int rightleft = flags & kRightToLeft ? 1 : 0;
    const int ignorecase = flags & kIgnoreCase ? 1 : 0;
    if (!curr.control && (curr.ch == '<' || curr.ch == '\''))
    {
        const int close = curr.ch == '<' ? '>' : '\'';
        MoveNext();
        const std::string name = ReadName(close);
        int number = 0;
        if (ReadNumericName(name, number)) return Make<CBackrefElxT>(number, rightleft, ignorecase, m_upper);
        // Group -1 has no capture entry, so the reference fails to match for as long as it keeps
        // that number.
        CBackrefElxT* backref = Make<CBackrefElxT>(-1, rightleft, ignorecase, m_upper);
        backref->m_szNamed = name;
        m_namedbackreflist.push_back(backref);
        return backref;
    }
    int number = 0;
    // At most three digits are taken: 1234 refers to group 123 and leaves the 4 for the next
    // element.
    for (int digits = 0; digits < 3 && !curr.control && curr.ch >= '0' && curr.ch <= '9'; ++digits)
    {
        number = number * 10 + (curr.ch - '0');
        MoveNext();
    }
    return Make<CBackrefElxT>(number, rightleft, ignorecase, m_upper);
}
