// The columns dialog and the outline-levels dialog: working copies, the
// rules of checking, moving and swapping, results, titles and sizes.
#include "AuxTreeDialog.h"
#include "DialogsFixture.h"
#include "DialogHelperListHeader.h"
#include "FieldsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <initializer_list>
#include <vector>

namespace
{
// Tests two settings dialogs: one that picks, orders and formats table columns, and one that picks
// up to two levels for an auxiliary tree. Both edit a working copy and write to the caller's
// structure on Ok, with a result of 0 when nothing changed. The tests build that structure, act
// through the widgets or the Pressed methods, and compare the working state, the caller's data and
// the result. The helpers find rows by field id, because checking and moving change row numbers.
// With a table given, both dialogs also offer buttons that work on the global defaults, so those
// tests read and write PrefGlobal or prefTqTable.
PrefTableFields columnsOf(std::initializer_list<int> fields)
{
    PrefTableFields columns;
    // Unused slots are filled with -1, no field, so a Count larger than the list given here
    // exposes known values. The clamping test relies on this.
    std::fill(std::begin(columns.Field), std::end(columns.Field), -1);
    columns.Count = int(fields.size());
    std::copy(fields.begin(), fields.end(), columns.Field);
    return columns;
}

std::vector<int> visible(const PrefTableFields& columns)
{
    // Count is trusted as the length, so it has to lie within the Field array.
    return std::vector<int>(columns.Field, columns.Field + columns.Count);
}

// The list holds the unselected fields too, so a hidden field also has a row. For an id that
// occurs twice the first row is returned, and -1 means that the id is not listed.
int rowOf(FieldsDialog& dialog, int field)
{
    QTableWidget* list = dialog.List();
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 0)->data(Qt::UserRole).toInt() == field) return row;
    return -1;
}

