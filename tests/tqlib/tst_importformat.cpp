// Import formats: the predefined format, the import-format file read and
// written (numbers repaired, bad lines dropped, text kept whole), and the road
// from a format to a reader.

#include "ImportTestUtil.h"
#include "Log2Tqd.h"
#include "TqTestUtil.h"
#include "FileCsv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

// Import formats are tested here at three levels: lists loaded from and saved to a format file,
// the rules for names, brackets and order applied to lists in memory, and readers built from a
// format and run over a few lines of text. Most lists start with the predefined SysLog at index 0,
// so the format under test often sits at index 1. Tests that load with repair and saving work in a
// temporary directory, on a copy where the input is a fixture, because such a load may rewrite the
// file it reads.
std::string dataFile(const std::string& name)
{
    return std::string(VANTREL_TEST_DATA) + "/import/" + name;
}

// A copy of a fixture in a temporary directory.
std::string copyOf(const TempDir& dir, const std::string& name)
{
    const std::string path = dir.File(name);
    writeText(path, readFile(dataFile(name)));
    return path;
}

// The single TEXT field has a capture group, which lets the format pass the bracket check as it
// is. With sub set, the visual argument is ignored and the number is 0, the mark of a
// sub-template.
ImportFormatData user(const char* name, int visual, bool sub = false)
{
    ImportFormatData f;
    f.Name = name;
    f.Extension = "x";
    f.Visual = sub ? 0 : visual;
    f.Fields = {{"TEXT", 0, "(.*)"}};
    return f;
}

// Gives each format as "Name=Visual", so that one comparison covers the length, the order and the
// numbers of a list, and a failure prints them all.
std::vector<std::string> names(const std::vector<ImportFormatData>& list)
{
    std::vector<std::string> out;
    for (const ImportFormatData& f : list)
        out.push_back(f.Name + "=" + std::to_string(f.Visual));
    return out;
}

} // namespace

TEST(ImportFormat, PredefinedSysLog)
{
    const std::vector<ImportFormatData>& p = ImportPredefinedFormats();
    ASSERT_EQ(p.size(), static_cast<size_t>(ImportPredefineCount));
    EXPECT_EQ(p[0].Name, "SysLog");
    EXPECT_EQ(p[0].Extension, "log");
    EXPECT_EQ(p[0].Mode, 1);
    EXPECT_EQ(p[0].Visual, 1);
    EXPECT_TRUE(p[0].Enabled);
    EXPECT_EQ(p[0].Delimiter, "");
    ASSERT_EQ(p[0].Fields.size(), 5u);
    EXPECT_EQ(p[0].Fields[2].Name, "LEVEL");
    // The lazy first part gives way until the group can be followed by a blank. In "kern.info " it
    // grows to "kern." and the group takes "info", so the level is captured without the facility.
    EXPECT_EQ(p[0].Fields[2].Expression, "[\\w\\.]+?(\\w+)\\s");
}

TEST(ImportFormat, NativeTypesForTheFileDialog)
{
    const std::vector<NonImportFiles>& n = ImportNonImportFormats();
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0].CreateExtString(), "*.tql");
    EXPECT_EQ(n[1].Type, -3);
    // A type with several extensions gives one string of masks separated by blanks.
    EXPECT_EQ(n[2].CreateExtString(), "*.tq *.tqtcp *.tqudp");
}

TEST(ImportFormat, SavedDefaultListIsGolden)
{
    TempDir dir;
    const std::string path = dir.File("TqFormats.ini");
    ASSERT_TRUE(SaveImportFile(path.c_str(), ImportPredefinedFormats()));
    // The whole text is compared, so any change in how formats are written, even in order or
    // quoting, shows here.
    expectImportGolden("import/TqFormats.ini", readFile(path));
}

TEST(ImportFormat, MissingFileGivesSysLogAndWritesNothing)
{
    TempDir dir;
    const std::string path = dir.File("TqFormats.ini");
    // The stale entry proves that loading replaces the caller's list instead of adding to it.
    std::vector<ImportFormatData> list = {user("stale", 5)};
    // A missing file is no error: the call succeeds with the predefined list. Saving of repairs is
    // allowed by the last argument, and still no file may appear.
    EXPECT_TRUE(LoadImportFile(path.c_str(), list, false, true));
    EXPECT_EQ(names(list), (std::vector<std::string>{"SysLog=1"}));
    EXPECT_FALSE(Halvo::FILEB::Exist_(path.c_str()));
}

