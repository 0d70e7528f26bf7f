// Equality of formats, the checks of names and of one format.
#include "FormatFixture.h"
#include "ImportRules.h"

namespace
{

// Builds a new value on each call, so a case can change its copy without touching the other side
// of the comparison or the next case.
ImportFormatData equalityBase()
{
    ImportFormatData f = logFormat("A", 2, {{"TIME", 0, "(\\d+)"}, {"TEXT", 1, "(.*)"}});
    f.Extension = "log,txt";
    f.Delimiter = ";";
    return f;
}

// One row of the table: What names the case in a failure message, Change alters a single copy, and
// Equal is the expected result. Lambdas without captures convert to the plain function pointer.
struct EqualityCase
{
    const char* What;
    void (*Change)(ImportFormatData&);
    bool Equal;
};

} // namespace

TEST(ImportEquality, ComparedAndIgnoredMembers)
{
    const EqualityCase cases[] = {
        {"nothing", [](ImportFormatData&) {}, true},
        {"name", [](ImportFormatData& f) { f.Name = "a"; }, false},
        {"name bytes (Latin-1 against UTF-8)", [](ImportFormatData& f) { f.Name = "A\xe9"; }, false},
        {"extension", [](ImportFormatData& f) { f.Extension = "log"; }, false},
        {"delimiter", [](ImportFormatData& f) { f.Delimiter = ","; }, false},
        {"error flag", [](ImportFormatData& f) { f.JavaException = true; }, false},
        {"mode", [](ImportFormatData& f) { f.Mode = 0; }, false},
        {"one field more",
         [](ImportFormatData& f) {
             f.Fields.push_back({"HOST", 2, "(\\w+)"});
         },
         false},
        {"field name", [](ImportFormatData& f) { f.Fields[0].Name = "STIME"; }, false},
        {"field position", [](ImportFormatData& f) { f.Fields[1].Position = -1; }, false},
        {"field expression", [](ImportFormatData& f) { f.Fields[1].Expression = "(.+)"; }, false},
        {"fields in another order", [](ImportFormatData& f) { std::swap(f.Fields[0], f.Fields[1]); }, true},
        {"enabled", [](ImportFormatData& f) { f.Enabled = false; }, true},
        {"order number", [](ImportFormatData& f) { f.Visual = 9; }, true},
        {"assembled expression", [](ImportFormatData& f) { f.AssembledExpression = "(\\d+)(.*)"; }, true},
    };
    for (const EqualityCase& c : cases)
    {
        ImportFormatData changed = equalityBase();
        c.Change(changed);
        EXPECT_EQ(equalityBase() == changed, c.Equal) << c.What;
        // Both directions are compared, since equality must be symmetric. An operator that just
        // looked up the left side's fields on the right would call two fields equal to three, and
        // "one field more" would catch it in one direction.
        EXPECT_EQ(changed == equalityBase(), c.Equal) << c.What << " (swapped)";
    }
}

TEST(ImportEquality, ExpressionsCountOnlyInRegularExpressionMode)
{
    ImportFormatData left = equalityBase();
    ImportFormatData right = equalityBase();
    // Only the expression of the first field differs, so the two results below depend on the mode
    // alone: the difference counts in mode 1 and is ignored in mode 0.
    right.Fields[0].Expression = ";";
    EXPECT_FALSE(left == right);
    left.Mode = right.Mode = 0;
    EXPECT_TRUE(left == right);
    // the left-hand mode decides
    left.Mode = 1;
    // Both sides return to mode 1 together, because different modes would already make the formats
    // unequal and hide the effect of the expression.
    right.Mode = 1;
    EXPECT_FALSE(left == right);
}

TEST(ImportEquality, FormatsWithoutFieldsAgreeingSoFar)
{
    ImportFormatData a = equalityBase();
    // With no fields there is nothing to match, and the formats must still be equal when the
    // remaining members agree. The order number set below is not compared.
    a.Fields.clear();
    ImportFormatData b = a;
    b.Visual = 7;
    EXPECT_TRUE(a == b);
}

class ImportNameCheck : public FormatTest
{
};

TEST_F(ImportNameCheck, FirstFailureInRuleOrder)
{
    // The predefined format holds index 0, so "A", "B" and "B #1" are at 1, 2 and 3. The indexes
    // in the cases refer to these places.
    List() = formatList({"A", "B", "B #1"});
    struct Case
    {
        int Index;
        const char* Name;
        // Carries two expectations: the text TimerErrorMsg must hold after the call, and, when it
        // is empty, that the check must succeed.
        const char* Message;
    } cases[] = {
        {1, "", "Name is empty"},
        {1, "A", ""},                  // its own name
        {1, "B", "Name duplicate"},    // exact
        {1, "b", ""},                  // case-sensitive
        {1, "B #1", "Name duplicate"}, // duplicate comes before '#'
        {1, "C #1", "Name could not contain # symbol"},
        {3, "B #2", ""},                 // a sub-template (number 0) may
        {3, "SysLog", "Name duplicate"}, // the predefined names count
        {1, "#x", "Name could not contain # symbol"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ImportRules::CheckImportName(c.Index, QString::fromUtf8(c.Name)), *c.Message == 0)
            << c.Name;
        // A successful check must also clear the message. The cases share one variable, so a text
        // left by the case before would show up here.
        EXPECT_EQ(ImportRules::TimerErrorMsg, QString(c.Message)) << c.Name;
    }
    EXPECT_FALSE(ImportRules::CheckImportExtension(""));
    EXPECT_EQ(ImportRules::TimerErrorMsg, "Extension is empty");
    EXPECT_TRUE(ImportRules::CheckImportExtension("log"));
    EXPECT_TRUE(ImportRules::TimerErrorMsg.isEmpty());
    EXPECT_TRUE(Shell.SystemLog.isEmpty());
}

