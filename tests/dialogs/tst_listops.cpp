// The editor's commands on the format list, as a table, and a long random
// run of them that must keep the list whole.
#include "FormatFixture.h"
#include "ImportReader.h"
#include "ImportRules.h"
#include "temp_dir.h"

#include <functional>
#include <random>

namespace
{

// Runs the editor's list commands against a shared format list and checks three results: the index
// to select next, the order and numbering of the list, and the edited flag. Table rows of this
// type give a start list, one command and its results; the tests after them cover copied settings,
// the size limit, malformed lists and a seeded random run. The commands work on the list that
// List() returns, so each test fills it before it calls one. The last two tests also save the list
// and read it back, to show that its numbering survives storage.
struct ListCase
{
    const char* What;
    // Names without the predefined format: formatList puts SysLog at index 0, so the first name
    // here has index 1 in Operation and Selected.
    std::vector<std::string> Start;
    std::function<int()> Operation;
    // Each entry is "name:number" in list order. Main formats carry their place among the main
    // formats, sub-templates carry 0, so order in the list and order by number can differ.
    QStringList Result;
    // Index into the list after the command, not before it. Deleting B at index 2 of SysLog, A, B,
    // C gives 2, which is then C; with no C behind it the result is 1.
    int Selected;
    // False for the refused commands, which also give back the index they were called with and
    // leave the list as it was.
    bool Edited;
};

} // namespace

class ImportListOps : public FormatTest
{
};