TEST(ImportFormat, VisualRepairCases)
{
    struct Case
    {
        const char* Input;
        // Tells whether the load has to write its repairs back. Where it is false, the file must
        // stay byte for byte as the fixture.
        bool Rewritten;
        std::vector<std::string> Names;
    };
    const Case cases[] = {
        {"visual-predef-missing", true, {"SysLog=1", "Apache=2"}},
        // sorted by name (upper case first), numbered after SysLog
        {"visual-duplicates", true, {"SysLog=1", "Mike=2", "Zulu=3", "alpha=4"}},
        // a section without name took a number: dropped, the rest renumbered
        {"visual-noname", true, {"SysLog=1", "Kept=2"}},
        // a sub-template keeps 0 and takes no number: nothing to repair
        {"visual-subtemplate", false, {"SysLog=1", "Java=2", "Java #1=0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Input);
        TempDir dir;
        const std::string input = std::string(c.Input) + ".in.ini";
        const std::string path = copyOf(dir, input);
        std::vector<ImportFormatData> list;
        ASSERT_TRUE(LoadImportFile(path.c_str(), list, false, true));
        EXPECT_EQ(names(list), c.Names);
        const std::string after = readFile(path);
        if (c.Rewritten)
            expectImportGolden(std::string("import/") + c.Input + ".out.ini", after);
        else
            EXPECT_EQ(after, readFile(dataFile(input)));
        // what was written reads back with the same numbers, unrepaired
        Halvo::IniFile again;
        again.Construct(path.c_str(), nullptr, nullptr, false);
        std::vector<ImportFormatData> reread;
        // The result is false when nothing had to be repaired. A repair that did not settle in one
        // pass would rewrite the user's file at every load.
        EXPECT_FALSE(ImportLoadFormats(again, reread, false));
        EXPECT_EQ(names(reread), c.Names);
    }
}

TEST(ImportFormat, WithoutSaveRepairedTheFileStays)
{
    TempDir dir;
    const std::string path = copyOf(dir, "visual-duplicates.in.ini");
    std::vector<ImportFormatData> list;
    // With the last argument false the numbers are repaired in memory only: the list has its new
    // number 2, and the file keeps its duplicates.
    ASSERT_TRUE(LoadImportFile(path.c_str(), list, false, false));
    EXPECT_EQ(list[1].Visual, 2);
    EXPECT_EQ(readFile(path), readFile(dataFile("visual-duplicates.in.ini")));
}

TEST(ImportFormat, SectionValues)
{
    TempDir dir;
    const std::string path = dir.File("f.ini");
    // The sections go from nearly empty to odd values. Format0 changes the predefined SysLog,
    // Format1 has quoted and unquoted expressions, and Format2 and Format3 have delimiters of no
    // characters and of two.
    writeText(
        path,
        "[Format0]\nExtension=\nEnabled=0\nVisual=1\n"
        "[Format1]\nName=\"Two masks\"\nExtension=csv,txt\nVisual=2\nMode=0\nDelimiter=\",\"\n"
        "NUM1=3,(\\d+)\nNUM2=7\nTEXT=1,\"a;b\" ; trailing comment\nFILE=2,unquoted;tail\n"
        "[Format2]\nName=\"Quotes\"\nVisual=3\nDelimiter=\"\"\nEnabled=0\nJavaException=1\nTEXT=0,\"(.*)\"\n"
        "[Format3]\nName=\"Long\"\nVisual=4\nDelimiter=\"ab\"\nTEXT=0,\"(.*)\"\n");
    std::vector<ImportFormatData> list;
    ASSERT_TRUE(LoadImportFile(path.c_str(), list, false, false));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Extension, "log"); // an empty mask keeps the default
    EXPECT_FALSE(list[0].Enabled);       // and a disabled SysLog stays disabled

    const ImportFormatData& a = list[1];
    EXPECT_EQ(a.Name, "Two masks");
    EXPECT_EQ(a.Extension, "csv,txt");
    EXPECT_EQ(a.Mode, 0);
    EXPECT_EQ(a.Delimiter, ",");
    // Format1 has no Enabled key, and a format without one counts as enabled.
    EXPECT_TRUE(a.Enabled);
    ASSERT_EQ(a.Fields.size(), 4u);
    // The number before the first comma is the position and the rest is the expression: "3,(\d+)"
    // gives 3 and "(\d+)". A line with no comma, such as NUM2=7, gives a position and an empty
    // expression.
    EXPECT_EQ(a.Fields[0].Position, 3);
    EXPECT_EQ(a.Fields[0].Expression, "(\\d+)");
    EXPECT_EQ(a.Fields[1].Position, 7);
    EXPECT_EQ(a.Fields[1].Expression, "");
    // ';' inside the expression is kept; the comment after the quotes is not
    EXPECT_EQ(a.Fields[2].Expression, "a;b");
    // Without quotes there is no closing mark after which a comment could begin, so ';' and what
    // follows belong to the expression.
    EXPECT_EQ(a.Fields[3].Expression, "unquoted;tail");

    // An empty delimiter is read as a blank.
    EXPECT_EQ(list[2].Delimiter, " ");
    EXPECT_FALSE(list[2].Enabled);
    EXPECT_TRUE(list[2].JavaException);
    // A delimiter is one character, so "ab" is cut to "a".
    EXPECT_EQ(list[3].Delimiter, "a");
}

TEST(ImportFormat, RoundTripKeepsEverything)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    list[0].Enabled = false;
    ImportFormatData f = user("Größe ✓", 2);
    f.Extension = "a*,b?";
    f.Mode = 0;
    f.Delimiter = "|";
    f.JavaException = true;
    f.Enabled = false;
    // The expressions hold ';' and '=', which have a meaning of their own in an ini file, and HOST
    // has no expression at all. All three must come back unchanged.
    f.Fields = {{"TEXT", 3, "x;y=(.*)"}, {"NUM1", 0, "(\\d+);"}, {"HOST", 24, ""}};
    list.push_back(f);
    // The numbers are 1, 2 and 0 for the sub-template, which is already a valid order. The load
    // below therefore has nothing to renumber.
    list.push_back(user("Größe ✓ #1", 0, true));
    TempDir dir;
    const std::string path = dir.File("TqFormats.ini");
    ASSERT_TRUE(SaveImportFile(path.c_str(), list));
    std::vector<ImportFormatData> back;
    ASSERT_TRUE(LoadImportFile(path.c_str(), back, false, true));
    ASSERT_EQ(back.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].Name, list[i].Name);
        EXPECT_EQ(back[i].Extension, list[i].Extension);
        EXPECT_EQ(back[i].Enabled, list[i].Enabled);
        EXPECT_EQ(back[i].Visual, list[i].Visual);
        EXPECT_EQ(back[i].Fields.size(), list[i].Fields.size());
        // The size check above does not stop the test, so the loop runs to the shorter list and
        // stays within both.
        for (size_t k = 0; k < std::min(back[i].Fields.size(), list[i].Fields.size()); ++k)
        {
            EXPECT_EQ(back[i].Fields[k].Name, list[i].Fields[k].Name);
            EXPECT_EQ(back[i].Fields[k].Position, list[i].Fields[k].Position);
            EXPECT_EQ(back[i].Fields[k].Expression, list[i].Fields[k].Expression);
        }
    }
    EXPECT_EQ(back[1].Mode, 0);
    EXPECT_EQ(back[1].Delimiter, "|");
    EXPECT_TRUE(back[1].JavaException);
}

