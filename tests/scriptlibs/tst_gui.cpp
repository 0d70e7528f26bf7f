// The dialog library: messages and questions answered by the scripted
// interface, and the input form filled and accepted or cancelled.
#include "ScriptBaseGui.h"
#include "ScriptLibsFixture.h"
#include "ScriptedShell.h"
#include "input_s.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Drives the message boxes and the input form, with ScriptedShell giving the answers a user would.
// A test queues its answers first, because the run meets its boxes on the way, then compares the
// printed text and the boxes the shell recorded. For a form the queued answer is a function that
// finds the editors in row order, reads what they show, may fill some in and presses a button. Two
// tests use no script: one calls the library directly, the other builds the dialog itself.
std::string run(const std::string& script)
{
    return runScript(script).Text();
}

QList<QWidget*> editors(QDialog* form)
{
    QList<QWidget*> found;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) found.append(w);
    // findChildren walks depth first in creation order: the rows' order.
    return found;
}

// The cast to QComboBox holds only for widgets from editors, which lets through nothing but line
// edits and combo boxes.
QString shown(QWidget* editor)
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) return edit->text();
    return static_cast<QComboBox*>(editor)->currentText();
}

// The text must match the button's exactly, case included; with no match nothing is clicked and
// the form stays as it is.
void press(QDialog* form, const char* button)
{
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == QLatin1String(button)) b->click();
}

// An answer that records what the form shows, applies edit, then presses
// the button.
std::function<int(QDialog*)> answer(QStringList* seen, std::function<void(QList<QWidget*>)> edit,
                                    const char* button)
{
    // The parameters are copied and so outlive this call, but seen is a pointer: the caller's list
    // must live until the form has been answered.
    return [=](QDialog* form)
    {
        const QList<QWidget*> fields = editors(form);
        // Read before edit runs, so seen holds the initial values.
        for (QWidget* f : fields)
            seen->append(shown(f));
        if (edit) edit(fields);
        press(form, button);
        return form->result();
    };
}