// Moves leave the entries where they are and exchange numbers or names. Moving C up in A:2, B:3,
// C:4 gives B:4, C:3 with C still at index 3. Moving "A #1" up makes the entry at index 2 the main
// "A" with number 2, while the old main at index 1 becomes "A #1" with 0.
TEST_F(ImportListOps, EachCommandAsTheEditorAppliesIt)
{
    using R = ImportRules;
    // A new or copied sub-template takes the number after the selected one, the later ones shift
    // up, and the new entry stands behind them. Adding after "A #1" in A, A #1, A #2 turns the old
    // "A #2" into "A #3" at index 3, and the new "A #2" is at index 4, the selected one. Renaming
    // closes gaps by rank, not by position: 7, 1, 3 become 3, 1, 2. A copied main goes to the end
    // of the list but takes the number after its source.
    const ListCase cases[] = {
        {"create",
         {"A", "B #1", "B"},
         [] { return R::AddNewImportData(); },
         {"SysLog:1", "A:2", "B #1:0", "B:3", ":4"},
         4,
         true},
        {"duplicate a plain main format",
         {"A", "B", "C", "D"},
         [] { return R::DuplicateImportData(2); },
         {"SysLog:1", "A:2", "B:3", "C:5", "D:6", "B(new):4"},
         5,
         true},
        {"duplicate a main format with sub-templates among four",
         {"A", "B", "B #2", "B #1", "C", "D"},
         [] { return R::DuplicateImportData(2); },
         {"SysLog:1", "A:2", "B:3", "B #2:0", "B #1:0", "C:5", "D:6", "B(new):4", "B(new) #1:0",
          "B(new) #2:0"},
         7,
         true},
        {"duplicate where the main's name is a number",
         {"1", "1 #1"},
         [] { return R::DuplicateImportData(1); },
         {"SysLog:1", "1:2", "1 #1:0", "1(new):3", "1(new) #1:0"},
         3,
         true},
        {"duplicate a sub-template",
         {"A", "A #1", "A #2"},
         [] { return R::DuplicateImportData(2); },
         {"SysLog:1", "A:2", "A #1:0", "A #3:0", "A #2:0"},
         4,
         true},
        {"add a sub-template to a main format",
         {"A", "A #1"},
         [] { return R::AddSubData(1, false); },
         {"SysLog:1", "A:2", "A #2:0", "A #1:0"},
         3,
         true},
        {"add after sub-template 1",
         {"A", "A #1", "A #2"},
         [] { return R::AddSubData(2, false); },
         {"SysLog:1", "A:2", "A #1:0", "A #3:0", "A #2:0"},
         4,
         true},
        {"no sub-template to a predefined format",
         {"A"},
         [] { return R::AddSubData(0, false); },
         {"SysLog:1", "A:2"},
         0,
         false},
        {"move a main format up",
         {"A", "B", "C"},
         [] { return R::MoveImportData(3, true); },
         {"SysLog:1", "A:2", "B:4", "C:3"},
         3,
         true},
        {"move the predefined format down",
         {"A"},
         [] { return R::MoveImportData(0, false); },
         {"SysLog:2", "A:1"},
         0,
         true},
        {"no main format up from 1",
         {"A"},
         [] { return R::MoveImportData(0, true); },
         {"SysLog:1", "A:2"},
         0,
         false},
        {"no main format down from the last",
         {"A", "B"},
         [] { return R::MoveImportData(2, false); },
         {"SysLog:1", "A:2", "B:3"},
         2,
         false},
        {"sub-template 1 up becomes the main format",
         {"A", "A #1", "A #2"},
         [] { return R::MoveImportData(2, true); },
         {"SysLog:1", "A #1:0", "A:2", "A #2:0"},
         2,
         true},
        {"sub-template down",
         {"A", "A #1", "A #2"},
         [] { return R::MoveImportData(2, false); },
         {"SysLog:1", "A:2", "A #2:0", "A #1:0"},
         2,
         true},
        {"no last sub-template down",
         {"A", "A #1", "A #2"},
         [] { return R::MoveImportData(3, false); },
         {"SysLog:1", "A:2", "A #1:0", "A #2:0"},
         3,
         false},
        {"delete a main format with sub-templates",
         {"A", "B", "B #1", "B #2", "C"},
         [] { return R::RemoveImportData(2); },
         {"SysLog:1", "A:2", "C:3"},
         2,
         true},
        {"delete the last main format with sub-templates",
         {"A", "B", "B #1"},
         [] { return R::RemoveImportData(2); },
         {"SysLog:1", "A:2"},
         1,
         true},
        {"delete a plain main format",
         {"A", "B", "C"},
         [] { return R::RemoveImportData(2); },
         {"SysLog:1", "A:2", "C:3"},
         2,
         true},
        {"delete the last plain main format",
         {"A", "B"},
         [] { return R::RemoveImportData(2); },
         {"SysLog:1", "A:2"},
         1,
         true},
        {"delete a sub-template in the middle",
         {"A", "A #1", "A #2", "A #3"},
         [] { return R::RemoveImportData(3); },
         {"SysLog:1", "A:2", "A #1:0", "A #2:0"},
         3,
         true},
        {"delete the only sub-template",
         {"A", "A #1", "B"},
         [] { return R::RemoveImportData(2); },
         {"SysLog:1", "A:2", "B:3"},
         1,
         true},
        {"a predefined format is never deleted",
         {"A"},
         [] { return R::RemoveImportData(0); },
         {"SysLog:1", "A:2"},
         0,
         false},
        {"rename closes the gaps",
         {"A", "A #7", "A #1", "A #3"},
         [] { return R::RenameMainImportData(1, "Z", "txt"); },
         {"SysLog:1", "Z:2", "Z #3:0", "Z #1:0", "Z #2:0"},
         1,
         true},
        {"rename refused for a duplicate name",
         {"A", "B"},
         [] { return R::RenameMainImportData(1, "B", "txt"); },
         {"SysLog:1", "A:2", "B:3"},
         1,
         false},
        {"a predefined format keeps its name",
         {"SysLog #1"},
         [] { return R::RenameMainImportData(0, "SysLog (predefined)", "slog"); },
         {"SysLog:1", "SysLog #1:0"},
         0,
         true},
    };
    for (const ListCase& c : cases)
    {
        // A fresh list for each case, so that no row depends on the rows before it.
        List() = formatList(c.Start);
        // The flag is shared by all rows and has to be cleared here; otherwise one successful
        // command would make every later refusal look like an edit.
        PrefGlobal::ImportWasEdited = false;
        EXPECT_EQ(c.Operation(), c.Selected) << c.What;
        EXPECT_EQ(describe(List()), c.Result) << c.What;
        EXPECT_EQ(PrefGlobal::ImportWasEdited, c.Edited) << c.What;
    }
    // Checked once for the whole table: even the refused commands in it are silent. Only the limit
    // on sub-templates, tested further down, brings up a message box.
    EXPECT_TRUE(Shell.Boxes.isEmpty());
}

