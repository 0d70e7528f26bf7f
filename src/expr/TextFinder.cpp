/*
 * Finds a needle in a text, folding only the letters A to Z when case is ignored. Prepare folds
 * the needle and fills the skip table; Find then tests the last byte of each window and moves on
 * by that byte's entry. Case-sensitive searches use strstr and leave the table alone.
 */
#include "TextFinder.h"

#include "str.h"

#include <cctype>
#include <cstring>

namespace
{

struct FoldTable
{
    uint8_t Map[256];
    FoldTable()
    {
        for (int c = 0; c < 256; ++c)
            Map[c] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
};

const FoldTable FOLD;

inline uint8_t fold(char c)
{
    return FOLD.Map[static_cast<uint8_t>(c)];
}

} // namespace

void TextFinder::Prepare(const char* needle, bool matchCase)
{
    MatchCase = matchCase;
    Needle = needle ? needle : "";
    if (MatchCase) return;
    for (char& c : Needle)
        c = static_cast<char>(fold(c));
    const size_t n = Needle.size();
    const uint8_t top = n > 255 ? 255 : static_cast<uint8_t>(n);
    memset(Shift, top, sizeof(Shift));
    // The last byte is left out, as its distance of 0 would stall Find. For "error", e gets 4, r
    // ends at 2, o gets 1 and other bytes get 5.
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const size_t s = n - 1 - i;
        // A capped distance only makes the skip shorter, so no match is missed.
        const uint8_t v = s > 255 ? 255 : static_cast<uint8_t>(s);
        const uint8_t c = static_cast<uint8_t>(Needle[i]);
        Shift[c] = v;
        // Find looks up the unfolded text byte, so the capital needs the same entry.
        if (c >= 'a' && c <= 'z') Shift[c - ('a' - 'A')] = v;
    }
}

const char* TextFinder::Find(const char* text) const
{
    if (!text) return nullptr;
    if (MatchCase) return strstr(text, Needle.c_str());
    const size_t n = Needle.size();
    if (n == 0) return text;
    const size_t len = strlen(text);
    if (len < n) return nullptr;
    const char* needle = Needle.data();
    const uint8_t last = static_cast<uint8_t>(needle[n - 1]);
    size_t pos = 0;
    while (pos + n <= len)
    {
        const uint8_t c = static_cast<uint8_t>(text[pos + n - 1]);
        if (FOLD.Map[c] == last)
        {
            size_t i = 0;
            while (i + 1 < n && fold(text[pos + i]) == static_cast<uint8_t>(needle[i]))
                ++i;
            if (i + 1 >= n) return text + pos;
        }
        pos += Shift[c];
    }
    return nullptr;
}

const char* TextFinder::Find(const char* text, const char* needle, bool matchCase)
{
    if (!text || !needle) return nullptr;
    return matchCase ? strstr(text, needle) : Halvo::StrBase::stristr(text, needle);
}