TEST(ImportFormat, RemovedFormatsLeaveNoSection)
{
    TempDir dir;
    const std::string path = dir.File("TqFormats.ini");
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    for (const char* n : {"A", "B", "C"})
        list.push_back(user(n, static_cast<int>(list.size()) + 1));
    ASSERT_TRUE(SaveImportFile(path.c_str(), list));
    // SysLog and A remain, as sections 0 and 1. The second save must remove the sections that B
    // and C had left in the same file; otherwise the deleted formats would return at the next
    // load.
    list.resize(2);
    ASSERT_TRUE(SaveImportFile(path.c_str(), list));
    const std::string text = readFile(path);
    EXPECT_NE(text.find("[Format1]"), std::string::npos);
    EXPECT_EQ(text.find("[Format2]"), std::string::npos);
    EXPECT_EQ(text.find("[Format3]"), std::string::npos);
}

TEST(ImportFormat, ForeignFileTakesOnlyNamedSections)
{
    TempDir dir;
    const std::string path = copyOf(dir, "visual-subtemplate.in.ini");
    std::vector<ImportFormatData> list;
    // The third argument marks the file as foreign: SysLog is not put in front, and numbering
    // starts at 1. Java, which gets 2 when the same fixture is loaded as the user's own file, gets
    // 1 here.
    ASSERT_TRUE(LoadImportFile(path.c_str(), list, true, false));
    EXPECT_EQ(names(list), (std::vector<std::string>{"Java=1", "Java #1=0"}));
}