TEST_F(ImportListOps, NewFormatsTakeTheirMainsSettings)
{
    List() = formatList({"A", "A #1"});
    // The reference is bound after the list has grown, because the index argument is evaluated
    // before operator[] runs. It must not be used after the next assignment to List().
    const ImportFormatData& c = List()[static_cast<size_t>(ImportRules::AddNewImportData())];
    EXPECT_TRUE(c.Name.empty() && c.Extension.empty() && c.Delimiter.empty() &&
                c.AssembledExpression.empty());
    // These are the starting values of an empty format. The random run below relies on knowing
    // that it has no name and no fields, and fills in both.
    EXPECT_TRUE(c.Enabled && !c.JavaException && c.Mode == 1 && c.Fields.empty());

    List() = formatList({"A", "A #1"});
    // Three settings of the main are moved off their usual values, so that a value copied from it
    // can be told from a default.
    List()[1].Extension = "a*";
    List()[1].Enabled = false;
    List()[1].JavaException = true;
    const int sub = ImportRules::AddSubData(1, false);
    // Index 3 and not 2: the old "A #1" stays at index 2 and becomes "A #2", while the new entry
    // behind it gets number 1.
    ASSERT_EQ(sub, 3);
    const ImportFormatData& s = List()[3];
    EXPECT_EQ(s.Name, "A #1");
    EXPECT_EQ(s.Extension, "a*");
    EXPECT_FALSE(s.Enabled);
    // Extension and Enabled come from the main, but JavaException does not, although the main has
    // it set. Fields and delimiter start empty too.
    EXPECT_FALSE(s.JavaException);
    EXPECT_TRUE(s.Fields.empty() && s.Delimiter.empty());

    // renaming gives every sub-template the extension and enables it
    List()[2].Enabled = false;
    // Renaming a format to the name it already has is no duplicate, so the call goes through and
    // hands "b*" to the sub-templates at indexes 2 and 3.
    ImportRules::RenameMainImportData(1, "A", "b*");
    for (size_t i : {2, 3})
    {
        EXPECT_EQ(List()[i].Extension, "b*");
        EXPECT_TRUE(List()[i].Enabled);
    }
    // so does deleting one
    List()[2].Enabled = false;
    List()[2].Extension = "c";
    // Removes the newer entry, "A #1". The one left at index 2 was "A #2" and moves down to number
    // 1, which is when its extension and enabled state are set again.
    ImportRules::RemoveImportData(3);
    EXPECT_EQ(describe(List()), QStringList({"SysLog:1", "A:2", "A #1:0"}));
    EXPECT_TRUE(List()[2].Enabled);
    EXPECT_EQ(List()[2].Extension, "b*");
}

// The limit of 8 counts the main format: with seven sub-templates the group is already full.
TEST_F(ImportListOps, TheEighthSubTemplateIsRefused)
{
    List() = formatList({"A", "A #1", "A #2", "A #3", "A #4", "A #5", "A #6", "A #7"});
    const QStringList before = describe(List());
    // Both ways to gain a sub-template are tried, adding to the main and copying "A #3" at index
    // 4. Each refusal returns the index it was given.
    EXPECT_EQ(ImportRules::AddSubData(1, false), 1);
    EXPECT_EQ(ImportRules::DuplicateImportData(4), 4);
    EXPECT_EQ(describe(List()), before);
    EXPECT_FALSE(PrefGlobal::ImportWasEdited);
    const QString message = "Maximum amount of sub-templates (8) is reached";
    // One message per refused call, both in the log and as a warning box; the "W:" prefix belongs
    // to the box record only.
    EXPECT_EQ(Shell.SystemLog, QStringList({message, message}));
    EXPECT_EQ(Shell.Boxes, QStringList({"W:" + message, "W:" + message}));
}

