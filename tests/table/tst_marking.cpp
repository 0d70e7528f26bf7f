// Marking rows on the tab's table, the expressions built from values shown
// in the table, the word under the pointer, and the jump and outline kinds.
#include "Fields.h"
#include "PrefData.h"
#include "QtPrinters.h"
#include "ScriptedShell.h"
#include "SmallTables.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TableContextMenus.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "table_ptr.h"
#include "ValueExpression.h"
#include "TabTestPeer.h"

#include <QAction>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The defaults give a record with known values, so a test overrides only the member it is about.
// The two pointers are borrowed, so their text must live at least until valuesTable has returned.
struct RecordValues
{
    const char* Text = "plain";
    const char* Func = "main";
    uint64_t Time = 45296789000ULL; // 12:34:56.789 in microseconds
    // The first part of the address sits in the highest byte: C0 is 192, A8 is 168, then 01 and
    // 02.
    uint32_t Ip = 0xC0A80102;       // 192.168.1.2
    uint64_t TqKey = 0x1F;
    uint64_t Num1 = 15;
    uint16_t Nest = 0;
};

// Builds n records with identical values, so an expression that matches one record matches row 0
// too. The caller takes over the raw pointer; the tests pass it straight to a TablePtr or to
// tabShowing.
TqTable* valuesTable(int n, const RecordValues& values = RecordValues())
{
    auto* table = new TqTable("/data/run.tq", "run", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        // Ten empty strings keep the slots from being null. If TQFLD_Nums grew past ten, the added
        // slots would be null pointers, so this list has to grow with it.
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = values.Text;
        strings[TQFLD_FUNC] = values.Func;
        r->SetTextValues(strings, nullptr);
        r->Time = values.Time;
        r->Ip = values.Ip;
        r->TqKey = values.TqKey;
        r->ProcessLine4Client(false);
        // Num1 and Nest are assigned after ProcessLine4Client, so the record ends with the
        // requested values whatever that call does to them.
        r->Num1 = values.Num1;
        r->Nest = values.Nest;
    }
    return table;
}

// Whether the expression compiles as an expression and matches row 0.
bool matchesFirstRow(TqTable& table, const QByteArray& expression)
{
    TqTableSearch search;
    // The mode is fixed to an expression, so a term with broken syntax fails here instead of being
    // looked for as a plain phrase.
    int mode = TqTableSearch::SEARCH_EXPRESSION;
    if (search.SearchSetExpression(table, expression.constData(), true, mode) != 1) return false;
    // The search starts at -1, before the first row, which makes row 0 the first candidate. A
    // first hit on a later row gives false.
    return search.SearchForward(table, ViewIndex(-1)).get() == 0;
}
} // namespace