TEST(ImportFormat, BadInputLoadsWhatIsGood)
{
    std::vector<ImportFormatData> list;
    ASSERT_TRUE(LoadImportFile(dataFile("bad-input.ini").c_str(), list, false, false));
    ASSERT_EQ(list.size(), 2u);
    const ImportFormatData& f = list[1];
    // A bad mode falls back to 1 and does not cost the format its place in the list.
    EXPECT_EQ(f.Mode, 1); // 7 is out of range
    std::vector<std::string> fields;
    for (const ImportFormatField& x : f.Fields)
        fields.push_back(x.Name + "@" + std::to_string(x.Position));
    // a negative position is a hidden field: kept with its capture group
    EXPECT_EQ(fields, (std::vector<std::string>{"TIME@0", "HOST@-3", "LEVEL@0", "TQNAME@0", "TEXT@4"}));
}

TEST(ImportFormat, AtMost25Fields)
{
    TempDir dir;
    const std::string path = dir.File("many.ini");
    std::string text = "[Format1]\nName=\"Many\"\nVisual=2\n";
    // Each field takes its own index as position, so a kept field's position tells which line it
    // came from. The repeated NUM1 adds one line more than there are fields.
    for (int f = 0; f < FIELD_Nums; ++f)
        text += std::string(enumTable_FIELD[f].Key) + "=" + std::to_string(f) + ",\"(x)\"\n";
    text += "NUM1=30,\"(again)\"\n";
    writeText(path, text);
    std::vector<ImportFormatData> list;
    ASSERT_TRUE(LoadImportFile(path.c_str(), list, false, false));
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(list[1].Fields.size(), 25u);
    // Position 24 at the end shows that the first 25 lines were kept in file order and the later
    // ones dropped.
    EXPECT_EQ(list[1].Fields.back().Position, 24);
}

TEST(ImportFormat, NamesSortByUtf16Units)
{
    // U+00E9 < U+1F600 (a surrogate pair, D83D) < U+FF21 in UTF-16; the
    // bytes of UTF-8 would put U+FF21 before U+1F600
    const std::vector<std::string> sorted = {"Zeta", "alpha", "\xc3\xa9", "\xf0\x9f\x98\x80", "\xef\xbc\xa1"};
    // Each neighbouring pair is compared both ways, so a function that answers true too often
    // fails as well.
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
    {
        EXPECT_TRUE(PrefImportNameSortFunc(user(sorted[i].c_str(), 1), user(sorted[i + 1].c_str(), 1))) << i;
        EXPECT_FALSE(PrefImportNameSortFunc(user(sorted[i + 1].c_str(), 1), user(sorted[i].c_str(), 1))) << i;
    }
    // Equal names must give false: std::sort requires a strict order, and its behaviour is
    // undefined without one.
    EXPECT_FALSE(PrefImportNameSortFunc(user("same", 1), user("same", 1)));
}

TEST(ImportReader, ExtensionMasks)
{
    struct Case
    {
        const char* Masks;
        const char* Path;
        bool Match;
    };
    // Masks are separated by commas, blanks around them do not count, and an empty one is skipped.
    // Each has to fit the whole suffix after the last dot of the file name: "log" does not fit
    // "logs", "*.gz" fails because the suffix is just "gz", and a dot in a directory name gives no
    // suffix.
    const Case cases[] = {
        // letters fold over the whole suffix: LOG matches "log" and "*log"
        {"log", "/var/x.log", true}, {"log", "/var/x.LOG", true}, {"*log", "/var/x.LOG", true},
        {"l*", "x.LOG", true},       {"l*", "x.lOG", true},       {"csv, txt", "a.txt", true},
        {"LOG", "x.log", true},      {"log", "x.logs", false},    {"*.gz", "x.log.gz", false},
        {"csv,,txt", "a.csv", true}, {"t?t", "a.txt", true},      {"log", "/dir.log/file", false},
        {"", "a.log", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportExtensionMatches(c.Masks, c.Path), c.Match) << c.Masks << " " << c.Path;
}

TEST(ImportReader, FormatForFileInVisualOrder)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    list.push_back(user("Second", 3));
    list.push_back(user("First", 2));
    list[1].Extension = list[2].Extension = "log";
    list.push_back(user("Off", 4));
    list[3].Extension = "off";
    list[3].Enabled = false;
    list[0].Visual = 4;
    list[3].Visual = 1;
    // SysLog, Second and First all take "log" and have the numbers 4, 3 and 2, the reverse of
    // their places in the list. The lowest number wins, which is index 2; a search in list order
    // would give 0.
    EXPECT_EQ(ImportFindFormatForFile(list, "a.log"), 2);
    // Off has the lowest number of all and the right extension, but a disabled format is never
    // chosen.
    EXPECT_EQ(ImportFindFormatForFile(list, "a.off"), -1);
}

