/*
 * Turns pattern text into tokens, each a byte value with a control flag that tells an operator
 * from a literal. MoveNext shifts the window and has ReadToken fill its far end; ReadToken drops
 * comments and, in extended mode, white space, and passes backslashes to ReadEscape. Class depth
 * and quoting run ahead of the current token, so going back in the pattern means restoring the
 * whole state, not just the read position.
 */
#include "regex_builder.h"

#include <cctype>

// The compiler looks at a window of four tokens. Tokenizer state (class
// depth, quoting) is updated when a token is read, two tokens ahead of the
// current one; "the token before" a token being read is therefore nex2's
// predecessor, which after the shift is 'next'.

namespace
{
// Keeps only the low 8 bits of the value: an escape for hex 141 becomes the byte hex 41.
CBuilderT<char>::Token MakeToken(int ch, int control, int pos, int len)
{
    CBuilderT<char>::Token token;
    token.ch = ch & 0xff;
    token.control = control;
    token.pos = pos;
    token.len = len;
    return token;
}

int HexValue(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

void CBuilderT<char>::MoveNext()
{
    prev = curr;
    curr = next;
    next = nex2;
    // Must come after the shift, since ReadToken inspects next and curr as the two tokens before
    // the new one.
    nex2 = ReadToken();
}

void CBuilderT<char>::Consume(int ch)
{
    if (curr.Is(ch)) MoveNext();
}

// Puts the read position at the end as well, so later MoveNext calls go on yielding end tokens;
// prev keeps its value.
void CBuilderT<char>::SkipToEnd()
{
    m_nNextPos = m_pattern.GetSize();
    m_bQuoted = 0;
    m_quote_fun = nullptr;
    const Token end = MakeToken(0, 1, m_pattern.GetSize(), 0);
    curr = next = nex2 = end;
}

CBuilderT<char>::TokenizerState CBuilderT<char>::SaveState() const
{
    return TokenizerState{prev, curr, next, nex2, m_nNextPos, m_nCharsetDepth, m_bQuoted, m_quote_fun};
}

void CBuilderT<char>::RestoreState(const TokenizerState& state)
{
    prev = state.prev;
    curr = state.curr;
    next = state.next;
    nex2 = state.nex2;
    m_nNextPos = state.nextPos;
    m_nCharsetDepth = state.charsetDepth;
    m_bQuoted = state.quoted;
    m_quote_fun = state.quoteFun;
}

// Stops at the first character that is no hex digit and reports the digits taken in used: "1fz"
// gives 31 with used 2. A used of 0 tells "no number" from the value 0.
int CBuilderT<char>::Hex2Int(const char* pcsz, int nLength, int& used)
{
    int value = 0;
    used = 0;
    while (used < nLength)
    {
        const int digit = HexValue(static_cast<unsigned char>(pcsz[used]));
        if (digit < 0) break;
        value = (value << 4) | digit;
        ++used;
    }
    return value;
}

// Reads at most three digits, so dec stays within 999, and skips pattern space on both sides.
// "1234" gives 123 and leaves str at the 4. Without a digit it returns 0 and changes neither str
// nor dec. The text must be zero-terminated.
int CBuilderT<char>::ReadDec(char*& str, unsigned int& dec)
{
    char* s = str;
    while (*s && IsPatternSpace(static_cast<unsigned char>(*s)))
        ++s;
    if (*s < '0' || *s > '9') return 0;
    dec = 0;
    for (int i = 0; i < 3 && *s >= '0' && *s <= '9'; ++i, ++s)
        dec = dec * 10 + static_cast<unsigned>(*s - '0');
    while (*s && IsPatternSpace(static_cast<unsigned char>(*s)))
        ++s;
    str = s;
    return 1;
}

// Reads the escape at pos; false when it is skipped (quoting switches, \G in
// a class), in which case reading goes on.
bool CBuilderT<char>::ReadEscape(int pos, Token& token)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_pattern.GetBuffer());
    const int n = m_pattern.GetSize();
    // A backslash that ends the pattern stands for itself.
    if (pos + 1 >= n)
    {
        m_nNextPos = pos + 1;
        token = MakeToken('\\', 0, pos, 1);
        return true;
    }
    const int d = p[pos + 1];
    m_nNextPos = pos + 2;
    if (d >= '0' && d <= '9')
    {
        // Hands out the backslash alone as a control token and leaves the digits to be read as
        // tokens of their own: \12 arrives as backslash, 1, 2.
        m_nNextPos = pos + 1;
        token = MakeToken('\\', 1, pos, 1);
        return true;
    }
    if (d > 'z' || d == 0)
    {
        token = MakeToken(d, 0, pos, 2);
        return true;
    }
    switch (d)
    {
        case 'A':
        case 'B':
        case 'D':
        case 'S':
        case 'W':
        case 'Z':
        case 'd':
        case 'g':
        case 'k':
        case 's':
        case 'w':
        case 'z':
            token = MakeToken(d, 1, pos, 2);
            return true;
        // ReadToken handles the \E that ends a quoted run, so one arriving here has nothing to
        // close and yields no token.
        case 'E':
            m_bQuoted = 0;
            m_quote_fun = nullptr;
            return false;
        case 'G':
            if (m_nCharsetDepth > 0) return false;
            token = MakeToken('G', 1, pos, 2);
            return true;
        case 'Q':
            m_bQuoted = 1;
            return false;
        // Quotes like \Q, and in addition ReadToken passes each quoted byte through the case
        // function until \E clears it.
        case 'L':
            m_bQuoted = 1;
            m_quote_fun = tolower;
            return false;
        case 'U':
            m_bQuoted = 1;
            m_quote_fun = toupper;
            return false;
        case 'a':
            token = MakeToken(7, 0, pos, 2);
            return true;
        case 'e':
            token = MakeToken(27, 0, pos, 2);
            return true;
        case 'f':
            token = MakeToken(12, 0, pos, 2);
            return true;
        case 'n':
            token = MakeToken(10, 0, pos, 2);
            return true;
        case 'r':
            token = MakeToken(13, 0, pos, 2);
            return true;
        case 't':
            token = MakeToken(9, 0, pos, 2);
            return true;
        case 'v':
            token = MakeToken(11, 0, pos, 2);
            return true;
        case 'b':
            // A word-edge control token outside a class, the backspace character inside one.
            token = m_nCharsetDepth == 0 ? MakeToken('b', 1, pos, 2) : MakeToken(8, 0, pos, 2);
            return true;
        case 'x':
        case 'u':
        {
            const char* text = m_pattern.GetBuffer();
            int used = 0;
            if (pos + 2 < n && p[pos + 2] == '{')
            {
                const int from = pos + 3;
                const int avail = n - from;
                const int value = Hex2Int(text + from, avail < 8 ? avail : 8, used);
                int end = from + used;
                // Whatever stands between the digits and the brace is skipped; without a closing
                // brace the rest of the pattern is swallowed. For \x{41} at 0, from is 3, used 2
                // and end moves from 5 to 6, the token's length.
                while (end < n && p[end] != '}')
                    ++end;
                if (end < n) ++end;
                m_nNextPos = end;
                token = MakeToken(value, 0, pos, end - pos);
                return true;
            }
            const int limit = d == 'x' ? 2 : 4;
            const int avail = n - (pos + 2);
            const int value = Hex2Int(text + pos + 2, avail < limit ? avail : limit, used);
            // With no hex digit after it, the letter itself is the literal.
            if (used == 0)
            {
                token = MakeToken(d, 0, pos, 2);
                return true;
            }
            m_nNextPos = pos + 2 + used;
            token = MakeToken(value, 0, pos, 2 + used);
            return true;
        }
        default:
            token = MakeToken(d, 0, pos, 2);
            return true;
    }
}