// Single quotes are the default, and double quotes are used when the value itself holds a single
// quote. A value with both kinds gives an empty result. With == a value that needs double quotes
// and also holds * or ? gives an empty result too, while ~ still accepts it: "it's*" is written
// for ~ and refused for ==.
TEST(ValueExpression, QuotesAsTheOperatorAllows)
{
    const struct
    {
        const char* Value;
        const char* Op;
        const char* Expected; // empty: cannot be written
    } cases[] = {
        {"abc", "~", "'abc'"}, {"it's", "~", "\"it's\""},  {"it's*", "~", "\"it's*\""}, {"it's*", "==", ""},
        {"it's?", "==", ""},   {"it's", "==", "\"it's\""}, {"a*b", "==", "'a*b'"},      {"'\"", "~", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QByteArray(c.Expected), ValueExpression::Quote(c.Value, c.Op)) << c.Value << " " << c.Op;
}

// String fields are compared with ~ and are always quoted in these cases, the others with ==.
// Plain digits, hexadecimal and IP values stay bare, while a sign, a decimal point or a time
// brings quotes: 1234 gives PID==1234, but -5 gives PID=='-5'. An empty result means that no term
// can be written, which covers an empty value, both kinds of quotes, bytes that are not UTF-8 and
// a field number outside the known ones.
TEST(ValueExpression, TermsByFieldAndFormat)
{
    const struct
    {
        int Field;
        int Format;
        const char* Value;
        const char* Expected;
    } cases[] = {
        {FIELD_TEXT, FIELDFORMAT_STR, "hello world", "TEXT~'hello world'"},
        {FIELD_FUNC, FIELDFORMAT_STR, "it's", "FUNC~\"it's\""},
        {FIELD_PID, FIELDFORMAT_INT, "1234", "PID==1234"},
        {FIELD_PID, FIELDFORMAT_INT, "-5", "PID=='-5'"},
        {FIELD_TQKEY, FIELDFORMAT_HEX, "0x1F", "TQKEY==0x1F"},
        {FIELD_IP, FIELDFORMAT_IP, "192.168.1.2", "IP==192.168.1.2"},
        {FIELD_NUM1, FIELDFORMAT_DECIMAL2, "0.15", "NUM1=='0.15'"},
        {FIELD_TIME, FIELDFORMAT_MILLISECONDS, "12:34:56.789", "TIME=='12:34:56.789'"},
        {FIELD_TEXT, FIELDFORMAT_STR, "", ""},
        {FIELD_TEXT, FIELDFORMAT_STR, "both ' and \"", ""},
        {FIELD_TEXT, FIELDFORMAT_STR, "caf\xE9", ""}, // not UTF-8
        {-1, FIELDFORMAT_STR, "x", ""},
        {25, FIELDFORMAT_STR, "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QByteArray(c.Expected), ValueExpression::Term(c.Field, c.Format, c.Value)) << c.Value;
    // FieldKey returns a readable text even for numbers that are not fields, so its result cannot
    // be used to tell whether a field is valid. Term returns an empty term for the same two
    // numbers.
    EXPECT_EQ("None", ValueExpression::FieldKey(-1));
    EXPECT_EQ("INCORRECT VALUE", ValueExpression::FieldKey(25));
}

// Every term built from a record's shown values compiles and matches that
// record, whatever the value holds.
TEST(ValueExpression, BuiltTermsMatchTheirRecord)
{
    const std::string longest(383, 'q'); // the whole string area of a record
    const char* texts[] = {"plain",       "it's", "it's * wild?", "x' \"y\"",
                           "caf\xC3\xA9", "*?*",  longest.c_str()};
    for (const char* text : texts)
    {
        RecordValues values;
        values.Text = text;
        // This compares pointers, not contents. It works because the array holds the very pointer
        // that longest.c_str() returns, and longest is not changed afterwards. FUNC is left empty
        // here since TEXT already takes all the room.
        values.Func = text == longest.c_str() ? "" : text;
        TablePtr table(valuesTable(1, values));
        // A reference to the table's own formats, so the format given to Term below is the one the
        // table holds when the value is shown.
        PrefTqTableFields& formats = table->Prefs.Fields;
        formats.format[FIELD_NUM1] = FIELDFORMAT_DECIMAL2;
        formats.format[FIELD_TQKEY] = FIELDFORMAT_HEX;
        formats.format[FIELD_IP] = FIELDFORMAT_IP;
        const TqdRecord& record = (*table)[0];
        int written = 0;
        for (int field : {FIELD_TEXT, FIELD_FUNC, FIELD_TIME, FIELD_IP, FIELD_NUM1, FIELD_TQKEY, FIELD_SEQ})
        {
            const QByteArray term =
                ValueExpression::Term(field, formats.format[field], record.DisplayString(field));
            // An empty term is a legitimate answer for a value that cannot be quoted, so it is
            // skipped rather than failed.
            if (term.isEmpty()) continue;
            ++written;
            EXPECT_TRUE(matchesFirstRow(*table, term)) << term.constData();
        }
        // Keeps the test from passing with nothing checked. The text with both kinds of quotes
        // loses its TEXT and FUNC terms, which leaves at most five of the seven fields, still
        // above this floor.
        EXPECT_GE(written, 4) << text;
    }
}

// The separator counts towards the limit, but the first term gets none: 500 + 4 + 500 is 1004.
// Another 96 bytes would make 1104 and are refused, while 91 make exactly 1099, the limit, which
// is still allowed. The last size also shows that the refused call left the expression as it was,
// without even a stray separator.
TEST(ValueExpression, AppendKeepsWholeTermsWithinTheLimit)
{
    QByteArray expression;
    const QByteArray term(500, 'a');
    EXPECT_TRUE(ValueExpression::Append(expression, term, " && "));
    EXPECT_TRUE(ValueExpression::Append(expression, term, " && "));
    EXPECT_EQ(1004, expression.size());
    EXPECT_FALSE(ValueExpression::Append(expression, QByteArray(96, 'b'), " && "));
    EXPECT_TRUE(ValueExpression::Append(expression, QByteArray(91, 'b'), " && "));
    EXPECT_EQ(ValueExpression::MaxLength, expression.size());
}

TEST(MakeFieldsStringFromeRec, JoinsTheVisibleNonEmptyFields)
{
    // Declared before the tab, so it is destroyed after it and outlives anything the tab does
    // while closing. The other tests with a shell keep the same order.
    ScriptedShell shell;
    RecordValues values;
    values.Text = "it's";
    // FIELD_HOST is visible but empty in these records, and -1 is no field. Neither may leave a
    // term or a doubled separator in the result.
    auto tab = tabShowing(valuesTable(2, values), {FIELD_TIME, FIELD_HOST, FIELD_TEXT, FIELD_FUNC, -1});
    tab->RecordTable()->Prefs.Fields.format[FIELD_TIME] = FIELDFORMAT_MILLISECONDS;
    TqdRecord& record = (*tab->RecordTable())[0];
    const QString expression = tab->QuickSearch().MakeFieldsStringFromeRec(record);
    // The expected time is read back from the record, so the test compares against what the table
    // shows in the format set above.
    const QString time = QString::fromUtf8(record.DisplayString(FIELD_TIME));
    EXPECT_EQ("TIME=='" + time + "' && TEXT~\"it's\" && FUNC~'main'", expression);
    EXPECT_TRUE(matchesFirstRow(*tab->RecordTable(), expression.toUtf8()));
}

// Four visible columns of the same field give four equal terms, as duplicates are not merged. Two
// take 377 + 4 + 377 = 758 bytes, and a third would bring that to 1139. The closing quote at the
// end shows that the last term was kept whole and not cut at the limit.
TEST(MakeFieldsStringFromeRec, StopsBeforeATermThatWouldPassTheLimit)
{
    ScriptedShell shell;
    const std::string longText(370, 'x');
    RecordValues values;
    values.Text = longText.c_str();
    auto tab = tabShowing(valuesTable(1, values), {FIELD_TEXT, FIELD_TEXT, FIELD_TEXT, FIELD_TEXT});
    const QString expression = tab->QuickSearch().MakeFieldsStringFromeRec((*tab->RecordTable())[0]);
    EXPECT_LE(expression.size(), ValueExpression::MaxLength);
    EXPECT_EQ(1, expression.count(" && ")); // two whole terms of 377 bytes; a third passes 1099
    EXPECT_TRUE(expression.endsWith("x'"));
}

// The steps build on one another in the same tab. Rows 5 to 10 give 6, rows 0 to 2 bring 9, rows
// 18 and 19 bring 11, and taking row 6 away leaves 10. Bounds may come in either order, and the
// status line keeps the order given while counting from one. Out-of-range bounds are moved to the
// first or last row.
TEST(AddOrRemoveRowSelection, ClampsReportsFromOneAndCountsSelected)
{
    ScriptedShell shell;
    auto tab = tabShowing(valuesTable(20), {FIELD_TEXT});
    const struct
    {
        int From, To;
        bool On;
        const char* Status;
        int Selected;
    } steps[] = {
        {10, 5, true, "Selected range from 11 to 6", 6},
        {-1, 2, true, "Selected range from 1 to 3", 9},
        {18, 40, true, "Selected range from 19 to 20", 11},
        {6, 6, false, "Deselected range from 7 to 7", 10},
    };
    for (const auto& s : steps)
    {
        tab->Marks().AddOrRemoveRowSelection(s.From, s.To, s.On, 0);
        ASSERT_FALSE(shell.StatusBar.isEmpty());
        EXPECT_EQ(s.Status, shell.StatusBar.last());
        // The table's own counter and the tab's count are checked after each step, as both must
        // follow a change.
        EXPECT_EQ(s.Selected, tab->RecordTable()->NumSelected);
        EXPECT_EQ(s.Selected, tab->SelectedCount());
    }
    // Row 5 must still have its range after row 6 was taken out of the middle of 5 to 10. Passing
    // 0 as the colour meant the tab's own selection colour.
    EXPECT_EQ(tab->ViewPrefs().ColorSelect, (*tab->RecordTable())[5].Range->Kind);
    // Row 0 is already selected by the second step, so this also shows that selecting again with a
    // colour replaces the earlier one.
    tab->Marks().AddOrRemoveRowSelection(0, 0, true, 0x123456);
    EXPECT_EQ(0x123456u, (*tab->RecordTable())[0].Range->Kind);
}

// With no rows there is nothing to clamp the bounds to, so the call must return before it counts
// or reports anything.
TEST(AddOrRemoveRowSelection, DoesNothingOnAnEmptyTable)
{
    ScriptedShell shell;
    auto tab = tabShowing(valuesTable(0), {FIELD_TEXT});
    tab->Marks().AddOrRemoveRowSelection(-1, 3, true, 0);
    EXPECT_TRUE(shell.StatusBar.isEmpty());
    EXPECT_EQ(0, tab->RecordTable()->NumSelected);
}

TEST(AddOrRemoveRowSelection, AnInconsistentRangeListIsLoggedAndSurvived)
{
    ScriptedShell shell;
    auto tab = tabShowing(valuesTable(10), {FIELD_TEXT});
    tab->Marks().AddOrRemoveRowSelection(2, 4, true, 0);
    // a row that claims a range it lies outside of
    TqdRecord& stray = (*tab->RecordTable())[7];
    // Row 7 now points at the range of rows 2 to 4, so the row and the range disagree about where
    // the selection lies.
    stray.Range = (*tab->RecordTable())[3].Range;
    tab->Marks().AddOrRemoveRowSelection(7, 7, false, 0);
    ASSERT_FALSE(shell.SystemLog.isEmpty());
    EXPECT_TRUE(shell.SystemLog.last().contains("inconsistency in selection data"));
    // Undoes the damage by hand, so the next selection starts from consistent data. The final
    // count is rows 2 to 4 plus row 8, which shows that the failed deselection did not lower it.
    stray.Range = nullptr;
    tab->Marks().AddOrRemoveRowSelection(8, 8, true, 0);
    EXPECT_EQ(4, tab->RecordTable()->NumSelected);
}

// The index counts from zero and the status line from one, so index 4 is reported as row 5. The
// index and the record are passed separately and must describe the same row.
TEST(AddOrRemoveRecordSelection, OneRecordWithItsStatus)
{
    ScriptedShell shell;
    auto tab = tabShowing(valuesTable(10), {FIELD_TEXT});
    tab->Marks().AddOrRemoveRecordSelection(4, (*tab->RecordTable())[4], true);
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    EXPECT_EQ("Selected row 5", shell.StatusBar.last());
    EXPECT_EQ(1, tab->SelectedCount());
    tab->Marks().AddOrRemoveRecordSelection(4, (*tab->RecordTable())[4], false);
    EXPECT_EQ("Deselected row 5", shell.StatusBar.last());
    EXPECT_EQ(0, tab->RecordTable()->NumSelected);
}

TEST(FindWordUnderCursor, TheWordWhosePixelsReachThePointer)
{
    ScriptedShell shell;
    auto tab = tabShowing(valuesTable(1), {FIELD_TEXT, FIELD_FILE});
    // Indentation is switched off because endOf measures the bare text.
    TabTestPeer::ChangeablePrefs(*tab).IndentText = false;
    const QString text = "open /usr/lib-x/a.so failed";
    // Positions are measured in the font at run time, since fixed pixel values would hold for one
    // font only.
    const QFontMetrics metrics(PrefGlobal::Fonts[0]);
    const int shift = PrefGlobal::TabTableTextHorizontalShift;
    // the pointer just inside each word's measured end
    auto endOf = [&](const QString& word)
    {
        // indexOf finds the first occurrence, so each tested word must appear only once in the
        // text. The measured prefix includes the character after the word; for "failed" there is
        // none, and left() then simply returns the whole text.
        const int p = text.indexOf(word);
        return metrics.horizontalAdvance(text.left(p + word.size() + 1)) + shift - 1;
    };
    EXPECT_EQ("open", tab->ContextMenus().FindWordUnderCursor(text, FIELD_TEXT, 0, 0));
    EXPECT_EQ("usr", tab->ContextMenus().FindWordUnderCursor(text, FIELD_TEXT, endOf("usr"), 0));
    // A slash ends a word but a hyphen does not.
    EXPECT_EQ("lib-x", tab->ContextMenus().FindWordUnderCursor(text, FIELD_TEXT, endOf("lib-x"), 0));
    EXPECT_EQ("failed", tab->ContextMenus().FindWordUnderCursor(text, FIELD_TEXT, endOf("failed"), 0));
    // Past the end of the last word the whole text is returned, and so it is for FIELD_FILE even
    // at its very start.
    EXPECT_EQ(text, tab->ContextMenus().FindWordUnderCursor(text, FIELD_TEXT, endOf("failed") + 50, 0));
    EXPECT_EQ(text, tab->ContextMenus().FindWordUnderCursor(text, FIELD_FILE, 0, 0));
    EXPECT_EQ("single", tab->ContextMenus().FindWordUnderCursor("single", FIELD_TEXT, 500, 0));
}

TEST(FindWordUnderCursor, IndentedTextIsMeasuredAsPainted)
{
    ScriptedShell shell;
    auto tab = tabShowing(valuesTable(1), {FIELD_TEXT});
    TabTestPeer::ChangeablePrefs(*tab).IndentText = true;
    const QString text = "alpha beta";
    const QFontMetrics metrics(PrefGlobal::Fonts[0]);
    // At nest 2 the painted line has six spaces and one more before the text, so "alpha" starts at
    // character 7 and its measured prefix is 13 characters long.
    const QString painted = QString("      ") + " " + text; // nest 2
    const int alphaEnd = metrics.horizontalAdvance(painted.left(painted.indexOf("alpha") + 6));
    EXPECT_EQ("alpha", tab->ContextMenus().FindWordUnderCursor(text, FIELD_TEXT, alphaEnd, 2));
    // alphaEnd leaves out the horizontal shift that endOf adds in the test above, so the 4 extra
    // pixels must be enough to cross it into "beta".
    EXPECT_EQ("beta", tab->ContextMenus().FindWordUnderCursor(text, FIELD_TEXT, alphaEnd + 4, 2));
    // without the indent the same x already lies past "alpha"
    TabTestPeer::ChangeablePrefs(*tab).IndentText = false;
    // The position must also stay short of the end of "beta", since beyond it the whole text would
    // come back.
    EXPECT_EQ("beta", tab->ContextMenus().FindWordUnderCursor(text, FIELD_TEXT, alphaEnd, 2));
}

TEST(JumpAndOutlineKinds, CheckTheActionAndBothFlags)
{
    ScriptedShell shell;
    // The calls below write to the global preferences as well as to the tab, so a copy is put back
    // at the end for later tests. The checks are EXPECT ones because a failed ASSERT would return
    // before that.
    const PrefTable saved = PrefGlobal::ParamsTabTable;
    auto tab = tabShowing(valuesTable(1), {FIELD_TEXT});
    for (bool on : {false, true})
    {
        tab->SetJumpsCheck(JUMP_BOOKMARKS, on);
        tab->SetOutlinesCheck(JUMP_DATA_ERRORS, on);
        EXPECT_EQ(on, tab->ToolBars().JumpAction(JUMP_BOOKMARKS)->isChecked());
        EXPECT_EQ(on, tab->ViewPrefs().Jumps[JUMP_BOOKMARKS]);
        EXPECT_EQ(on, PrefGlobal::ParamsTabTable.Jumps[JUMP_BOOKMARKS]);
        EXPECT_EQ(on, tab->ToolBars().OutlineAction(JUMP_DATA_ERRORS)->isChecked());
        EXPECT_EQ(on, tab->ViewPrefs().Outline[JUMP_DATA_ERRORS]);
        EXPECT_EQ(on, PrefGlobal::ParamsTabTable.Outline[JUMP_DATA_ERRORS]);
    }
    tab->SetJumpsCheck(JUMP_Nums, true); // no such kind: nothing
    PrefGlobal::ParamsTabTable = saved;
}

// The cases share one search object, so their order matters: the null case must run first, while
// no expression has been set. Blanks count as empty, whereas a text that does not compile gets its
// own message. The valid cases after it show that a refused expression does not block the next
// one.
TEST(AskEmptySearchExpression, TellsEmptyFromRefused)
{
    ScriptedShell shell;
    auto tab = tabShowing(valuesTable(3), {FIELD_TEXT});
    TqTableSearch& search = TableSearchOf(*tab->RecordTable());
    const struct
    {
        const char* Text; // null: nothing set yet
        int Mode;
        bool Usable;
        const char* Box;
    } cases[] = {
        {nullptr, 3, false, "W:Search expression is empty"},
        {"   ", 3, false, "W:Search expression is empty"},
        {"TEXT~~", TqTableSearch::SEARCH_EXPRESSION, false, "W:Incorrect search expression"},
        {"TEXT~'plain'", TqTableSearch::SEARCH_EXPRESSION, true, nullptr},
        {"plain", 3, true, nullptr},
    };
    for (const auto& c : cases)
    {
        shell.Boxes.clear();
        // Copied because the table of cases is const, and each call starts from the mode of its
        // own case.
        int mode = c.Mode;
        if (c.Text) search.SearchSetExpression(*tab->RecordTable(), c.Text, true, mode);
        // An answer is queued only where a box is expected. The comparison of the whole list below
        // then also fails on a box that should not have appeared.
        if (!c.Usable) shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
        EXPECT_EQ(c.Usable, tab->QuickSearch().AskEmptySearchExpression()) << (c.Text ? c.Text : "none");
        EXPECT_EQ(c.Box ? QStringList{c.Box} : QStringList(), shell.Boxes) << (c.Text ? c.Text : "none");
    }
}

// Both settings must be in place before the expression is built. Without them the other tests here
// get " && ".
TEST(MakeFieldsStringFromeRec, JoinsWithOrWhenTheFindDialogSaysSo)
{
    ScriptedShell shell;
    shell.FindDialogExists = true;
    shell.FindAnd = false;
    auto tab = tabShowing(valuesTable(1), {FIELD_TEXT, FIELD_FUNC});
    const QString expression = tab->QuickSearch().MakeFieldsStringFromeRec((*tab->RecordTable())[0]);
    EXPECT_EQ("TEXT~'plain' || FUNC~'main'", expression);
    EXPECT_TRUE(matchesFirstRow(*tab->RecordTable(), expression.toUtf8()));
}