TEST(ImportReader, SubTemplatesInNumberOrder)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    list.push_back(user("J #2", 0, true));
    list.push_back(user("J", 2));
    list.push_back(user("J #1", 0, true));
    list.push_back(user("Jx #1", 0, true));
    std::vector<int> subs;
    // The result is 0 for a main format with sub-templates, 2 for a sub-template and -1 for a
    // format that is neither. The indexes come back by the number in the name, so "J #1" at index
    // 3 precedes "J #2" at index 1.
    EXPECT_EQ(ImportIsHasSubOrIsSub(list, 2, subs), 0);
    EXPECT_EQ(subs, (std::vector<int>{3, 1}));
    EXPECT_EQ(ImportIsHasSubOrIsSub(list, 1, subs), 2);
    EXPECT_EQ(ImportFindMainFromSub(list, 1), 2);
    // "Jx #1" belongs to a main format named "Jx", which the list does not have. Sharing the first
    // letter with "J" is not enough.
    EXPECT_EQ(ImportFindMainFromSub(list, 4), -1);
    EXPECT_EQ(ImportIsHasSubOrIsSub(list, 0, subs), -1);
}

TEST(ImportReader, MainAndSubTemplatesBecomeTemplates)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    ImportFormatData main = user("Java", 2);
    main.Fields = {{"TIME", 0, "(\\d+) "}, {"TEXT", 1, "(.*)"}};
    ImportFormatData sub1 = user("Java #1", 0, true);
    sub1.Fields = {{"FUNC", 0, "\\s+at (\\S+)"}, {"TEXT", 1, "(.*)"}};
    sub1.JavaException = true;
    ImportFormatData sub2 = user("Java #2", 0, true);
    sub2.Fields = {{"STR1", 0, "Caused by: (.*)"}};
    ImportFormatData off = user("Java #3", 0, true);
    off.Enabled = false;
    // The family is stored out of order on purpose: sub 2, main, the disabled sub 3, then sub 1.
    // Index 4, used below, is therefore "Java #1".
    list.insert(list.end(), {sub2, main, off, sub1});

    TempDir dir;
    const std::string path = dir.File("j.jlog");
    // Each line fits just one template: the first the main one, the second the sub-template for
    // FUNC, the third the one for STR1.
    writeText(path, "17 started\n    at Foo.bar(Foo.java:3)\nCaused by: boom\n");
    DocLoaderImportFormat columns;
    std::string error;
    // from a sub-template the whole family is used, main first
    std::unique_ptr<TqReader> reader(ImportCreateReader(list, 4, path.c_str(), columns, &error));
    ASSERT_TRUE(reader) << error;
    // The main format and two sub-templates make three; the disabled "Java #3" is left out.
    EXPECT_EQ(static_cast<Log2TqdMulti&>(*reader).TemplateCount(), 3);
    // columns: the main format's fields, then the new ones of the subs
    ASSERT_EQ(columns.Size, 4);
    EXPECT_EQ(columns.Fields[2], FIELD_FUNC);
    // FUNC has position 0 in its own sub-template, but the main format's two columns come first,
    // so it moves to 2.
    EXPECT_EQ(columns.Positions[2], 2);
    EXPECT_EQ(columns.Fields[3], FIELD_STR1);

    TqLoadStats stats;
    TablePtr table(loadWith(*reader, &stats));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RecordCount, 3);
    EXPECT_EQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).Level, 2);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(1)).SlotString(TQFLD_FUNC),
                 "Foo.bar(Foo.java:3)");
    // This line matched the template with JavaException set, which gives its record level -1. The
    // record matched by the main template has level 2.
    EXPECT_EQ(table->GetRecordByOriginalIndex(OriginalIndex(1)).Level, -1);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(2)).SlotString(TQFLD_STR1), "boom");
}