void toggle(FieldsDialog& dialog, int field)
{
    // The field must be in the list, as the item is used without a null check. The row is looked
    // up on each call because the previous toggle may have moved it.
    QTableWidgetItem* item = dialog.List()->item(rowOf(dialog, field), 0);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Makes the field's row current; the Pressed move methods take no argument and act on that row.
void select(FieldsDialog& dialog, int field)
{
    dialog.List()->setCurrentCell(rowOf(dialog, field), 0);
}

// A null result is meaningful: tests use it to show that a dialog has no such button.
QPushButton* button(QDialog& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

class FieldsDialogTest : public SettingsTest
{
protected:
    // The test framework builds a new fixture for each test, so a format changed in one test does
    // not carry over into the next.
    PrefTqTableFields Formats = PrefTqTable::DefaultFormats();
};
} // namespace

// One run of the columns dialog. Expected must hold both in the working copy after Action and in
// the caller's columns after Ok.
struct MoveCase
{
    const char* Name;
    std::vector<int> Start;
    std::function<void(FieldsDialog&)> Action;
    std::vector<int> Expected;
};

// Checking a field puts it before the first visible field with a greater id, not at a sorted
// place. In {3, 18, 9} the first id above 11 is 18, which gives {3, 11, 18, 9}. With no greater id
// it goes to the end, so 18 unchecked and checked again in {18, 3, 9} loses its first place. Moves
// past either end leave the order alone.
TEST_F(FieldsDialogTest, ChecksAndMovesGiveTheOrder)
{
    const std::vector<MoveCase> cases = {
        {"check inserts before the first greater id",
         {3, 18, 9},
         [](FieldsDialog& d) { toggle(d, 11); },
         {3, 11, 18, 9}},
        {"check 10 among 6 12 5", {6, 12, 5}, [](FieldsDialog& d) { toggle(d, 10); }, {6, 10, 12, 5}},
        {"check appends when none is greater", {3, 9}, [](FieldsDialog& d) { toggle(d, 20); }, {3, 9, 20}},
        {"uncheck then recheck moves to the rule's place",
         {18, 3, 9},
         [](FieldsDialog& d)
         {
             toggle(d, 18);
             toggle(d, 18);
         },
         {3, 9, 18}},
        {"top of the last", {1, 2, 3}, [](FieldsDialog& d) { select(d, 3), d.PressedTop(); }, {3, 1, 2}},
        {"top of the first does nothing",
         {1, 2, 3},
         [](FieldsDialog& d) { select(d, 1), d.PressedTop(); },
         {1, 2, 3}},
        {"up of the first does nothing",
         {1, 2, 3},
         [](FieldsDialog& d) { select(d, 1), d.PressedUp(); },
         {1, 2, 3}},
        {"up of the last", {1, 2, 3}, [](FieldsDialog& d) { select(d, 3), d.PressedUp(); }, {1, 3, 2}},
        {"down of the first", {1, 2, 3}, [](FieldsDialog& d) { select(d, 1), d.PressedDown(); }, {2, 1, 3}},
        {"down of the last does nothing",
         {1, 2, 3},
         [](FieldsDialog& d) { select(d, 3), d.PressedDown(); },
         {1, 2, 3}},
        {"bottom of the first",
         {1, 2, 3},
         [](FieldsDialog& d) { select(d, 1), d.PressedBottom(); },
         {2, 3, 1}},
        {"bottom of the last does nothing",
         {1, 2, 3},
         [](FieldsDialog& d) { select(d, 3), d.PressedBottom(); },
         {1, 2, 3}},
        {"the selection follows two moves",
         {1, 2, 3, 4},
         [](FieldsDialog& d)
         {
             // The second press works on the row where the first one left the field: {1, 2, 4, 3},
             // then {1, 4, 2, 3}. If the selection stayed behind, the second press would move
             // another field.
             select(d, 4);
             d.PressedUp();
             d.PressedUp();
         },
         {1, 4, 2, 3}},
    };
    for (const MoveCase& c : cases)
    {
        // columnsOf takes an initializer list, which cannot be made from a vector, so the start
        // order is copied in by hand over the -1 filling.
        PrefTableFields columns = columnsOf({});
        columns.Count = int(c.Start.size());
        std::copy(c.Start.begin(), c.Start.end(), columns.Field);
        FieldsDialog dialog(nullptr, &columns, &Formats, nullptr);
        c.Action(dialog);
        // Checked before Ok as well, so a failure shows whether the editing or the copying back
        // went wrong.
        EXPECT_EQ(c.Expected, visible(dialog.WorkingColumns())) << c.Name;
        dialog.PressedOk();
        EXPECT_EQ(c.Expected, visible(columns)) << c.Name;
        // Result 0 means that the order ended as it began, even if a button was pressed in
        // between.
        EXPECT_EQ(c.Expected == c.Start ? 0 : 1, dialog.result()) << c.Name;
    }
}

TEST_F(FieldsDialogTest, AFormatChangeSurvivesMovesAndIsReturned)
{
    PrefTableFields columns = columnsOf({FIELD_TIME, FIELD_SEQ, FIELD_TEXT});
    FieldsDialog dialog(nullptr, &columns, &Formats, nullptr);
    QComboBox* seq = dialog.FormatBox(rowOf(dialog, FIELD_SEQ));
    ASSERT_TRUE(seq->isEnabled());
    // Boxes of numeric fields leave out the string format, so a box index is the format value
    // minus one.
    EXPECT_EQ(FIELDFORMAT_INT - 1, seq->currentIndex());
    seq->setCurrentIndex(FIELDFORMAT_HEX - 1);
    select(dialog, FIELD_SEQ);
    // Moving SEQ up and then adding PID both shift rows. The format choice has to travel with its
    // field, so the box is looked up afresh afterwards instead of using the old pointer.
    dialog.PressedTop();
    toggle(dialog, FIELD_PID);
    EXPECT_EQ(FIELDFORMAT_HEX - 1, dialog.FormatBox(rowOf(dialog, FIELD_SEQ))->currentIndex());
    dialog.PressedOk();
    // Columns and formats both changed here, which gives 3; a change of columns alone gives 1 in
    // the other tests.
    EXPECT_EQ(3, dialog.result());
    EXPECT_EQ(FIELDFORMAT_HEX, Formats.format[FIELD_SEQ]);
    // SEQ comes first from the move to the top. PID then goes before TEXT, the first visible field
    // with a greater id.
    EXPECT_EQ((std::vector<int>{FIELD_SEQ, FIELD_TIME, FIELD_PID, FIELD_TEXT}), visible(columns));
}

TEST_F(FieldsDialogTest, FormatBoxesOfNumericAndTextFields)
{
    PrefTableFields columns = columnsOf({FIELD_TIME, FIELD_TEXT});
    FieldsDialog dialog(nullptr, &columns, &Formats, nullptr);
    QComboBox* time = dialog.FormatBox(rowOf(dialog, FIELD_TIME));
    QComboBox* text = dialog.FormatBox(rowOf(dialog, FIELD_TEXT));
    EXPECT_EQ(FIELDFORMAT_Nums - 1, time->count());
    EXPECT_EQ(QString(enumTable_FIELDFORMAT[FIELDFORMAT_MICROSECONDS].Text), time->currentText());
    EXPECT_EQ(QString(enumTable_FIELDFORMAT[FIELDFORMAT_INT].Text), time->itemText(0));
    EXPECT_FALSE(text->isEnabled());
    // A text field's box has one entry more than a numeric one, the string format. It is disabled
    // and grey, because the format of such a field cannot be chosen.
    EXPECT_EQ(FIELDFORMAT_Nums, text->count());
    EXPECT_EQ(QString(enumTable_FIELDFORMAT[FIELDFORMAT_STR].Text), text->currentText());
    EXPECT_TRUE(text->styleSheet().contains("color:grey"));
    // TNAME is not among the visible columns, so this also shows that unselected fields are
    // listed, as the key with its title in brackets.
    EXPECT_EQ(QString("TNAME (Thread)"), dialog.List()->item(rowOf(dialog, FIELD_TNAME), 0)->text());
    dialog.PressedOk();
    EXPECT_EQ(0, dialog.result());
}

TEST_F(FieldsDialogTest, TheLastColumnIsRefusedWithAWarning)
{
    PrefTableFields columns = columnsOf({FIELD_TEXT});
    const PrefTableFields before = columns;
    FieldsDialog dialog(nullptr, &columns, &Formats, nullptr);
    // The answer is queued first because the box opens inside toggle, as soon as the check state
    // changes.
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    toggle(dialog, FIELD_TEXT);
    EXPECT_EQ(QStringList{"W:At least one table column should remain"}, Shell.Boxes);
    // The refused change is undone in the list too, so the check mark and the working columns
    // still agree.
    EXPECT_EQ(Qt::Checked, dialog.List()->item(rowOf(dialog, FIELD_TEXT), 0)->checkState());
    dialog.PressedOk();
    EXPECT_EQ(0, dialog.result());
    EXPECT_EQ(visible(before), visible(columns));
}

TEST_F(FieldsDialogTest, UncheckingFreesTheLastSlotAsZero)
{
    PrefTableFields columns = columnsOf({FIELD_TIME, FIELD_SEQ});
    FieldsDialog dialog(nullptr, &columns, &Formats, nullptr);
    toggle(dialog, FIELD_SEQ);
    dialog.PressedOk();
    EXPECT_EQ(1, dialog.result());
    EXPECT_EQ(1, columns.Count);
    // The slot behind the new end is set to 0 and keeps neither the old id nor -1. Code that
    // compares whole Field arrays depends on this value.
    EXPECT_EQ(0, columns.Field[1]);
}

// Column lists from files: ids out of range never index the formats.
TEST_F(FieldsDialogTest, OutOfRangeIdsAndCountsAreShownNotUsed)
{
    // Two bad ids, -1 and 30, and a repeated TIME. Each entry keeps its own row, and the bad ones
    // get a disabled box that shows the string format.
    PrefTableFields columns = columnsOf({-1, FIELD_TIME, 30, FIELD_TIME});
    FieldsDialog dialog(nullptr, &columns, &Formats, nullptr);
    QTableWidget* list = dialog.List();
    EXPECT_EQ(QString("None (None)"), list->item(0, 0)->text());
    EXPECT_EQ(QString("INCORRECT VALUE (INCORRECT VALUE)"), list->item(2, 0)->text());
    for (int row : {0, 2})
    {
        QComboBox* box = dialog.FormatBox(row);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(QString(enumTable_FIELDFORMAT[FIELDFORMAT_STR].Text), box->currentText());
    }
    // Four visible rows plus each field not among them. TIME is the one valid id in use, so one is
    // subtracted, not two, for its two rows.
    EXPECT_EQ(4 + FIELD_Nums - 1, list->rowCount());
    toggle(dialog, 30);
    dialog.PressedOk();
    EXPECT_EQ(1, dialog.result());
    // Unchecking the bad id 30 removes that entry alone; the -1 and the repeated TIME go back to
    // the caller as they came.
    EXPECT_EQ((std::vector<int>{-1, FIELD_TIME, FIELD_TIME}), visible(columns));

    for (int count : {0, 40})
    {
        PrefTableFields odd = columnsOf({FIELD_TIME});
        odd.Count = count;
        FieldsDialog clamped(nullptr, &odd, &Formats, nullptr);
        EXPECT_EQ(std::min(count, int(FIELD_Nums)), clamped.WorkingColumns().Count);
        // A count of 40 is cut to FIELD_Nums. The visible entries are then TIME and a run of -1,
        // and the 24 fields other than TIME follow as unselected rows. With a count of 0, each
        // field has one unselected row.
        EXPECT_EQ(count == 0 ? FIELD_Nums : FIELD_Nums + 24, clamped.List()->rowCount()) << count;
    }
}

TEST_F(FieldsDialogTest, DefaultsButtonsOnlyWithATable)
{
    PrefTableFields columns = columnsOf({FIELD_LINE, FIELD_FILE});
    {
        FieldsDialog plain(nullptr, &columns, &Formats, nullptr);
        EXPECT_EQ(QString("Select columns"), plain.windowTitle());
        EXPECT_EQ(nullptr, button(plain, "Load defaults"));
        EXPECT_EQ(QSize(550, 400), plain.size());
    }
    TqTable* table = new TqTable("/data/run.tq", "run", prefTqTable);
    FieldsDialog dialog(nullptr, &columns, &Formats, table);
    EXPECT_EQ(QString("Select columns for table 'run'"), dialog.windowTitle());
    ASSERT_NE(nullptr, button(dialog, "Set as default"));
    // Takes effect at once, without Ok: the global column list is written by the click itself.
    button(dialog, "Set as default")->click();
    EXPECT_EQ((std::vector<int>{FIELD_LINE, FIELD_FILE}), visible(PrefGlobal::ParamsTabTable.Fields));
    // Both parts of the defaults are changed behind the dialog, the columns in ParamsTabTable and
    // the formats in prefTqTable, to show that loading fetches both.
    PrefGlobal::ParamsTabTable.Fields = columnsOf({FIELD_PID});
    prefTqTable.Fields.format[FIELD_PID] = FIELDFORMAT_HEX;
    button(dialog, "Load defaults")->click();
    EXPECT_EQ(std::vector<int>{FIELD_PID}, visible(dialog.WorkingColumns()));
    // PID is now the single visible column, and visible ones come first, so its box is in row 0.
    EXPECT_EQ(FIELDFORMAT_HEX - 1, dialog.FormatBox(0)->currentIndex());
    table->Release();
}

TEST_F(FieldsDialogTest, HeaderIsFlatGreyWithBlackText)
{
    PrefTableFields columns = columnsOf({FIELD_TIME});
    FieldsDialog dialog(nullptr, &columns, &Formats, nullptr);
    // The dialog is shown first so that the header is laid out and its section positions match the
    // grabbed picture.
    dialog.show();
    QHeaderView* header = dialog.List()->horizontalHeader();
    ASSERT_NE(nullptr, dynamic_cast<DialogHelperListHeader*>(header));
    const QImage image = header->grab().toImage();
    // Samples the background near the left edge of the second section, close to the top and away
    // from the title. Widget coordinates are used as image pixels, which holds at a device pixel
    // ratio of 1.
    const int x = header->sectionViewportPosition(1) + 3;
    EXPECT_EQ(QColor(0xF1, 0xF1, 0xF1), image.pixelColor(x, 2));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int xx = header->sectionViewportPosition(0); xx < header->sectionViewportPosition(1); ++xx)
            if (qGray(image.pixel(xx, y)) < 60) ++dark;
    EXPECT_GT(dark, 10) << "the section title is drawn in black";
}