TEST_F(ImportNameCheck, OneFormatFirstFailureAndItsPart)
{
    struct Case
    {
        const char* What;
        void (*Change)(ImportFormatData&);
        const char* Message;
        ImportCheckPart Part;
    } cases[] = {
        {"good", [](ImportFormatData&) {}, "", ImportCheckPart::Good},
        {"empty name before empty extension",
         [](ImportFormatData& f)
         {
             // Cases with two mistakes at once fix the order of the checks. Name and extension are
             // both empty here, and the name has to be the one reported.
             f.Name.clear();
             f.Extension.clear();
         },
         "Name is empty", ImportCheckPart::Name},
        {"duplicate name", [](ImportFormatData& f) { f.Name = "B"; }, "Name duplicate",
         ImportCheckPart::Name},
        {"'#' in a main name", [](ImportFormatData& f) { f.Name = "Q#1"; }, "Name could not contain # symbol",
         ImportCheckPart::Name},
        {"empty extension before no fields",
         [](ImportFormatData& f)
         {
             // Without an extension and without fields, the extension is reported first.
             f.Extension.clear();
             f.Fields.clear();
         },
         "Extension is empty", ImportCheckPart::Extension},
        {"no fields", [](ImportFormatData& f) { f.Fields.clear(); }, "Must be at least one field",
         ImportCheckPart::Fields},
        {"field not chosen", [](ImportFormatData& f) { f.Fields[1].Name = "<not set>"; }, "Need select field",
         ImportCheckPart::Fields},
        {"field key in lower case", [](ImportFormatData& f) { f.Fields[0].Name = "time"; },
         "Need select field", ImportCheckPart::Fields},
        {"field twice before its brackets",
         [](ImportFormatData& f)
         {
             // The second field repeats TIME, and its expression "x" has no brackets. The
             // duplicate must be reported, so names are compared before brackets are looked at.
             f.Fields[1].Name = "TIME";
             f.Fields[1].Expression = "x";
         },
         "Field names duplicated", ImportCheckPart::Fields},
        {"no left bracket", [](ImportFormatData& f) { f.Fields[1].Expression = ".*)"; }, "No left Bracket",
         ImportCheckPart::Fields},
        {"bad bracket sequence", [](ImportFormatData& f) { f.Fields[0].Expression = ")x("; },
         "Bad bracket sequence", ImportCheckPart::Fields},
        {"one delimiter: no brackets needed",
         [](ImportFormatData& f)
         {
             // In mode 0 the expression is a delimiter, so "," passes although it would fail the
             // bracket check in the other mode.
             f.Mode = 0;
             f.Fields[0].Expression = ",";
         },
         "", ImportCheckPart::Good},
    };
    for (const Case& c : cases)
    {
        // The list is built again for each case, because Change edits the entry in place and the
        // next case must start from a good format.
        List() = formatList({"A", "B"});
        List()[1].Fields = {{"TIME", 0, "(\\d+)"}, {"TEXT", 1, "(.*)"}};
        c.Change(List()[1]);
        EXPECT_EQ(ImportRules::SimpleCheckImportElement(1), c.Part) << c.What;
        EXPECT_EQ(ImportRules::TimerErrorMsg, QString(c.Message)) << c.What;
    }
    // outside the list: good; the predefined format: only its extension
    EXPECT_EQ(ImportRules::SimpleCheckImportElement(99), ImportCheckPart::Good);
    EXPECT_EQ(ImportRules::SimpleCheckImportElement(-1), ImportCheckPart::Good);
    // The predefined format passes without any fields, while an ordinary one is refused with "Must
    // be at least one field". Emptying its extension below is still an error.
    List()[0].Fields.clear();
    EXPECT_EQ(ImportRules::SimpleCheckImportElement(0), ImportCheckPart::Good);
    List()[0].Extension.clear();
    EXPECT_EQ(ImportRules::SimpleCheckImportElement(0), ImportCheckPart::Extension);
    EXPECT_EQ(ImportRules::TimerErrorMsg, "Extension is empty");
    EXPECT_TRUE(Shell.SystemLog.isEmpty()) << "the check writes nothing to the System Log";
}

TEST(ImportNumSort, GreaterNumberFirstIsOne)
{
    // The first members are ordered the other way round from the second, which shows that the
    // second decides: 3 against 2 gives 1. A smaller or equal number gives 0, not a negative
    // result as in a usual three-way comparison.
    const ImportNumSortData a{4, 2}, b{1, 3};
    EXPECT_EQ(ImportRules::ImportNumSortFunc(&b, &a), 1);
    EXPECT_EQ(ImportRules::ImportNumSortFunc(&a, &b), 0);
    EXPECT_EQ(ImportRules::ImportNumSortFunc(&a, &a), 0);
}

TEST(ImportSubTemplateName, RuleThreeDecidesWhatIsASubTemplate)
{
    // A sub-template has some text, then "#" and a number of at least 1; the spaces before "#" do
    // not matter, from none in "AB#1" to two in "A  #3".
    for (const char* sub : {"A #1", "A #12", "AB#1", "A  #3"})
        EXPECT_TRUE(logFormat(sub, 0).IsSub()) << sub;
    // Each of these misses one part: no "#", the number 0, a letter instead of a number, nothing
    // before "#", a negative number, or nothing after "#".
    for (const char* main : {"A", "A #0", "A #x", "#A", "A #-1", "A #"})
        EXPECT_FALSE(logFormat(main, 1).IsSub()) << main;
}
