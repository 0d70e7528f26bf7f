#pragma once
// Character classes and case folding of plain ASCII for the text
// conversions. Unlike <cctype> they do not depend on the C locale, and a
// byte above 127 is never a digit, space or letter.

namespace Halvo::ascii
{

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Space, tab, line feed, vertical tab, form feed and carriage return.
inline bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline char foldLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace Halvo::ascii
