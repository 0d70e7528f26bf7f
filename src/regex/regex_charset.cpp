/*
 * Parses one class element at the tokenizer's current token and returns the element that matches
 * it. Dots and class escapes map to stock elements picked by number. A '[' is tried first as a
 * POSIX name and then as a bracket class, whose members may call back into the same entry point
 * for embedded classes. A bracket class is gathered as ranges, bytes and embeds, widened when case
 * is ignored, and only then turned into its byte table.
 */
#include "regex_builder.h"

#include "regex_class.h"

#include <cctype>

// '.', the class escapes, bracket classes and POSIX names.

ElxInterface* CBuilderT<char>::BuildCharset(int& flags)
{
    // Right-to-left stock elements sit 8 above their forward twins: \w is 3 forward and 11 right
    // to left.
    const int rightleft = flags & kRightToLeft ? 8 : 0;
    if (!curr.control) return GetStockElx(0);
    switch (curr.ch)
    {
        case '.':
            MoveNext();
            return GetStockElx((flags & kDotAll ? 1 : 2) + rightleft);
        case 'w':
            MoveNext();
            return GetStockElx(3 + rightleft);
        case 'W':
            MoveNext();
            return GetStockElx(4 + rightleft);
        case 's':
            MoveNext();
            return GetStockElx(5 + rightleft);
        case 'S':
            MoveNext();
            return GetStockElx(6 + rightleft);
        case 'd':
            MoveNext();
            return GetStockElx(7 + rightleft);
        case 'D':
            MoveNext();
            return GetStockElx(8 + rightleft);
        case '[':
            break;
        default:
            return GetStockElx(0);
    }
    // Classes nest only through POSIX names, but bound them like groups.
    if (m_nNesting >= kMaxNesting)
    {
        m_bTooDeep = true;
        SkipToEnd();
        return GetStockElx(0);
    }
    ++m_nNesting;
    MoveNext(); // '['
    ElxInterface* result = nullptr;
    if (curr.Is(':'))
    {
        bool recognised = false;
        result = BuildPosix(flags, recognised);
        if (recognised)
        {
            --m_nNesting;
            return result;
        }
    }
    // Reached when there was no ':' or its name was not recognised; [:foo] is now read as the
    // bytes ':', 'f' and 'o'.
    result = BuildBracketClass(flags);
    --m_nNesting;
    return result;
}

// [:name:] at the current ':'. An unknown name puts the tokenizer back so
// that the bracket is read again as an ordinary class.
ElxInterface* CBuilderT<char>::BuildPosix(int& flags, bool& recognised)
{
    const TokenizerState saved = SaveState();
    std::string text;
    while (curr.ch != 0 && !curr.Is(']'))
    {
        // A byte above 127 becomes NUL, which ends the C string passed on, so a name holding one
        // loses its closing ':' and is not recognised.
        text += curr.ch > 127 ? '\0' : static_cast<char>(curr.ch);
        MoveNext();
    }
    Consume(']');
    CPosixElxT* posix = Make<CPosixElxT>(text.c_str(), flags & kRightToLeft ? 1 : 0);
    recognised = posix->m_posixfun != nullptr;
    if (!recognised) RestoreState(saved);
    return posix;
}

ElxInterface* CBuilderT<char>::BuildBracketClass(int& flags)
{
    int positive = 1;
    if (curr.Is('^'))
    {
        MoveNext();
        positive = 0;
    }
    CRangeElxT* range = Make<CRangeElxT>(flags & kRightToLeft ? 1 : 0, positive);
    while (!curr.IsEnd() && !curr.Is(']'))
    {
        // Escapes are taken before ranges, so in [\w-z] the '-' and the 'z' are added as single
        // bytes.
        const bool escape = curr.control && (curr.ch == 'w' || curr.ch == 'W' || curr.ch == 's' ||
                                             curr.ch == 'S' || curr.ch == 'd' || curr.ch == 'D');
        if (escape || (curr.Is('[') && next.Is(':')))
        {
            range->m_embeds.push_back(BuildCharset(flags));
            continue;
        }
        // A range needs a plain upper end: in [a-] the ']' after the '-' is a control token, so
        // 'a' and '-' go in as single bytes.
        if (next.Is('-') && !nex2.control)
        {
            range->m_ranges.push_back(static_cast<unsigned char>(curr.ch));
            range->m_ranges.push_back(static_cast<unsigned char>(nex2.ch));
            MoveNext();
            MoveNext();
            MoveNext();
            continue;
        }
        range->m_chars.push_back(static_cast<unsigned char>(curr.ch));
        MoveNext();
    }
    Consume(']');
    // Must come before Finish, which builds the table and applies the negation, so that [^a] with
    // case ignored rejects both 'a' and 'A'.
    if (flags & kIgnoreCase) WidenIgnoreCase(range);
    range->Finish();
    return range;
}

// Adds the other case of the letters a class holds, with bytes compared as
// unsigned values.
void CBuilderT<char>::WidenIgnoreCase(CRangeElxT* range) const
{
    // Copies, because the loops that walk them append to the originals.
    const std::vector<unsigned char> ranges = range->m_ranges;
    const std::vector<unsigned char> chars = range->m_chars;
    auto covered = [&](int low, int high)
    {
        for (size_t i = 0; i + 1 < range->m_ranges.size(); i += 2)
        {
            if (range->m_ranges[i] <= low && range->m_ranges[i + 1] >= high) return true;
        }
        return false;
    };
    auto addRange = [&](int low, int high)
    {
        if (!covered(low, high))
        {
            range->m_ranges.push_back(static_cast<unsigned char>(low));
            range->m_ranges.push_back(static_cast<unsigned char>(high));
        }
    };
    for (size_t i = 0; i + 1 < ranges.size(); i += 2)
    {
        const int low = ranges[i];
        const int high = ranges[i + 1];
        // The range is clipped to the letters before its case is changed: X-c gives x-z here and
        // A-C from the next test.
        if (low <= 'Z' && high >= 'A')
            addRange(tolower(low > 'A' ? low : 'A'), tolower(high < 'Z' ? high : 'Z'));
        if (low <= 'z' && high >= 'a')
            addRange(toupper(low > 'a' ? low : 'a'), toupper(high < 'z' ? high : 'z'));
    }
    auto contains = [&](int c)
    {
        for (size_t i = 0; i + 1 < range->m_ranges.size(); i += 2)
        {
            if (range->m_ranges[i] <= c && range->m_ranges[i + 1] >= c) return true;
        }
        for (unsigned char b : range->m_chars)
        {
            if (b == c) return true;
        }
        return false;
    };
    for (unsigned char c : chars)
    {
        int other = -1;
        if (isupper(c))
            other = tolower(c);
        else if (islower(c))
            other = toupper(c);
        if (other >= 0 && other <= 255 && !contains(other))
            range->m_chars.push_back(static_cast<unsigned char>(other));
    }
}
