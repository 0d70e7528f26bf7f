// Text-log formats with sub-templates, the template a format builds, the
// columns a format gives (MoveFileds2Pref) and formats that cannot be used.

#include "LoaderFixture.h"

#include "ImportRules.h"

namespace
{
// Has five capture groups, the number expected in fields.Size, so a changed group needs both
// checks updated. The lazy part before the third group is not captured: for "host.7" it takes
// "host." and the group gets "7".
const char* const SYSLOG_TEMPLATE =
    "(\\w{3}[\\d\\W]+)\\s(\\(?\\w+\\)?)\\s[\\w\\.]+?(\\w+)\\s([^:]+):?\\s(.*)\\r?\\n?";
} // namespace

TEST_F(LoaderTest, SysLogTemplate)
{
    DocLoaderImportFormat fields;
    std::string expression;
    // Entry 0 is in the list without any AddFormat call; formats added by a test follow it, from
    // index 1.
    ASSERT_TRUE(DocLoader::BuildRegexpString(PrefGlobal::ImportModesList[0], fields, expression));
    EXPECT_EQ(expression, SYSLOG_TEMPLATE);
    EXPECT_EQ(fields.Size, 5);
}

TEST_F(LoaderTest, EachTemplateFillsItsOwnFields)
{
    // "#2" is added before its main and "#1" after it, so subs must be found by name and not by
    // their place in the list.
    AddFormat(logFormat("Java #2", {{"STR1", 0, "Caused by: (.*)"}}, 0));
    const int main = AddFormat(logFormat("Java", {{"NUM1", 0, "(\\d+) "}, {"TEXT", 2, "(.*)"}}));
    AddFormat(logFormat("Java #1", {{"FUNC", 0, "\\s+at (\\S+) "}, {"TEXT", 1, "(.*)"}}, 0));
    // Each line suits one template. "17 started" fits the main one; in the second line the 3 is
    // followed by ")" and not a space, so the main one fails and "#1" takes it; the third has
    // neither digits nor "at", which leaves "#2".
    writeText(File("j.log"), "17 started\n    at Foo.bar(Foo.java:3) deep\nCaused by: boom\n");
    auto loader = Load(File("j.log"), main);
    ASSERT_TRUE(loader->Table());
    const TqTable& t = *loader->Table();
    ASSERT_EQ(t.RecordCount, 3);
    EXPECT_EQ(t.GetRecordByOriginalIndex(OriginalIndex(0)).Num1, 17u);
    EXPECT_STREQ(t.GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "started");
    EXPECT_STREQ(t.GetRecordByOriginalIndex(OriginalIndex(1)).SlotString(TQFLD_FUNC), "Foo.bar(Foo.java:3)");
    EXPECT_STREQ(t.GetRecordByOriginalIndex(OriginalIndex(1)).SlotString(TQFLD_TEXT), "deep");
    EXPECT_STREQ(t.GetRecordByOriginalIndex(OriginalIndex(2)).SlotString(TQFLD_STR1), "boom");
    // main's fields by position, then the subs' new fields at their index
    EXPECT_EQ(columnKeys(loader->ViewPrefs()), (std::vector<std::string>{"NUM1", "TEXT", "FUNC", "STR1"}));
}