TEST(ImportReader, UnusableFormats)
{
    struct Case
    {
        ImportFormatData Format;
        const char* Error;
    };
    // user() already supplies a usable TEXT field, so the error has to come from the second field.
    ImportFormatData badName = user("Bad", 2);
    badName.Fields.push_back({"NOPE", 1, "(x)"});
    ImportFormatData blank = user("Blank", 2);
    blank.Fields = {{"TEXT", 0, "  "}};
    ImportFormatData brackets = user("Brackets", 2);
    brackets.Fields = {{"TEXT", 0, ")x(.*"}};
    // Formats with a delimiter report a bad field name in words of their own, unlike the template
    // formats above.
    ImportFormatData csvBadName = csvFormat({"TEXT", "NOPE"}, ",");
    ImportFormatData csvNoFields = csvFormat({}, ",");
    const Case cases[] = {
        {badName, "Import : Bad - Need select field - field: NOPE"},
        // the bracket check comes first: a blank expression has no bracket
        {blank, "Import : Blank - No left Bracket - field RegExp:   "},
        {brackets, "Import : Brackets - Bad bracket sequence - field RegExp: )x(.*"},
        {csvBadName, "Incorrect field name in ini-file: NOPE"},
        {csvNoFields, "Import : Csv - Must be at least one field"},
    };
    for (const Case& c : cases)
    {
        std::vector<ImportFormatData> list = ImportPredefinedFormats();
        list.push_back(c.Format);
        DocLoaderImportFormat columns;
        std::string error;
        // The path does not exist, and still each error speaks of the format: a bad format is
        // reported before the file plays a part.
        std::unique_ptr<TqReader> reader(ImportCreateReader(list, 1, "/nonexistent", columns, &error));
        EXPECT_FALSE(reader) << c.Format.Name;
        EXPECT_EQ(error, c.Error);
    }
}

TEST(ImportReader, ATemplateLongerThanALineIsKeptWhole)
{
    // 1200 optional letters before the group's end: a template cut at the
    // length of a line would lose its closing bracket and match nothing.
    ImportFormatData format = user("Long", 2);
    std::string optional;
    // The loop adds 1200 characters, and with "(a" and "c)" the TEXT expression is 1204 long. For
    // "abbc" two of the optional letters match and the other 598 stay empty.
    for (int i = 0; i < 600; ++i)
        optional += "b?";
    format.Fields = {{"NUM1", 0, "(\\d+) "}, {"TEXT", 1, "(a" + optional + "c)"}};
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    list.push_back(format);
    TempDir dir;
    const std::string path = dir.File("long.log");
    writeText(path, "7 abbc\n8 nope\n");
    DocLoaderImportFormat columns;
    std::string error;
    std::unique_ptr<TqReader> reader(ImportCreateReader(list, 1, path.c_str(), columns, &error));
    ASSERT_TRUE(reader) << error;
    TablePtr table(loadWith(*reader, nullptr));
    ASSERT_TRUE(table);
    // The line "8 nope" fits no template, yet it still becomes a record, so there are two. Only
    // the reader's Unmatched counter tells them apart.
    ASSERT_EQ(table->RecordCount, 2);
    EXPECT_EQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).Num1, 7u);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "abbc");
    EXPECT_EQ(static_cast<Log2TqdMulti&>(*reader).Unmatched, 1);
}

TEST(ImportReader, CsvFormatWithBlankExpressionsStillLoads)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    // Fields are cut out at the delimiter, so no capture group is needed here. The same lack of
    // brackets makes a template format unusable and makes ImportPureCheck refuse even a delimiter
    // format.
    list.push_back(csvFormat({"NUM1", "TEXT"}, ";"));
    TempDir dir;
    const std::string path = dir.File("a.csv");
    writeText(path, "5;five\n");
    DocLoaderImportFormat columns;
    std::string error;
    std::unique_ptr<TqReader> reader(ImportCreateReader(list, 1, path.c_str(), columns, &error));
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(columns.Size, 2);
    TqLoadStats stats;
    TablePtr table(loadWith(*reader, &stats));
    ASSERT_EQ(table->RecordCount, 1);
    EXPECT_EQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).Num1, 5u);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "five");
}