// ---- the outline-levels dialog ----

namespace
{
// Which controls accept input, compared as one value so that a failed case reports the whole
// state. The comparison and the stream operator below exist for EXPECT_EQ.
struct LevelsState
{
    bool Box2Enabled;
    bool Combo1Enabled;
    bool Combo2Enabled;
    bool SwapEnabled;
    bool operator==(const LevelsState& o) const
    {
        return Box2Enabled == o.Box2Enabled && Combo1Enabled == o.Combo1Enabled &&
               Combo2Enabled == o.Combo2Enabled && SwapEnabled == o.SwapEnabled;
    }
};

LevelsState stateOf(AuxTreeDialog& d)
{
    return {d.LevelBox(1)->isEnabled(), d.LevelCombo(0)->isEnabled(), d.LevelCombo(1)->isEnabled(),
            d.SwapButton()->isEnabled()};
}

// Prints four digits in the order of the fields: 1100 means that the second check box and the
// first combo are enabled, while the second combo and Swap are not.
std::ostream& operator<<(std::ostream& out, const LevelsState& s)
{
    return out << s.Box2Enabled << s.Combo1Enabled << s.Combo2Enabled << s.SwapEnabled;
}
} // namespace

// The second level depends on the first. Clearing the first turns both off, and checking it again
// brings the second back if it was on at that moment. With clicks {1, 0, 0} the user had switched
// the second off beforehand, so it stays off. Ids out of range are brought into range on opening:
// 30 becomes 0 and -7 becomes -1.
TEST_F(SettingsTest, LevelsEnableAndRememberAsClicked)
{
    struct Case
    {
        const char* Name;
        PrefTqTableAuxTree Start;
        std::vector<int> Clicks; // the check box of level 0 or 1
        LevelsState Expected;
        PrefTqTableAuxTree Result;
    };
    const std::vector<Case> cases = {
        {"none", {-1, -1}, {}, {false, false, false, false}, {-1, -1}},
        {"both", {11, 13}, {}, {true, true, true, true}, {11, 13}},
        {"first only", {11, -1}, {}, {true, true, false, false}, {11, -1}},
        {"unchecking the first clears the second", {11, 13}, {0}, {false, false, false, false}, {-1, -1}},
        {"checking the first again restores the second",
         {11, 13},
         {0, 0},
         {true, true, true, true},
         {11, 13}},
        {"a second unchecked stays unchecked", {11, 13}, {1, 0, 0}, {true, true, false, false}, {11, -1}},
        {"levels from a file", {30, -7}, {}, {true, true, false, false}, {0, -1}},
    };
    for (const Case& c : cases)
    {
        PrefTqTableAuxTree pair = c.Start;
        AuxTreeDialog dialog(nullptr, &pair, nullptr);
        for (int box : c.Clicks)
            dialog.LevelBox(box)->click();
        EXPECT_EQ(c.Expected, stateOf(dialog)) << c.Name;
        dialog.PressedOk();
        EXPECT_EQ(c.Result.TreeLevel1Field, pair.TreeLevel1Field) << c.Name;
        EXPECT_EQ(c.Result.TreeLevel2Field, pair.TreeLevel2Field) << c.Name;
        // Compared with the starting pair and not with the clicks: the {30, -7} case has no click,
        // yet gives 1, because the corrected ids differ from those passed in.
        const bool changed = c.Result.TreeLevel1Field != c.Start.TreeLevel1Field ||
                             c.Result.TreeLevel2Field != c.Start.TreeLevel2Field;
        EXPECT_EQ(changed ? 1 : 0, dialog.result()) << c.Name;
    }
}

