/*
 * Compiles the constructs that start with an opening parenthesis into matching elements.
 * BuildRecursive bounds the depth, BuildGroup picks the form from the tokens after the
 * parenthesis, and the builder chosen parses the body and consumes the closing one. Capturing
 * groups, recursions and named conditions are also entered in lists on the builder, because a
 * reference may precede its target. The flags travel by reference so that a bare flag group can
 * change them for what comes after it.
 */
#include "regex_builder.h"

#include "regex_structure.h"

// Parenthesised constructs: groups, look-around, independent groups,
// recursion, conditionals and inline flags.

ElxInterface* CBuilderT<char>::BuildRecursive(int& flags)
{
    // The compiler and the matcher both recurse per nesting level; beyond the
    // limit the rest of the pattern is dropped and the whole never matches.
    if (m_nNesting >= kMaxNesting)
    {
        m_bTooDeep = true;
        SkipToEnd();
        return GetStockElx(0);
    }
    // Raised only while the group is being built, so it measures depth and not the number of
    // groups: "()()" never goes above one level, "(())" reaches two.
    ++m_nNesting;
    ElxInterface* result = BuildGroup(flags);
    --m_nNesting;
    return result;
}

CListElxT* CBuilderT<char>::MakeGroup(int number, const std::string& name, int& flags)
{
    const int rightleft = flags & kRightToLeft ? 1 : 0;
    // Right to left the closing edge is met first and opens the entry.
    CBracketElxT* open = Make<CBracketElxT>(number, rightleft ? 1 : 0);
    CBracketElxT* close = Make<CBracketElxT>(number, rightleft ? 0 : 1);
    // The name goes on the left edge alone, whichever of the two roles that edge has.
    open->m_szNamed = name;
    ElxInterface* body = BuildAlternative(flags);
    Consume(')');
    CListElxT* group = Make<CListElxT>(rightleft);
    // The elements stay in pattern order for both directions. The list receives the direction, and
    // only the roles of the edges are swapped.
    group->m_elxlist = {open, body, close};
    return group;
}

ElxInterface* CBuilderT<char>::BuildGroup(int& flags)
{
    if (!next.Is('?'))
    {
        MoveNext();
        // The number is taken before the body is parsed, so groups count by their opening
        // parentheses: in "(a(b))" the outer group is 1 and the inner one 2.
        const int number = ++m_nMaxNumber;
        if (m_grouplist.size() < static_cast<size_t>(number) + 1)
            m_grouplist.resize(static_cast<size_t>(number) + 1, nullptr);
        CListElxT* group = MakeGroup(number, std::string(), flags);
        // Stored by index only after the body, since nested groups may have resized the vector in
        // the meantime.
        m_grouplist[static_cast<size_t>(number)] = group;
        return group;
    }
    MoveNext(); // '('
    MoveNext(); // '?'
    // A copy, because the MoveNext calls below replace curr while t.ch is still needed.
    const Token t = curr;
    if (!t.control && (t.ch == '=' || t.ch == '!'))
    {
        MoveNext();
        // A look-ahead reads forwards even inside a look-behind, so the direction flag is cleared
        // for its body.
        ElxInterface* body = BuildAlternative(flags & ~kRightToLeft);
        Consume(')');
        return Make<CAssertElxT>(body, t.ch == '=');
    }
    // Must come before the named group test below, which also starts with '<'; only the following
    // '=' or '!' tells them apart.
    if (!t.control && t.ch == '<' && !next.control && (next.ch == '=' || next.ch == '!'))
    {
        const int positive = next.ch == '=';
        MoveNext();
        MoveNext();
        // The body is matched leftwards from the current position, so its length need not be known
        // beforehand.
        ElxInterface* body = BuildAlternative(flags | kRightToLeft);
        Consume(')');
        return Make<CAssertElxT>(body, positive);
    }
    if (!t.control && t.ch == '>')
    {
        MoveNext();
        ElxInterface* body = BuildAlternative(flags);
        Consume(')');
        return Make<CIndependentElxT>(body);
    }
    if (!t.control && (t.ch == '<' || t.ch == '\''))
    {
        MoveNext();
        return BuildNamedGroup(flags, t.ch == '<' ? '>' : '\'');
    }
    if (!t.control && t.ch == 'P')
    {
        MoveNext();
        // After 'P' the current token is the opening delimiter: a quote is closed by a quote,
        // anything else by '>'.
        const int close = curr.ch == '\'' ? '\'' : '>';
        if (!curr.IsEnd()) MoveNext();
        return BuildNamedGroup(flags, close);
    }
    if (!t.control && t.ch == 'R') return BuildRecursion();
    if (!t.control && !t.IsEnd())
    {
        // Peeks at the raw pattern without moving the tokens, so that blanks may stand before the
        // digits, as in "(? 2)".
        const char* p = m_pattern.GetBuffer();
        int at = t.pos;
        while (at < m_pattern.GetSize() && IsPatternSpace(static_cast<unsigned char>(p[at])))
            ++at;
        if (at < m_pattern.GetSize() && p[at] >= '0' && p[at] <= '9') return BuildRecursionByNumber();
    }
    if (t.Is('(')) return BuildCondition(flags);
    return BuildInlineFlags(flags);
}