TEST_F(LoaderTest, ColumnsAreContiguousByPosition)
{
    struct Case
    {
        const char* Name;
        // A position orders the columns only; the capture groups stay in field order, so "5 five
        // fn" is split the same way in each case. A negative position gives no column.
        std::vector<int> Positions; // of NUM1, TEXT, FUNC in that order
        std::vector<std::string> Columns;
    };
    // In "gap", positions 0 and 4 become neighbouring columns. In "equal", FUNC at 0 comes first
    // and the tie at 1 keeps field order, NUM1 before TEXT.
    const Case cases[] = {
        {"in order", {0, 1, 2}, {"NUM1", "TEXT", "FUNC"}},
        {"rotated", {2, 0, 1}, {"TEXT", "FUNC", "NUM1"}},
        {"gap", {0, 4, -1}, {"NUM1", "TEXT"}},
        {"equal", {1, 1, 0}, {"FUNC", "NUM1", "TEXT"}},
        {"hidden", {-1, -5, 0}, {"FUNC"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Formats live in global settings, so without the reset the previous case's "F" would
        // still be listed.
        PrefGlobal::Reset();
        const int f = AddFormat(logFormat("F", {{"NUM1", c.Positions[0], "(\\d+) "},
                                                {"TEXT", c.Positions[1], "(\\w+) "},
                                                {"FUNC", c.Positions[2], "(.*)"}}));
        writeText(File("c.log"), "5 five fn\n");
        auto loader = Load(File("c.log"), f);
        ASSERT_TRUE(loader->Table());
        EXPECT_EQ(columnKeys(loader->ViewPrefs()), c.Columns);
        // hidden fields are still filled
        EXPECT_EQ(loader->Table()->GetRecordByOriginalIndex(OriginalIndex(0)).Num1, 5u);
        EXPECT_STREQ(loader->Table()->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_FUNC),
                     "fn");
    }
    // a one-delimiter format gets its columns from its format too
    ImportFormatData csv = csvFormat("Csv", {"NUM1", "TEXT", "FUNC"}, ";");
    // The file is still read in field order: NUM1 is "5" although its column comes last, and TEXT
    // is "five" although it has no column.
    csv.Fields[0].Position = 2;
    csv.Fields[1].Position = -1;
    csv.Fields[2].Position = 0;
    const int f = AddFormat(csv);
    writeText(File("c.csv"), "5;five;fn\n");
    auto loader = Load(File("c.csv"), f);
    ASSERT_TRUE(loader->Table());
    EXPECT_EQ(columnKeys(loader->ViewPrefs()), (std::vector<std::string>{"FUNC", "NUM1"}));
    EXPECT_STREQ(loader->Table()->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "five");
}

TEST_F(LoaderTest, UnusableFormatsGiveNoDocument)
{
    ImportFormatData none = logFormat("None", {});
    ImportFormatData unknown = logFormat("Unknown", {{"NOPE", 0, "(.*)"}});
    // The expression is two spaces; the expected log line therefore ends in three, one of them the
    // message's own separator.
    ImportFormatData blank = logFormat("Blank", {{"TEXT", 0, "  "}});
    // One bracket of each kind, so counting them is not enough: the closing one comes before any
    // opening one.
    ImportFormatData onlyFails = logFormat("Fails", {{"TEXT", 0, ")(.*"}});
    ImportFormatData csvUnknown = csvFormat("CsvBad", {"TEXT", "NOPE"}, ",");
    ImportFormatData csvNone = csvFormat("CsvNone", {}, ",");
    struct Case
    {
        ImportFormatData Format;
        const char* Log;
        // Whether the log text is also shown as a warning box, which the recorder stores with a
        // "W:" prefix.
        bool Box;
    };
    const Case cases[] = {
        {none, "Import : None - Must be at least one field", false},
        {unknown, "Import : Unknown - Need select field - field: NOPE", false},
        {blank, "Import : Blank - No left Bracket - field RegExp:   ", false},
        {onlyFails, "Import : Fails - Bad bracket sequence - field RegExp: )(.*", false},
        {csvUnknown, "Incorrect field name in ini-file: NOPE", true},
        {csvNone, "Import : CsvNone - Must be at least one field", false},
    };
    // The file exists and has a line to read, so a missing table comes from the format and not
    // from the input.
    writeText(File("u.log"), "line\n");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Format.Name);
        PrefGlobal::Reset();
        // Both records are emptied for each case, because the checks below read the last log line
        // and compare the whole list of boxes.
        Messages.SystemLog.clear();
        Messages.Boxes.clear();
        auto loader = Load(File("u.log"), AddFormat(c.Format));
        EXPECT_FALSE(loader->Table());
        ASSERT_FALSE(Messages.SystemLog.isEmpty());
        EXPECT_EQ(Messages.SystemLog.last(), c.Log);
        // Comparing the whole list also proves that the other cases show no box at all.
        EXPECT_EQ(Messages.Boxes, c.Box ? QStringList({QString("W:") + c.Log}) : QStringList());
    }
    // the editor's own call still reports a blank template
    DocLoaderImportFormat fields;
    std::string expression;
    // Load reported this same format in the log as "No left Bracket"; the direct call returns
    // false and shows a box with a different text.
    EXPECT_FALSE(DocLoader::BuildRegexpString(blank, fields, expression));
    ASSERT_FALSE(Messages.Boxes.isEmpty());
    EXPECT_EQ(Messages.Boxes.last(), "W:Expression is empty");
    // a one-delimiter format needs no expressions
    PrefGlobal::Reset();
    Messages.SystemLog.clear();
    writeText(File("b.csv"), "1,x\n");
    auto csv = Load(File("b.csv"), AddFormat(csvFormat("Blank", {"NUM1", "TEXT"}, ",")));
    ASSERT_TRUE(csv->Table());
    EXPECT_FALSE(Messages.SystemLog.contains("Expression is empty"));
}