TEST_F(ImportListOps, OddListsStayInside)
{
    // sub-templates without their main, gaps and repeats in the numbers,
    // names that the name rule makes main formats
    List() = formatList({"Gone #1", "A #x", "A #0", "#A", "A", "A  #1", "B"});
    // Number 9 leaves a gap and number 3 is set by hand as well, so the commands meet numbering
    // that is not 1 to n.
    List()[3].Visual = 9;
    List()[7].Visual = 3;
    const int n = static_cast<int>(List().size());
    // Starts one before the first index and ends one past the last of the original list, so both
    // out-of-range sides are passed to every command.
    for (int i = -1; i <= n; ++i)
    {
        // Taken once per index, so all seven commands start from the same list. The next index
        // begins with what the last command left, so changes from op 6 carry over.
        const std::vector<ImportFormatData> start = List();
        for (int op = 0; op < 7; ++op)
        {
            List() = start;
            int selected = 0;
            switch (op)
            {
                case 0:
                    selected = ImportRules::DuplicateImportData(i);
                    break;
                case 1:
                    selected = ImportRules::AddSubData(i, true);
                    break;
                case 2:
                    selected = ImportRules::MoveImportData(i, true);
                    break;
                case 3:
                    selected = ImportRules::MoveImportData(i, false);
                    break;
                case 4:
                    selected = ImportRules::RemoveImportData(i);
                    break;
                case 5:
                    selected = ImportRules::RenameMainImportData(i, "N", "x");
                    break;
                default:
                    selected = ImportRules::AddSubData(i, false);
                    break;
            }
            // The limits are one wider than the valid indexes on both sides, since a refused
            // command may hand back the -1 or n it was given.
            EXPECT_GE(selected, -1) << i << " " << op;
            EXPECT_LE(selected, static_cast<int>(List().size())) << i << " " << op;
        }
    }
    // "A #0" is a main format of its own: deleting A leaves it and its number
    List() = formatList({"A", "A #0", "A #1"});
    ImportRules::RemoveImportData(1);
    // "A #1" goes together with its main, and "A #0" closes up to number 2.
    EXPECT_EQ(describe(List()), QStringList({"SysLog:1", "A #0:2"}));
}

namespace
{

// Main formats numbered 1 ... n once each, sub-templates 0 with a main
// format, the predefined format first with its name.
::testing::AssertionResult wholeList(const std::vector<ImportFormatData>& list)
{
    // Tested first, since the loop below says nothing about which format comes first.
    if (list.empty() || list[0].Name != "SysLog") return ::testing::AssertionFailure() << "SysLog lost";
    std::vector<int> numbers;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ImportFormatData& f = list[i];
        if (!f.IsSub())
            numbers.push_back(f.Visual);
        else if (f.Visual != 0)
            return ::testing::AssertionFailure() << f.Name << " numbered " << f.Visual;
        else if (ImportFindMainFromSub(list, static_cast<int>(i)) < 0)
            return ::testing::AssertionFailure() << f.Name << " without main";
    }
    // Sorting makes a gap and a repeat show up the same way: 1, 2, 2, 4 fails at k = 2, which
    // holds 2 instead of 3. The order of the list itself is free.
    std::sort(numbers.begin(), numbers.end());
    for (size_t k = 0; k < numbers.size(); ++k)
        if (numbers[k] != static_cast<int>(k) + 1)
            return ::testing::AssertionFailure() << "numbers not 1..n: " << ::testing::PrintToString(numbers);
    return ::testing::AssertionSuccess();
}

std::string stored(const ImportFormatData& f)
{
    // An empty delimiter is written as one space, so that empty and a single space compare as
    // equal after a save and a load.
    std::string s = f.Name + "|" + f.Extension + "|" + (f.Delimiter.empty() ? " " : f.Delimiter) + "|" +
                    std::to_string(f.Mode) + std::to_string(f.JavaException) + std::to_string(f.Enabled) +
                    "|" + std::to_string(f.Visual);
    // Fields are added in their order, so a changed order counts as a difference too.
    for (const ImportFormatField& field : f.Fields)
        s += "|" + field.Name + "," + std::to_string(field.Position) + "," + field.Expression;
    return s;
}

} // namespace