TEST(ImportRules, SubTemplateNamesAndBrackets)
{
    std::vector<ImportFormatData> list;
    // Names with a '#' are made as sub-templates with number 0, the others as main formats with
    // number 1.
    for (const char* n : {"A", "A #2", "A #1", "A #3", "AB#1", "A  #1", "Gone #1", "Z #x"})
        list.push_back(user(n, 1, strchr(n, '#') != nullptr));
    std::vector<int> subs;
    // by number; "AB#1" loses the B before the '#', "A  #1" keeps a blank
    EXPECT_EQ(ImportFindSubs(list, 0, subs), 4);
    // The character before the '#' is dropped whatever it is, so "AB#1" counts as a sub-template
    // of "A". Equal numbers keep list order: index 2 and index 4 both have number 1, followed by
    // "A #2" and "A #3". "A  #1" leaves "A " with a blank, which is not equal to "A", so index 5
    // is absent.
    EXPECT_EQ(subs, (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(ImportIsHasSubOrIsSub(list, 0, subs), 0);
    EXPECT_EQ(subs.size(), 4u);
    EXPECT_EQ(ImportIsHasSubOrIsSub(list, 1, subs), 2);
    // The indexes of the previous call are cleared, so a caller may reuse the vector.
    EXPECT_TRUE(subs.empty());
    EXPECT_EQ(ImportIsHasSubOrIsSub(list, 7, subs), 0); // no number reads as 0
    EXPECT_EQ(ImportFindMainFromSub(list, 4), 0);
    // This lookup trims the name and finds "A" for "A  #1", although ImportFindSubs does not list
    // index 5 under it. The two directions are not exact mirrors of each other.
    EXPECT_EQ(ImportFindMainFromSub(list, 5), 0); // trimmed
    EXPECT_EQ(ImportFindMainFromSub(list, 6), -1);
    EXPECT_EQ(ImportFindMainFromSub(list, 0), -1);
    // An index outside the list is accepted here and finds nothing.
    EXPECT_EQ(ImportFindSubs(list, -1, subs), 0);

    struct Case
    {
        const char* Expression;
        const char* Message;
    };
    // An empty message means the expression is accepted. The brackets need not balance: "(a))" and
    // "((a)" both pass, so this is no proof that the expression compiles. With neither bracket
    // present, the left one is reported.
    const Case cases[] = {
        {"(a))", ""},
        {"((a)", ""},
        {")a(", "Bad bracket sequence"},
        {"abc", "No left Bracket"},
        {"(abc", "No right Bracket"},
        {"", "No left Bracket"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportCheckRegText(c.Expression), c.Message) << c.Expression;
}

TEST(ImportRules, FitnessForReading)
{
    ImportFormatData none = user("N", 1);
    none.Fields.clear();
    ImportFormatData unset = user("U", 1);
    // The first field is good, so the check has to go on to the second to find the unset name.
    unset.Fields = {{"TEXT", 0, "(a)"}, {"<not set>", 1, "(b)"}};
    ImportFormatData csv = csvFormat({"TEXT"}, ",");
    csv.Fields[0].Expression = ",";
    struct Case
    {
        ImportFormatData Format;
        const char* Message;
        const char* Line;
    };
    const Case cases[] = {
        {none, "Must be at least one field", "Import : N - Must be at least one field"},
        {unset, "Need select field", "Import : U - Need select field - field: <not set>"},
        // a one-delimiter format fails on its first field: the delimiter has no bracket
        {csv, "No left Bracket", "Import : Csv - No left Bracket - field RegExp: ,"},
        {user("Good", 1), "", ""},
    };
    for (const Case& c : cases)
    {
        // The question marks make an output that was never written fail the comparison. A good
        // format must set both strings to empty, not just leave them alone.
        std::string message = "?";
        std::string line = "?";
        // An empty expected message stands for a format that passes, hence the negation.
        EXPECT_EQ(ImportPureCheck(c.Format, &message, &line), !*c.Message) << c.Format.Name;
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(line, c.Line);
    }
}

TEST(ImportRules, VisualOrderVisitsEveryFormatOnce)
{
    struct Case
    {
        std::vector<int> Visual;
        std::vector<int> Order;
    };
    // Places count from 1, and Order lists indexes in the order visited. In {3,3,3,0} the first
    // format takes place 3; the others fill places 1, 2 and 4 in list order, which gives
    // {1,2,0,3}. In {9,2,-1} only the middle format has a valid place, and its neighbours take 1
    // and 3.
    const Case cases[] = {
        {{2, 1, 3}, {1, 0, 2}},       {{1, 1, 2}, {0, 2, 1}}, // a duplicate waits for a free place
        {{0, 0, 1}, {2, 0, 1}},  // missing numbers fill the free places in list order
        {{9, 2, -1}, {0, 1, 2}}, // out of range
        {{3, 3, 3, 0}, {1, 2, 0, 3}},
    };
    for (const Case& c : cases)
    {
        std::vector<ImportFormatData> list;
        for (int v : c.Visual)
            list.push_back(user("F", v));
        EXPECT_EQ(ImportVisualOrder(list), c.Order);
    }
}

TEST(ImportFormat, QuotesAndHiddenFieldsSurviveSaveAndLoad)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    // The name, the delimiter and an expression all hold a double quote, the character that
    // encloses values in the file. The expression also has ';' after its last quote, where a
    // comment could be mistaken to begin.
    ImportFormatData f = user("say \"hi\"", 2);
    f.Delimiter = "\"";
    f.Fields = {{"LEVEL", -1, "(\\w+)\\s"}, {"TEXT", 0, "say \"(\\w+)\" ;x"}};
    list.push_back(f);
    ImportFormatData csv = csvFormat({"NUM1", "TEXT"}, "\"");
    csv.Fields[0].Position = -1;
    csv.Visual = 3;
    list.push_back(csv);
    TempDir dir;
    const std::string path = dir.File("TqFormats.ini");
    std::vector<ImportFormatData> once;
    std::vector<ImportFormatData> twice;
    ASSERT_TRUE(SaveImportFile(path.c_str(), list));
    ASSERT_TRUE(LoadImportFile(path.c_str(), once, false, false));
    ASSERT_TRUE(SaveImportFile(path.c_str(), once));
    // This is the text after one full trip through save and load. A second trip must reproduce it
    // exactly, or quoting would change a little more with every save.
    const std::string first = readFile(path);
    ASSERT_TRUE(LoadImportFile(path.c_str(), twice, false, false));
    ASSERT_TRUE(SaveImportFile(path.c_str(), twice));
    EXPECT_EQ(readFile(path), first);
    // A stable file alone could still hold wrong values, so the lists from both loads are also
    // compared with what was first saved.
    for (const std::vector<ImportFormatData>* back : {&once, &twice})
    {
        ASSERT_EQ(back->size(), 3u);
        const ImportFormatData& g = (*back)[1];
        EXPECT_EQ(g.Name, f.Name);
        EXPECT_EQ(g.Delimiter, "\"");
        ASSERT_EQ(g.Fields.size(), 2u);
        EXPECT_EQ(g.Fields[0].Position, -1);
        EXPECT_EQ(g.Fields[1].Expression, f.Fields[1].Expression);
        EXPECT_EQ((*back)[2].Delimiter, "\"");
        EXPECT_EQ((*back)[2].Fields[0].Position, -1);
    }
}

TEST(ImportReader, HiddenFieldKeepsItsGroup)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    ImportFormatData f = user("Hidden", 2);
    // The position -1 hides the TQNAME column, but its group still takes part in the match. It
    // consumes "WARN " and leaves "hello world" for TEXT; if it were dropped with the column, TEXT
    // would hold the whole line.
    f.Fields = {{"TQNAME", -1, "(\\w+)\\s"}, {"TEXT", 0, "(.*)"}};
    list.push_back(f);
    TempDir dir;
    const std::string path = dir.File("h.log");
    writeText(path, "WARN hello world\n");
    DocLoaderImportFormat columns;
    std::string error;
    std::unique_ptr<TqReader> reader(ImportCreateReader(list, 1, path.c_str(), columns, &error));
    ASSERT_TRUE(reader) << error;
    // The hidden field still counts as a column and carries its negative position along, and the
    // record's TQNAME slot is filled all the same.
    ASSERT_EQ(columns.Size, 2);
    EXPECT_EQ(columns.Positions[0], -1);
    TablePtr table(loadWith(*reader, nullptr));
    ASSERT_EQ(table->RecordCount, 1);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "hello world");
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TQNAME), "WARN");
}