CBuilderT<char>::Token CBuilderT<char>::ReadToken()
{
    // Read as unsigned so that bytes from 128 up compare as large values and can go to the case
    // functions.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_pattern.GetBuffer());
    const int n = m_pattern.GetSize();
    const bool extended = (m_nFlags & kExtended) != 0;
    for (;;)
    {
        const int pos = m_nNextPos;
        // The end token is 0 with the control flag set; a zero byte inside the pattern comes out
        // with the flag clear, which keeps the two apart.
        if (pos >= n) return MakeToken(0, 1, n, 0);
        const int c = p[pos];
        // While quoted, operators, spaces and # are all literals; \E is the one sequence still
        // recognised.
        if (m_bQuoted)
        {
            if (c == '\\' && pos + 1 < n && p[pos + 1] == 'E')
            {
                m_bQuoted = 0;
                m_quote_fun = nullptr;
                m_nNextPos = pos + 2;
                continue;
            }
            m_nNextPos = pos + 1;
            return MakeToken(m_quote_fun ? m_quote_fun(c) : c, 0, pos, 1);
        }
        m_nNextPos = pos + 1;
        if (c > 125 || c == 0) return MakeToken(c, 0, pos, 1);
        const int depth = m_nCharsetDepth;
        switch (c)
        {
            case '\t':
            case '\n':
            case '\v':
            case '\f':
            case '\r':
            case ' ':
                // Depth is not consulted, so extended mode drops white space inside a class too.
                if (extended) continue;
                return MakeToken(c, 0, pos, 1);
            case '#':
                if (!extended) return MakeToken(c, 0, pos, 1);
                while (m_nNextPos < n && p[m_nNextPos] != '\n' && p[m_nNextPos] != '\r')
                    ++m_nNextPos;
                continue;
            case '$':
            case ')':
            case '*':
            case '+':
            case '.':
            case '?':
            case '{':
            case '|':
            case '}':
                return MakeToken(c, depth == 0, pos, 1);
            case '(':
                // A comment group yields no token; if it is not closed, it runs to the end of the
                // pattern.
                if (pos + 2 < n && p[pos + 1] == '?' && p[pos + 2] == '#')
                {
                    int end = pos + 3;
                    while (end < n && p[end] != ')')
                        ++end;
                    m_nNextPos = end < n ? end + 1 : n;
                    continue;
                }
                return MakeToken(c, depth == 0, pos, 1);
            case '-':
                // An operator just inside a class, where it can form a range.
                return MakeToken(c, depth > 0, pos, 1);
            case ':':
                return MakeToken(c, next.Is('['), pos, 1);
            case '[':
                // Inside a class a bracket is literal unless it opens a [: name. In [[:alpha:]]
                // the depth goes 1, 2, and the two closing brackets bring it back to 1 and 0.
                if (depth > 0 && !(pos + 1 < n && p[pos + 1] == ':')) return MakeToken(c, 0, pos, 1);
                ++m_nCharsetDepth;
                return MakeToken(c, 1, pos, 1);
            case ']':
                if (depth == 0) return MakeToken(c, 0, pos, 1);
                --m_nCharsetDepth;
                return MakeToken(c, 1, pos, 1);
            case '^':
                // Inside a class it is an operator just after the opening [ or [: and a literal
                // anywhere else.
                if (depth == 0 || next.Is('[') || (next.Is(':') && curr.Is('[')))
                    return MakeToken(c, 1, pos, 1);
                return MakeToken(c, 0, pos, 1);
            case '\\':
            {
                Token token;
                if (ReadEscape(pos, token)) return token;
                continue;
            }
            default:
                return MakeToken(c, 0, pos, 1);
        }
    }
}