TEST_F(ImportListOps, RandomCommandsKeepTheListWhole)
{
    List() = formatList({"A", "A #1", "A #2", "B", "C", "C #1"});
    // Begins at 1 to leave the predefined format's own fields alone. The negative position and the
    // quotes are there for the save and load at the end.
    for (size_t i = 1; i < List().size(); ++i)
        List()[i].Fields = {{"TIME", -1, "(\\d+) \"q\""}, {"TEXT", 0, "\"(.*)\""}};
    // A fixed seed, and plain remainders instead of a distribution, give the same commands on each
    // run, so a reported step can be reached again.
    std::mt19937 random(27);
    // Shared by the N and R names and only counted up, so no rename here is refused as a
    // duplicate.
    int names = 0;
    for (int step = 0; step < 3000; ++step)
    {
        const int size = static_cast<int>(List().size());
        // The size is at least 1, as wholeList has just insisted on SysLog, so the remainder is
        // defined and the index valid.
        const int index = static_cast<int>(random() % static_cast<unsigned>(size));
        switch (random() % 7)
        {
            case 0:
            {
                // A created format is empty, so it gets a name, an extension and a field at once.
                // That gives the final save and load something to compare.
                const int created = ImportRules::AddNewImportData();
                ImportRules::RenameMainImportData(created, QString("N%1").arg(++names), "n");
                List()[static_cast<size_t>(created)].Fields = {{"TEXT", -1, "\"(x)\""}};
                break;
            }
            case 1:
                ImportRules::DuplicateImportData(index);
                break;
            case 2:
                ImportRules::AddSubData(index, random() % 2 == 0);
                break;
            case 3:
                ImportRules::MoveImportData(index, random() % 2 == 0);
                break;
            case 4:
                // A second chance of deletion above 40 entries holds the growth down, as three of
                // the seven cases can add entries.
                if (size > 40) ImportRules::RemoveImportData(index);
                break;
            case 5:
                ImportRules::RenameMainImportData(index, QString("R%1").arg(++names), "r");
                break;
            default:
                ImportRules::RemoveImportData(index);
                break;
        }
        // Stops at the first broken step, so the message names the command that did the damage and
        // not a later one.
        ASSERT_TRUE(wholeList(List())) << "after step " << step;
    }
    const vtltest::TempDir dir;
    const std::string path = dir.File("TqFormats.ini");
    ASSERT_TRUE(SaveImportFile(path.c_str(), List()));
    Halvo::IniFile ini;
    ini.Construct(path.c_str(), nullptr, nullptr, false);
    std::vector<ImportFormatData> back;
    // The return value tells whether loading had to correct the numbers; after a run that kept
    // them at 1 to n it must be false.
    EXPECT_FALSE(ImportLoadFormats(ini, back, false)) << "the numbers needed no repair";
    ASSERT_EQ(back.size(), List().size());
    // Compares by index, so the file has to keep the order of the list as well, not just the
    // numbers.
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(stored(back[i]), stored(List()[i]));
}

TEST_F(ImportListOps, NamesTheRuleMakesMainFormatsAreStoredWithoutRepair)
{
    // Only "A #1" is a sub-template here. A suffix that is no number, zero or negative, or a '#'
    // with no name before it, makes a main format.
    List() = formatList({"A #x", "A #0", "#A", "A", "A #1", "A #-1"});
    const vtltest::TempDir dir;
    const std::string path = dir.File("TqFormats.ini");
    ASSERT_TRUE(SaveImportFile(path.c_str(), List()));
    Halvo::IniFile ini;
    ini.Construct(path.c_str(), nullptr, nullptr, false);
    std::vector<ImportFormatData> back;
    EXPECT_FALSE(ImportLoadFormats(ini, back, false));
    // The numbers run on past the sub-template: A has 5, "A #1" has 0 and "A #-1" has 6.
    EXPECT_EQ(describe(back),
              QStringList({"SysLog:1", "A #x:2", "A #0:3", "#A:4", "A:5", "A #1:0", "A #-1:6"}));
}
