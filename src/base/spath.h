#pragma once
// A file path of bounded length, split on demand into directory, name and
// extension.

#include "str.h"

namespace Halvo
{

constexpr uint32_t SPATH_MAXLEN = 1099;

// The path lives in the StrBase part; Parse and Merge split a copy of it, so
// the path itself stays whole. A path that does not fit the capacity is
// refused: the object then holds the empty path and Valid() is false, so a
// later open fails instead of reaching a cut, wrong file.
class SPath : public StrBase
{
public:
    char* Dir = nullptr;  // directory part, null when the path has no separator
    char* Name = nullptr; // file name (without extension after Parse(true))
    char* Ext = nullptr;  // text after the first '.' of the name, or null

    SPath();
    explicit SPath(const char* text);
    SPath(const SPath&) = delete;
    SPath& operator=(const SPath&) = delete;

    // Replaces the path; false (and the empty path) when it does not fit.
    bool Set(const char* text);
    bool Valid() const { return Fits; }

    int Parse(bool cutExt);
    int Merge(const char* dir, const char* name, const char* ext);

private:
    bool Fits = true;
    char Buffer[SPATH_MAXLEN + 1];
    char Work[SPATH_MAXLEN + 1];

    void Refuse();
    void ClearParts();
};

} // namespace Halvo