TEST_F(LoaderTest, AtMostEightTemplates)
{
    const int main = AddFormat(logFormat("M", {{"TEXT", 0, "m(.*)"}}));
    // Nine subs and the main make ten templates, two over the limit. Each expression starts with
    // its own character, so "7B" can match only sub 7, the eighth and last one used.
    for (int n = 1; n <= 9; ++n)
        AddFormat(
            logFormat(("M #" + std::to_string(n)).c_str(), {{"TEXT", 0, std::to_string(n) + "(.*)"}}, 0));
    writeText(File("m.log"), "mA\n7B\n8C\n");
    auto loader = Load(File("m.log"), main);
    ASSERT_TRUE(loader->Table());
    const TqTable& t = *loader->Table();
    EXPECT_STREQ(t.GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "A");
    EXPECT_STREQ(t.GetRecordByOriginalIndex(OriginalIndex(1)).SlotString(TQFLD_TEXT), "B");
    // sub-template 8 is the ninth template: not used
    EXPECT_STRNE(t.GetRecordByOriginalIndex(OriginalIndex(2)).SlotString(TQFLD_TEXT), "C");
}

TEST_F(LoaderTest, SubTemplateWithoutItsMainIsATemplateOfItsOwn)
{
    // No format named "Gone" exists, so the sub's own index is loaded and its expression alone
    // splits "ok" into "k".
    const int orphan = AddFormat(logFormat("Gone #1", {{"TEXT", 0, "o(.*)"}}, 0));
    writeText(File("o.log"), "ok\n");
    auto loader = Load(File("o.log"), orphan);
    ASSERT_TRUE(loader->Table());
    EXPECT_STREQ(loader->Table()->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "k");
}

TEST_F(LoaderTest, ImportRulesOverTheSettingsList)
{
    // The names get indexes 1 to 6 in this order, and "Csv" gets 7; the numbers below refer to
    // these.
    for (const char* n : {"A", "A #2", "A #1", "A #3", "AB#1", "A  #1"})
        AddFormat(logFormat(n, {{"TEXT", 0, "(.*)"}}, strchr(n, '#') ? 0 : 2));
    AddFormat(csvFormat("Csv", {"TEXT"}, ","));
    // The subs are ordered by number, not by index: "A #1" (3), "AB#1" (5), "A #2" (2), "A #3"
    // (4). Equal numbers keep list order. "A  #1" (6), with two spaces, is not found.
    EXPECT_EQ(ImportRules::FindSubs(1), 4);
    EXPECT_EQ(ImportRules::ListFoundSubs, QList<int>({3, 5, 2, 4}));
    // The main returns 0 and leaves its subs in ListFoundSubs; a sub returns 2 and leaves the list
    // empty. The list is shared and changed by these calls, so read it before the next one.
    EXPECT_EQ(ImportRules::IsHasSubOrIsSub(1), 0);
    EXPECT_EQ(ImportRules::ListFoundSubs.size(), 4);
    EXPECT_EQ(ImportRules::IsHasSubOrIsSub(2), 2);
    EXPECT_TRUE(ImportRules::ListFoundSubs.isEmpty());
    // The lookup from sub to main accepts more than FindSubs does: index 6 leads to "A" here
    // although it is missing from the list above.
    EXPECT_EQ(ImportRules::FindMainFromSub(6), 1);
    EXPECT_EQ(ImportRules::FindMainFromSub(5), 1);
    // The result is left in the shared TimerErrorMsg, which the next check overwrites.
    ImportRules::CheckRegText(")(");
    EXPECT_EQ(ImportRules::TimerErrorMsg, "Bad bracket sequence");
    // The delimiter "," stands as the field's expression and has no bracket, so this check rejects
    // a one-delimiter format even though such a format can be loaded.
    EXPECT_EQ(ImportRules::PureCheckImport(7), 0);
    EXPECT_EQ(ImportRules::TimerErrorMsg, "No left Bracket");
    ASSERT_FALSE(Messages.SystemLog.isEmpty());
    EXPECT_EQ(Messages.SystemLog.last(), "Import : Csv - No left Bracket - field RegExp: ,");
    // A check that passes also clears the message left by the failed one.
    EXPECT_EQ(ImportRules::PureCheckImport(1), 1);
    EXPECT_TRUE(ImportRules::TimerErrorMsg.isEmpty());
}