TEST_F(SettingsTest, SwapNeedsBothLevels)
{
    PrefTqTableAuxTree one{FIELD_PID, -1};
    AuxTreeDialog single(nullptr, &one, nullptr);
    // Called directly, because the Swap button is disabled with one level and a click would not
    // reach the method. The method itself has to refuse, or PID would move to the second level.
    single.PressedSwap();
    single.PressedOk();
    EXPECT_EQ(0, single.result());

    PrefTqTableAuxTree two{FIELD_PID, FIELD_TNAME};
    AuxTreeDialog both(nullptr, &two, nullptr);
    both.SwapButton()->click();
    both.PressedOk();
    EXPECT_EQ(1, both.result());
    EXPECT_EQ(FIELD_TNAME, two.TreeLevel1Field);
    EXPECT_EQ(FIELD_PID, two.TreeLevel2Field);
}

TEST_F(SettingsTest, LevelsTitleWidthAndDefault)
{
    PrefTqTableAuxTree pair{FIELD_FILE, FIELD_LINE};
    {
        AuxTreeDialog plain(nullptr, &pair, nullptr);
        EXPECT_EQ(QString("Select Auxiliary Tree fields"), plain.windowTitle());
        EXPECT_EQ(350, plain.minimumWidth());
        EXPECT_EQ(350, plain.maximumWidth());
        EXPECT_EQ(nullptr, button(plain, "Set as default"));
        EXPECT_EQ(QString("Server Time"), plain.LevelCombo(0)->itemText(0));
    }
    TqTable* table = new TqTable("/data/run.tq", "run", prefTqTable);
    AuxTreeDialog dialog(nullptr, &pair, table);
    EXPECT_EQ(QString("Select Auxiliary Tree fields for table 'run'"), dialog.windowTitle());
    EXPECT_EQ(435, dialog.maximumWidth());
    // A combo index is the field id itself, with no offset, unlike the format boxes of the columns
    // dialog.
    dialog.LevelCombo(1)->setCurrentIndex(FIELD_FUNC);
    button(dialog, "Set as default")->click();
    EXPECT_EQ(FIELD_FILE, prefTqTable.AuxTree.TreeLevel1Field);
    EXPECT_EQ(FIELD_FUNC, prefTqTable.AuxTree.TreeLevel2Field);
    // Ok is never pressed here, so the choice of FUNC reaches the defaults while the caller's pair
    // still holds LINE.
    EXPECT_EQ(FIELD_LINE, pair.TreeLevel2Field) << "the caller's pair changes only on Ok";
    table->Release();
}