TEST(GuiMessage, InformationAndQuestionBoxes)
{
    struct Case
    {
        const char* Script;
        QMessageBox::StandardButton Answer;
        const char* Expected;
        const char* Box;
    };
    // Only Yes gives 1; No and an answer of NoButton both give 0. The plain 1 in the last script
    // asks for the same box as BUTTON_YES_NO.
    const Case cases[] = {
        {"test.print(gui.message('Hello'));", QMessageBox::Ok, "0|# completed", "I:Hello"},
        {"test.print(gui.message('', BUTTON_OK));", QMessageBox::Ok, "0|# completed", "I:"},
        {"test.print(gui.message('Go on?', BUTTON_YES_NO));", QMessageBox::Yes, "1|# completed", "Q:Go on?"},
        {"test.print(gui.message('Go on?', BUTTON_YES_NO));", QMessageBox::No, "0|# completed", "Q:Go on?"},
        {"test.print(gui.message('Größe ✓?', 1));", QMessageBox::NoButton, "0|# completed", "Q:Größe ✓?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Script);
        ScriptedShell shell;
        shell.Answers << ScriptedAnswer(c.Answer);
        EXPECT_EQ(run(c.Script), c.Expected);
        ASSERT_EQ(shell.Shown.size(), 1);
        EXPECT_EQ(shell.Boxes.value(0), QString::fromUtf8(c.Box));
        const bool question = c.Box[0] == 'Q';
        EXPECT_EQ(shell.Shown[0].Title, question ? "Script question" : "Script info");
        EXPECT_EQ(shell.Shown[0].Buttons, question ? QMessageBox::Yes | QMessageBox::No
                                                   : QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(shell.Shown[0].DefaultButton, QMessageBox::NoButton);
    }
}

TEST(GuiInput, FieldsOfEachKindAcceptedOrCancelled)
{
    // Each field takes three arguments: its kind or an array of choices, a label, and the variable
    // to fill. The result is 0 for Ok and Cancel alike, so only the variables tell them apart.
    const std::string script =
        "var n = 7; var d = 2.5; var s = 5; var c = 'b'; var abc = {'a', 'b', 'c'};\n"
        "var r = gui.input(DLG_INPUT_INTEGER, 'Count', n, DLG_INPUT_DOUBLE, 'Scale', d,\n"
        "  DLG_INPUT_STRING, 'Name', s, abc, 'Pick', c);\n"
        "test.print(r); test.print(n + 1); test.print(d * 2); test.print(s + '!');"
        "test.print(c + '!');";
    {
        ScriptedShell shell;
        QStringList seen;
        shell.DialogAnswers << answer(
            &seen,
            [](QList<QWidget*> f)
            {
                static_cast<QLineEdit*>(f[0])->setText("12");
                static_cast<QLineEdit*>(f[1])->setText("0.25");
                static_cast<QLineEdit*>(f[2])->setText("Ünïcode ✓");
                static_cast<QComboBox*>(f[3])->setCurrentIndex(2);
            },
            "Ok");
        // 12 + 1 gives 13 and 0.25 * 2 gives 0.500000, while s, an integer before, now holds text.
        EXPECT_EQ(run(script), "0|13|0.500000|Ünïcode ✓!|c!|# completed");
        EXPECT_EQ(seen, QStringList({"7", "2.5", "5", "b"}));
        EXPECT_EQ(shell.Boxes, QStringList("D:Enter values"));
    }
    {
        ScriptedShell shell;
        QStringList seen;
        // The 99 is typed but Cancel drops it: n stays 7 and n + 1 prints 8.
        shell.DialogAnswers << answer(
            &seen, [](QList<QWidget*> f) { static_cast<QLineEdit*>(f[0])->setText("99"); }, "Cancel");
        EXPECT_EQ(run(script), "0|8|5.000000|5!|b!|# completed");
    }
}

TEST(GuiInput, InitialValuesFollowTheTargetsTypes)
{
    ScriptedShell shell;
    QStringList seen;
    shell.DialogAnswers << answer(&seen, nullptr, "Cancel");
    EXPECT_EQ(run("var a = 'text'; var b = 3; var c = 4; var d = 'x'; var e = 1;\n"
                  "var pq = {'p', 'q'}; var mixed = {1, 2.5, 'r'};\n"
                  "gui.input(DLG_INPUT_INTEGER, 'a', a, DLG_INPUT_DOUBLE, 'b', b, DLG_INPUT_STRING, 'c', c,\n"
                  "  pq, 'd', d, mixed, 'e', e);"),
              "# completed");
    // A text in an integer field starts as 0, and 'x', which is no choice of pq, falls back to the
    // first one. The integer 1 shows the choice written 1, not the one at position 1, which is
    // 2.5.
    EXPECT_EQ(seen, QStringList({"0", "3", "4", "p", "1"}));
    EXPECT_EQ(shell.Boxes, QStringList("D:Enter values"));
}

TEST(GuiInput, LabelsAndChoicesOutsideAscii)
{
    ScriptedShell shell;
    QStringList labels, seen;
    shell.DialogAnswers << [&](QDialog* form)
    {
        for (const QLabel* label : form->findChildren<QLabel*>())
            labels << label->text();
        const QList<QWidget*> fields = editors(form);
        static_cast<QComboBox*>(fields[0])->setCurrentIndex(1);
        press(form, "Ok");
        return form->result();
    };
    EXPECT_EQ(run("var c = 'Ärger'; var kinds = {'Ärger', 'Größe ✓'};\n"
                  "gui.input(kinds, 'Wählen 選択', c); test.print(c);"),
              "Größe ✓|# completed");
    EXPECT_EQ(labels, QStringList(QString::fromUtf8("Wählen 選択")));
}

// Ok without typing leaves every value as it was, however many digits it
// has.
TEST(GuiInput, UneditedValuesSurviveOk)
{
    // n is 10^18 + 7. Doubles of that size lie 128 apart, so a field that went through one would
    // lose the 7. The sum 0.1 + 0.2 needs all 17 digits, 0.30000000000000004, to read back as
    // equal.
    ScriptedShell shell;
    QStringList seen;
    shell.DialogAnswers << answer(&seen, nullptr, "Ok");
    EXPECT_EQ(
        run("var n = 1000000000 * 1000000000 + 7; var d = 0.1 + 0.2; var m = 0 - n;\n"
            "gui.input(DLG_INPUT_INTEGER, 'n', n, DLG_INPUT_DOUBLE, 'd', d, DLG_INPUT_INTEGER, 'm', m);\n"
            "var e = 0.1 + 0.2; var same = 0; if (d == e) { same = 1; }\n"
            "test.print(n - 1000000000000 * 1000000); test.print(same); test.print(m + n);"),
        "7|1|0|# completed");
    EXPECT_EQ(seen, QStringList({"1000000000000000007", "0.30000000000000004", "-1000000000000000007"}));
}

// An editor left with just a sign, or emptied, still stores a number on Ok, and d stays a double,
// printed as 0.000000.
TEST(GuiInput, TextsThatAreNoNumbersReadAsZero)
{
    ScriptedShell shell;
    QStringList seen;
    shell.DialogAnswers << answer(
        &seen,
        [](QList<QWidget*> f)
        {
            static_cast<QLineEdit*>(f[0])->setText("-");
            static_cast<QLineEdit*>(f[1])->setText("");
        },
        "Ok");
    EXPECT_EQ(run("var n = 5; var d = 1.5; gui.input(0, 'n', n, 1, 'd', d); test.print(n); test.print(d);"),
              "0|0.000000|# completed");
}

TEST(GuiInput, ArgumentErrorsComeBeforeTheForm)
{
    struct Case
    {
        const char* Script;
        const char* Expected;
    };
    const Case cases[] = {
        {"var v = 1; gui.input(0, 'x', v, 1, 'y');",
         "# error: Arguments count must be a multiple of three 1"},
        {"var v = 1; gui.input(7, 'x', v);", "# error: Argument 0 has incorrect value 7 1"},
        {"gui.input(0, 'x', 5);", "# error: Argument 2 must be a variable 1"},
        {"var v = 1; gui.input(0, 'x', v, 0, 'y', 2 + 3);", "# error: Argument 5 must be a variable 1"},
        {"var v = 1; gui.input('k', 'x', v);", "# error: Argument 0 type error 1"},
        {"var v = 1; gui.input(0, 'x', v, 2.5, 'y', v);", "# error: Argument 3 type error 1"},
        {"var v = 1; gui.input(0, 'x', v, 0, 7, v);", "# error: Argument 4 type error 1"},
        {"var v = 1; gui.input(0, 5, v);",
         "# error: Error: Argument 1 has incorrect type INTEGER TYPE in function  gui.input, Line: 1"},
        {"var v = 1;\ngui.input(0, 'a', v, 0, 'b', v, 0, 'c', v, 0, 'd', v, 0, 'e', v, 0, 'f', v, 0, 'g', "
         "v);",
         "# error: Arguments count must be a multiple of three 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Script);
        ScriptedShell shell;
        EXPECT_EQ(run(c.Script), c.Expected);
        EXPECT_TRUE(shell.Boxes.isEmpty());
    }
}

// Scripts cannot write an empty array literal: the library is given one
// directly, as a library could return it.
TEST(GuiInput, AnEmptyChoiceArrayIsRefused)
{
    ScriptedShell shell;
    VarArray empty;
    VarArgs arguments;
    arguments.Count = 3;
    arguments.Items[0].Value.Type = VAR_TYPE_ARRAY;
    arguments.Items[0].Value.Array = &empty;
    arguments.Items[1].Value.SetString(const_cast<char*>("x"));
    VarTypeValue variable;
    variable.SetInt(1);
    arguments.Items[2].Ptr = &variable;
    std::string error;
    // The library reports errors by throwing C strings. If nothing is thrown, error stays empty
    // and the comparison below fails. The 4 passed to InputBox is the line number that closes the
    // message.
    try
    {
        ScriptBaseGui::InputBox(&arguments, 4);
    }
    catch (const char* text)
    {
        error = text;
    }
    EXPECT_EQ(error, "Argument 0 array size 0 4");
    EXPECT_TRUE(shell.Boxes.isEmpty());
}

TEST(GuiInput, ManyAndLongChoicesAndLabels)
{
    ScriptedShell shell;
    QStringList seen;
    // Set inside the answer; if the form never came up, items and cutLabel would keep values that
    // fail the checks below.
    int width = 0;
    int items = 0;
    bool cutLabel = false;
    shell.DialogAnswers << [&](QDialog* form)
    {
        const QList<QWidget*> fields = editors(form);
        items = static_cast<QComboBox*>(fields[0])->count();
        static_cast<QComboBox*>(fields[0])->setCurrentIndex(9999);
        width = form->findChild<QScrollArea*>()->minimumWidth();
        const QLabel* label = form->findChild<QLabel*>();
        cutLabel = label->text().size() < 100 && label->toolTip().size() == 10240;
        press(form, "Ok");
        return form->result();
    };
    // t starts with 10 characters and doubles ten times: 10 * 1024 = 10240. The choices run from 0
    // to 9999, so index 9999 is the last and comes back as its text.
    EXPECT_EQ(run("var a = {0}; for (var i = 1; i < 10000; i++) { a[i] = i; }\n"
                  "var t = '0123456789'; for (var k = 0; k < 10; k++) { t = t + t; }\n"
                  "var c = 'x'; var s = ''; gui.input(a, t, c, DLG_INPUT_STRING, t, s); test.print(c);"),
              "9999|# completed");
    EXPECT_EQ(items, 10000);
    // A label of 10,240 characters is cut to the widest column, its text kept
    // in the tool tip.
    EXPECT_TRUE(cutLabel);
    // Label column, a fixed 50 and editor column add up as in the layout test below, each column
    // at most 640.
    EXPECT_LE(width, 640 + 50 + 640);
}

TEST(GuiInput, TheFormsLayout)
{
    QList<InputDataStruct> fields;
    VarPointer targets[3];
    for (int i = 0; i < 3; ++i)
    {
        InputDataStruct f;
        f.kind = i == 2 ? InputDataStruct::CHOICE : i;
        f.label = i == 0 ? "A much longer label" : "B";
        f.choices = QStringList({"one", "two"});
        // For a choice field, integer is the index to start from; 5 is past the two choices, so
        // the first is shown.
        f.integer = i == 2 ? 5 : 42;
        f.number = 1e300;
        f.target = &targets[i];
        fields.append(f);
    }
    std::deque<QByteArray> texts;
    ScriptInputDialog form(&fields, &texts, nullptr);
    EXPECT_EQ(form.windowTitle(), "Enter values");
    const QList<QLabel*> labels = form.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 3);
    // Measured in the label's own font, so the check does not depend on which font the platform
    // gives.
    const int labelWidth = QFontMetrics(QLabel().font()).horizontalAdvance("A much longer label");
    for (QLabel* l : labels)
        EXPECT_EQ(l->width(), labelWidth);
    // The widest label fits its column exactly and is shown whole.
    EXPECT_EQ(labels[0]->text(), "A much longer label");
    EXPECT_EQ(fields[0].edit->text(), "42");
    EXPECT_EQ(fields[1].edit->text(), "1e+300");
    EXPECT_EQ(fields[2].combo->currentText(), "one"); // index 5 lies outside the choices
    EXPECT_EQ(fields[0].edit->width(), fields[2].combo->width());
    EXPECT_GE(fields[0].edit->width(), 15 * QLineEdit().fontMetrics().averageCharWidth());
    EXPECT_EQ(form.findChild<QScrollArea*>()->minimumWidth(), fields[0].edit->width() + 50 + labelWidth);
    // Called directly, with no button press: it writes the editors' values, here unedited, into
    // the targets.
    form.OkPressed();
    EXPECT_EQ(targets[0].Ptr->Type, static_cast<uint32_t>(VAR_TYPE_INTEGER));
    EXPECT_EQ(targets[0].Ptr->Int, 42);
    EXPECT_EQ(targets[1].Ptr->Dbl, 1e300);
    EXPECT_STREQ(targets[2].Ptr->Str, "one");
    EXPECT_FALSE(form.isVisible());
}

} // namespace
