// Splitting, merging and the refusal of over-long paths.
#include "spath.h"

#include <gtest/gtest.h>

#include <string>

using Halvo::SPath;

namespace
{
// Brackets keep an empty part, [], apart from one that is absent, (null).
std::string part(const char* p)
{
    return p ? std::string("[") + p + "]" : "(null)";
}
} // namespace

TEST(SPath, Parse)
{
    struct Case
    {
        const char* path;
        bool cutExt;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The extension starts at the first dot of the name, not the last, so x.tar.gz gives tar.gz;
    // cutExt also takes it off Name. Dots in the directory do not count, as /etc.d/file shows. A
    // file right under the root has an empty Dir, a path without a separator a null one.
    const Case cases[] = {
        {"/home/u/x.tar.gz", true, "[/home/u]", "[x]", "[tar.gz]"},
        {"/home/u/x.tar.gz", false, "[/home/u]", "[x.tar.gz]", "[tar.gz]"},
        {"readme", false, "(null)", "[readme]", "(null)"},
        {"/trace.tq", true, "[]", "[trace]", "[tq]"},
        {"dir/", false, "[dir]", "[]", "(null)"},
        {"a\\b/c.d", false, "[a]", "[b/c.d]", "[d]"}, // a backslash wins over a later slash
        {"/etc.d/file", false, "[/etc.d]", "[file]", "(null)"},
        {".hidden", true, "(null)", "[]", "[hidden]"},
    };
    for (const Case& c : cases)
    {
        SPath p(c.path);
        EXPECT_EQ(p.Parse(c.cutExt), 1) << c.path;
        EXPECT_EQ(part(p.Dir), c.dir) << c.path;
        EXPECT_EQ(part(p.Name), c.name) << c.path;
        EXPECT_EQ(part(p.Ext), c.ext) << c.path;
        EXPECT_STREQ(p.Str, c.path); // the path itself stays whole
    }
}

TEST(SPath, ConstructionLeavesPartsUnsplit)
{
    SPath p("/a/b.c");
    // A constructed path is valid, but its parts stay null until Parse or Merge runs.
    EXPECT_TRUE(p.Valid());
    EXPECT_EQ(p.Dir, nullptr);
    EXPECT_EQ(p.Name, nullptr);
    EXPECT_EQ(p.Ext, nullptr);
}

TEST(SPath, ParseOfEmptyPathFails)
{
    // Parse returns 0 when there is nothing to split, and Name stays null.
    SPath p("");
    EXPECT_EQ(p.Parse(false), 0);
    EXPECT_EQ(p.Name, nullptr);
    SPath q;
    EXPECT_EQ(q.Parse(true), 0);
}

TEST(SPath, Merge)
{
    struct Case
    {
        const char* dir;
        const char* name;
        const char* ext;
        const char* path;
        const char* parsedName;
    };
    // A slash is added only if a non-empty dir lacks one. A null ext adds nothing, while an empty
    // one still adds the dot, giving /tmp/a. for the last case. Merge also splits the result, with
    // the extension left in Name.
    const Case cases[] = {
        {"/tmp/", "a", "ini", "/tmp/a.ini", "a.ini"}, {"/tmp", "a", "ini", "/tmp/a.ini", "a.ini"},
        {"", "a", "ini", "a.ini", "a.ini"},           {nullptr, "a", "ini", "a.ini", "a.ini"},
        {"/tmp", "a", nullptr, "/tmp/a", "a"},        {"/tmp", "a", "", "/tmp/a.", "a."},
    };
    for (const Case& c : cases)
    {
        SPath p;
        EXPECT_EQ(p.Merge(c.dir, c.name, c.ext), 1) << c.path;
        EXPECT_STREQ(p.Str, c.path);
        EXPECT_EQ(p.Len, strlen(c.path));
        EXPECT_STREQ(p.Name, c.parsedName);
        EXPECT_TRUE(p.Valid());
    }
}

TEST(SPath, OverlongPathIsRefusedNotCut)
{
    const std::string fits(Halvo::SPATH_MAXLEN, 'f');
    const std::string tooLong(Halvo::SPATH_MAXLEN + 1, 'l');

    SPath exact(fits.c_str());
    EXPECT_TRUE(exact.Valid());
    EXPECT_EQ(exact.Len, Halvo::SPATH_MAXLEN);

    // One byte over the limit leaves an empty string and not a shortened path, which could name
    // another file.
    SPath refused(tooLong.c_str());
    EXPECT_FALSE(refused.Valid());
    EXPECT_STREQ(refused.Str, "");
    EXPECT_EQ(refused.Parse(false), 0);

    // Merge: the slash and the extension count too.
    SPath merged;
    const std::string dir(Halvo::SPATH_MAXLEN - 5, 'd');
    EXPECT_EQ(merged.Merge(dir.c_str(), "a", "ini"), 0); // dir + "/a.ini" is one byte too many
    EXPECT_FALSE(merged.Valid());
    EXPECT_STREQ(merged.Str, "");
    EXPECT_EQ(merged.Name, nullptr);
    // The slash already there is not doubled: limit - 5, plus 1 for it and 4 for a.in, fills the
    // limit exactly.
    EXPECT_EQ(merged.Merge((dir + "/").c_str(), "a", "in"), 1);
    EXPECT_TRUE(merged.Valid());
    EXPECT_EQ(merged.Len, Halvo::SPATH_MAXLEN);

    // A later Set of a fitting path makes the object usable again.
    EXPECT_TRUE(refused.Set("/ok"));
    EXPECT_TRUE(refused.Valid());
    EXPECT_STREQ(refused.Str, "/ok");
}
