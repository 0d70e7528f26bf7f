#pragma once
// A substring search prepared once for one needle, case-sensitive or not.
// Case-insensitive search uses Horspool's skip table over folded bytes, so
// that long texts are not compared at every position.

#include <cstddef>
#include <cstdint>
#include <string>

class TextFinder
{
public:
    TextFinder() = default;
    TextFinder(const char* needle, bool matchCase) { Prepare(needle, matchCase); }
    void Prepare(const char* needle, bool matchCase);

    // The first place of the needle in text, or null. An empty needle is
    // found at the start.
    const char* Find(const char* text) const;
    size_t Length() const { return Needle.size(); }

    // A one-off search (the needle is not known in advance).
    static const char* Find(const char* text, const char* needle, bool matchCase);

private:
    std::string Needle; // folded when not matching case
    bool MatchCase = true;
    uint8_t Shift[256] = {};
};