ElxInterface* CBuilderT<char>::BuildNamedGroup(int& flags, int close)
{
    ++m_nNextNamed;
    std::string name = ReadName(close);
    int number = -1;
    // A name that reads as a number, as in "(?<5>...)", becomes the group number and the name is
    // dropped. Otherwise -1 marks the number as pending and the name is kept.
    if (ReadNumericName(name, number))
        name.clear();
    else
        number = -1;
    CListElxT* group = MakeGroup(number, name, flags);
    m_namedlist.push_back(group);
    return group;
}

ElxInterface* CBuilderT<char>::BuildRecursion()
{
    m_bCapturesMatter = true;
    MoveNext(); // 'R'
    CDelegateElxT* recursion = nullptr;
    if (!curr.control && (curr.ch == '<' || curr.ch == '\''))
    {
        const int close = curr.ch == '<' ? '>' : '\'';
        MoveNext();
        const std::string name = ReadName(close);
        int number = 0;
        if (ReadNumericName(name, number))
        {
            recursion = Make<CDelegateElxT>(number);
        }
        else
        {
            recursion = Make<CDelegateElxT>(-3);
            recursion->m_szNamed = name;
        }
    }
    else
    {
        std::string text = CollectUntil(')');
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back(0);
        char* s = buffer.data();
        unsigned int value = 0;
        // Text without a readable number yields 0, so "(?R)" gets number 0 and "(?R2)" gets number
        // 2.
        recursion = Make<CDelegateElxT>(ReadDec(s, value) ? static_cast<int>(value) : 0);
    }
    Consume(')');
    // The target may be a group that is still being parsed or comes later, so only its number or
    // name is held here.
    m_recursivelist.push_back(recursion);
    return recursion;
}

ElxInterface* CBuilderT<char>::BuildRecursionByNumber()
{
    m_bCapturesMatter = true;
    std::string text = CollectUntil(')');
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    char* s = buffer.data();
    unsigned int value = 0;
    CDelegateElxT* recursion = Make<CDelegateElxT>(ReadDec(s, value) ? static_cast<int>(value) : 0);
    Consume(')');
    m_recursivelist.push_back(recursion);
    return recursion;
}

// (?(condition)yes|no): the condition is a group test, a look-around, or a
// text tested as a look-ahead (resolved against group names at the end).
ElxInterface* CBuilderT<char>::BuildCondition(int& flags)
{
    // A group test makes the outcome depend on earlier captures, so two ways that end at the same
    // place may no longer be equivalent.
    m_bCapturesMatter = true;
    CConditionElxT* condition = Make<CConditionElxT>();
    if (next.Is('?'))
    {
        // The inner construct has its own parentheses, which BuildRecursive consumes; the other
        // branch has to do that itself.
        condition->m_pelxask = BuildRecursive(flags);
    }
    else
    {
        MoveNext(); // inner '('
        // Whether the text is a number, a name or a pattern shows only once it has been read, so
        // it is parsed as a pattern while its bounds are remembered. In "(?(2)a|b)" the parsed "2"
        // is then dropped in favour of group number 2.
        const int from = curr.pos;
        ElxInterface* test = BuildAlternative(flags);
        const int to = curr.pos > from ? curr.pos : from;
        const std::string name(m_pattern.GetBuffer() + from, static_cast<size_t>(to - from));
        int number = 0;
        if (ReadNumericName(name, number))
        {
            condition->m_nnumber = number;
        }
        else
        {
            condition->m_pelxask = Make<CAssertElxT>(test, 1);
            condition->m_szNamed = name;
            m_namedconditionlist.push_back(condition);
        }
        Consume(')');
    }
    // A copy, so that flags changed inside the yes part do not reach the no part or what follows.
    int yesflags = flags;
    // BuildList leaves the first '|' to be tested here as the divider. Later bars belong to the no
    // part: "(?(1)a|b|c)" has a for yes and b|c for no.
    condition->m_pelxyes = BuildList(yesflags);
    if (curr.Is('|'))
    {
        MoveNext();
        condition->m_pelxno = BuildAlternative(flags);
    }
    Consume(')');
    return condition;
}

// (?flags), (?flags:...) and (?flags(...)...). Letters after '-' clear their
// flag; other characters are ignored.
ElxInterface* CBuilderT<char>::BuildInlineFlags(int& flags)
{
    // Letters change this copy. Only the bare form writes it back, so "(?i)" affects what follows
    // while "(?i:...)" affects its own body.
    int local = flags;
    bool clear = false;
    for (;;)
    {
        if (curr.IsEnd() || curr.Is(')'))
        {
            Consume(')');
            flags = local;
            return GetStockElx(0);
        }
        if (curr.ch == ':')
        {
            MoveNext();
            ElxInterface* body = BuildAlternative(local);
            Consume(')');
            return body;
        }
        // The parenthesis is not skipped, because it opens a group that is the first item of the
        // body.
        if (curr.Is('('))
        {
            ElxInterface* body = BuildAlternative(local);
            Consume(')');
            return body;
        }
        int bit = 0;
        switch (curr.ch)
        {
            case 'i':
            case 'I':
                bit = kIgnoreCase;
                break;
            case 'm':
            case 'M':
                bit = kMultiLine;
                break;
            case 's':
            case 'S':
                bit = kDotAll;
                break;
            case 'g':
            case 'G':
                bit = kGlobal;
                break;
            case '-':
                clear = true;
                break;
            default:
                break;
        }
        // Clearing stays on for the remaining letters: "(?i-sm)" sets ignore case, then clears
        // both other flags.
        if (bit) local = clear ? (local & ~bit) : (local | bit);
        MoveNext();
    }
}
