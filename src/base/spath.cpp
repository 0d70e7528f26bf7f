// Splitting and merging of paths. The split works on a copy in Work so that
// the separators replaced by 0 never touch the path itself.
#include "spath.h"

#include <cstring>

namespace Halvo
{

SPath::SPath() : StrBase(Buffer, SPATH_MAXLEN) {}

SPath::SPath(const char* text) : StrBase(Buffer, SPATH_MAXLEN)
{
    Set(text);
}

void SPath::ClearParts()
{
    Dir = nullptr;
    Name = nullptr;
    Ext = nullptr;
}

void SPath::Refuse()
{
    Copy("");
    Fits = false;
}

bool SPath::Set(const char* text)
{
    ClearParts();
    Fits = true;
    if (text && strlen(text) > SPATH_MAXLEN)
    {
        Refuse();
        return false;
    }
    Copy(text);
    return true;
}

int SPath::Parse(bool cutExt)
{
    ClearParts();
    Len = static_cast<uint32_t>(strnlen(Str, MaxLen));
    Str[Len] = 0;
    if (Len == 0) return 0;
    memcpy(Work, Str, static_cast<size_t>(Len) + 1);

    // A backslash separates even when a slash follows it.
    char* separator = strrchr(Work, '\\');
    if (!separator) separator = strrchr(Work, '/');
    if (separator)
    {
        *separator = 0;
        Dir = Work;
        Name = separator + 1;
    }
    else
    {
        Name = Work;
    }

    char* dot = strchr(Name, '.');
    if (dot)
    {
        Ext = dot + 1;
        if (cutExt) *dot = 0;
    }
    return 1;
}

int SPath::Merge(const char* dir, const char* name, const char* ext)
{
    ClearParts();
    Fits = true;
    const bool hasDir = dir && *dir;
    const size_t dirLen = hasDir ? strlen(dir) : 0;
    const bool addSlash = hasDir && dir[dirLen - 1] != '/';
    const size_t total =
        dirLen + (addSlash ? 1 : 0) + (name ? strlen(name) : 0) + (ext ? strlen(ext) + 1 : 0);
    if (total > SPATH_MAXLEN)
    {
        Refuse();
        return 0;
    }

    Copy(hasDir ? dir : "");
    if (addSlash) *this += '/';
    Add(name);
    if (ext)
    {
        *this += '.';
        Add(ext);
    }
    return Parse(false);
}

} // namespace Halvo
