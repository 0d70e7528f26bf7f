// The editor's field rows, the field-order window and the test load.
#include "DocLoader.h"
#include "EditorFixture.h"
#include "ImportEditorShell.h"
#include "ImportSequenceWindow.h"
#include "ImportTestLoad.h"
#include "ImportTexts.h"
#include "TqTable.h"

#include <QLabel>
#include <QTest>

namespace
{

// Tests the import format editor by opening it on a list of formats, selecting one, pressing its
// buttons, and reading back the rows, the stored format or the boxes that appeared. Most tests
// append their own format to the predefined ones and reach it at index 1. Message boxes and modal
// windows are answered from queues in the fixture's Shell, so an answer or callback has to be
// queued before the press that opens the window. Callbacks copy what they see into locals, which
// are checked once the press returns. The load tests write sample files under Root and let the
// real loader read them.
ImportFormatData threeFields(std::vector<int> positions = {0, 1, 2})
{
    // The vector is indexed without a check, so a caller must pass at least three positions, in
    // the row order TIME, LEVEL, TEXT. A position of -1 makes a hidden field.
    return logFormat("Mine", 2,
                     {{"TIME", positions[0], "(\\S+)\\s"},
                      {"LEVEL", positions[1], "(\\w+)\\s"},
                      {"TEXT", positions[2], "(.*)"}});
}

// The added format goes last. Tests that then use index 1 depend on ImportPredefinedFormats
// returning exactly one format; a second predefined one would shift their Select(1) and List()[1]
// to the wrong entry.
std::vector<ImportFormatData> withFormat(const ImportFormatData& format)
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    list.push_back(format);
    return list;
}

// The field-order window's rows as "index name" with "-" for unchecked ones.
QStringList sequenceRows(QDialog* window)
{
    // Column 0 holds the check box and the field's 1-based row in the editor, column 1 its name.
    // An unchecked TIME from the first editor row therefore reads "1 -TIME".
    auto* table = window->findChild<QTableWidget*>();
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << table->item(r, 0)->text() + (table->item(r, 0)->checkState() == Qt::Checked ? " " : " -") +
                    table->item(r, 1)->text();
    return rows;
}

// Positions come out in row order, so {1, 0, -1} means that the first row is shown second, the
// second row first and the third not at all.
std::vector<int> positions(const ImportFormatData& format)
{
    std::vector<int> out;
    for (const ImportFormatField& f : format.Fields)
        out.push_back(f.Position);
    return out;
}

// An ImportFile that runs the real loader and keeps a reference to the
// table it loaded, so that a test sees whether the preview let go of it.
class RecordingShell : public ImportEditorShell
{
public:
    TqTable* Table = nullptr;
    int Calls = 0;
    DocLoader* ImportFile(const QString& path, int maxRows, int need, int chosenFormat) override
    {
        // Counted before the load, so a call that yields no loader counts too, and zero proves
        // that the editor never asked for a file.
        ++Calls;
        DocLoader* loader = ImportEditorShell::ImportFile(path, maxRows, need, chosenFormat);
        if (loader && loader->Table())
        {
            Table = loader->Table();
            // This extra reference keeps the table alive after the loader and the preview are
            // gone, so its count can still be read then. The test has to give it back with
            // Release.
            Table->AddRef();
        }
        return loader;
    }
};

} // namespace

TEST_F(EditorTest, ExpressionLineInBothModesAndTheDelimiter)
{
    ImportFormatData format = threeFields();
    format.Delimiter = ";";
    Open(withFormat(format));
    Select(1);
    // In regexp mode the line is the expressions of the rows joined without a separator; in
    // delimiter mode, below, it is the field names with the delimiter between them.
    EXPECT_EQ(Line(), "(\\S+)\\s(\\w+)\\s(.*)");
    Dialog->onDelimitersClicked(0);
    EXPECT_EQ(Line(), "TIME;LEVEL;TEXT");
    EXPECT_FALSE(Fields()->cellWidget(0, 2)->isEnabled()) << "expression cells only in regexp mode";
    auto* delimiter = Dialog->findChild<QLineEdit*>("Delimiter");
    // Each pair is the typed text and what editing leaves of it: one character. Leading blanks are
    // dropped, so "  ,a" gives a comma, but blanks alone give a single blank and not an empty
    // delimiter.
    for (const auto& [typed, kept] :
         std::vector<std::pair<QString, QString>>{{"  ,a", ","}, {"   ", " "}, {"|", "|"}})
    {
        delimiter->setText(typed);
        Dialog->DlmtEditingFinished();
        EXPECT_EQ(delimiter->text(), kept);
        EXPECT_EQ(ShownText(List()[1].Delimiter), kept);
        // In delimiter mode the expression cells mirror the delimiter, so a new one has to reach
        // the row widgets as well as the stored format.
        EXPECT_EQ(Expression(2)->text(), kept);
    }
    EXPECT_EQ(Line(), "TIME|LEVEL|TEXT");
    EXPECT_EQ(Fields()->horizontalHeaderItem(2)->foreground().color(), QColor(Qt::gray));
}

TEST_F(EditorTest, SnippetsFromBothMenus)
{
    Open(withFormat(threeFields()));
    Select(1);
    Expression(2)->setFocus();
    Expression(2)->setText("a");
    Expression(2)->setCursorPosition(1);
    // The current cell tells the dialog which row the snippet is for, and the cursor set above
    // tells it where in the text to insert.
    Fields()->setCurrentCell(2, 1);
    Dialog->RegMenuButtonPressed();
    ASSERT_FALSE(Shell.Menus.isEmpty());
    EXPECT_EQ(Shell.Menus.last(), ImportDialog::RersList);
    // What follows " - " in a menu entry is its description and must not reach the expression.
    // With "a" in the cell and the cursor at 1, the result is "a(.*?)".
    Dialog->PutStringFromMenu("(.*?) - group of any number of chars, not greedy");
    EXPECT_EQ(Expression(2)->text(), "a(.*?)");
    EXPECT_EQ(Line(), "(\\S+)\\s(\\w+)\\sa(.*?)");

    Dialog->onDelimitersClicked(0);
    Fields()->setCurrentCell(0, 1);
    Dialog->RegMenuButtonPressed();
    EXPECT_EQ(Shell.Menus.last(), ImportDialog::SimpleCharList);
    Dialog->PutStringFromMenu("~");
    // In delimiter mode the picked character becomes the whole cell text, unlike the insertion at
    // the cursor in regexp mode.
    EXPECT_EQ(Expression(0)->text(), "~");
    ASSERT_FALSE(ImportDialog::RersList.isEmpty());
    EXPECT_TRUE(ImportDialog::RersList.last().contains("identi-fier"));
}

// A format is "native" here when its positions equal its row numbers, and a move then renumbers
// the rows. With positions of its own, a moved row takes its position along: TEXT moved up from
// {2, 0, 1} keeps 1. An added field gets the highest position plus one, so {0, -1, 1} gives 2
// although the new row is row 3. Deleting a shown field lowers the positions above it by one, so
// {2, 0, 1} without its 0 becomes {1, 0}; deleting a hidden field changes no other position.
TEST_F(EditorTest, AddingDeletingAndMovingRows)
{
    const struct
    {
        const char* Case;
        std::vector<int> Start;
        int Row; // made current first; -1 none
        const char* Button;
        QStringList Rows;
    } cases[] = {
        {"add, native",
         {0, 1, 2},
         -1,
         "AddField",
         {"TIME 0 (\\S+)\\s", "LEVEL 1 (\\w+)\\s", "TEXT 2 (.*)", "<not set> 3 "}},
        {"add after a hidden field",
         {0, -1, 1},
         -1,
         "AddField",
         {"TIME 0 (\\S+)\\s", "LEVEL -1 (\\w+)\\s", "TEXT 1 (.*)", "<not set> 2 "}},
        {"delete, native", {0, 1, 2}, 0, "DeleteField", {"LEVEL 0 (\\w+)\\s", "TEXT 1 (.*)"}},
        {"delete, own positions", {2, 0, 1}, 1, "DeleteField", {"TIME 1 (\\S+)\\s", "TEXT 0 (.*)"}},
        {"delete a hidden field", {2, -1, 1}, 1, "DeleteField", {"TIME 2 (\\S+)\\s", "TEXT 1 (.*)"}},
        {"bottom, native",
         {0, 1, 2},
         0,
         "FieldBottom",
         {"LEVEL 0 (\\w+)\\s", "TEXT 1 (.*)", "TIME 2 (\\S+)\\s"}},
        {"up, own positions",
         {2, 0, 1},
         2,
         "FieldUp",
         {"TIME 2 (\\S+)\\s", "TEXT 1 (.*)", "LEVEL 0 (\\w+)\\s"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Case);
        Open(withFormat(threeFields(c.Start)));
        Select(1);
        if (c.Row >= 0) Fields()->setCurrentCell(c.Row, 1);
        Press(c.Button);
        EXPECT_EQ(Rows(), c.Rows);
        EXPECT_TRUE(PrefGlobal::ImportWasEdited);
        // The Index property ties an expression editor to its row, so it has to be renumbered
        // after each add, delete or move; a stale one would name another row.
        for (int r = 0; r < Fields()->rowCount(); ++r)
            EXPECT_EQ(Expression(r)->property("Index").toInt(), r);
        Dialog.reset();
    }
}

TEST_F(EditorTest, TwentyFiveFieldsTakeNoMore)
{
    ImportFormatData full = logFormat("Full", 2, {});
    // One field of each kind fills the format to the limit. The position equals the row, so the
    // list is full with no gaps or hidden fields.
    for (int f = 0; f < FIELD_Nums; ++f)
        full.Fields.push_back({enumTable_FIELD[f].Key, f, "(\\S*)"});
    Open(withFormat(full));
    Select(1);
    ASSERT_EQ(Fields()->rowCount(), 25);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    Press("AddField");
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_EQ(Shell.Boxes.last(), "W:Max number of fields archived!");
    EXPECT_EQ(Fields()->rowCount(), 25);
}

TEST_F(EditorTest, FieldOrderWindow)
{
    // positions with a gap and a repeat: one field per slot, by (position, row)
    Open(withFormat(threeFields({2, 5, 2})));
    Select(1);
    QStringList shown;
    // The callback runs inside Press, while the window is open. If it never ran, shown would stay
    // empty and the check after Press would fail.
    Shell.DialogAnswers << [&](QDialog* window)
    {
        EXPECT_EQ(window->windowTitle(), "Table View: Mine");
        EXPECT_EQ(window->size(), QSize(350, 300));
        // Positions {2, 5, 2} sort as TIME (2, row 0), TEXT (2, row 2), LEVEL (5, row 1), hence
        // the expected order 1, 3, 2.
        shown = sequenceRows(window);
        auto* table = window->findChild<QTableWidget*>();
        // unchecking the first moves it to the bottom, greyed
        table->item(0, 0)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(sequenceRows(window), (QStringList{"3 TEXT", "2 LEVEL", "1 -TIME"}));
        EXPECT_EQ(table->item(2, 1)->foreground().color(), QColor(Qt::lightGray));
        // a shown field cannot pass it
        table->setCurrentCell(1, 0);
        Dialog->Sequence().MoveFieldDown();
        EXPECT_EQ(sequenceRows(window), (QStringList{"3 TEXT", "2 LEVEL", "1 -TIME"}));
        Dialog->Sequence().MoveFieldTop();
        EXPECT_EQ(sequenceRows(window), (QStringList{"2 LEVEL", "3 TEXT", "1 -TIME"}));
        // checking it again puts it below the last shown one
        table->item(2, 0)->setCheckState(Qt::Checked);
        EXPECT_EQ(sequenceRows(window), (QStringList{"2 LEVEL", "3 TEXT", "1 TIME"}));
        // Hiding TEXT sends it below TIME and leaves LEVEL, TIME, -TEXT. On OkEdit the shown
        // fields are numbered from 0 in that order and the hidden one gets -1, which in editor
        // rows is {1, 0, -1}.
        table->item(1, 0)->setCheckState(Qt::Unchecked);
        Dialog->Sequence().OkEdit();
        return 1;
    };
    Press("View Sequence");
    EXPECT_EQ(shown, (QStringList{"1 TIME", "3 TEXT", "2 LEVEL"}));
    EXPECT_EQ(positions(List()[1]), (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(Rows(), (QStringList{"TIME 1 (\\S+)\\s", "LEVEL 0 (\\w+)\\s", "TEXT -1 (.*)"}));

    // the hidden field survives Ok, save and reload
    Press("Ok");
    ASSERT_TRUE(Dialog->isHidden());
    // Reading the settings back into the same list replaces what the editor left there, so the
    // next check sees the saved positions.
    PrefGlobal::LoadImportFile(PrefGlobal::IniImport(), List(), false, false);
    EXPECT_EQ(positions(List()[1]), (std::vector<int>{1, 0, -1}));
}

TEST_F(EditorTest, TestLoad)
{
    RecordingShell recording;
    // The recording shell takes over the file loads, while boxes and dialogs are still scripted
    // through the fixture's Shell. It is a local object, so it has to be uninstalled before the
    // test returns.
    ImportEditorShell::Install(&recording);
    Open(withFormat(logFormat("Lines", 2, {{"LEVEL", 0, "(\\w+)\\s"}, {"TEXT", 1, "(.*)"}})));
    Select(1);

    // an empty path reads nothing
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    Press("Try Test File");
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_EQ(Shell.Boxes.last(), "W:Test file is not set");
    EXPECT_EQ(recording.Calls, 0);

    QByteArray lines;
    // Fifty lines are well above the ten rows that the preview shows, so the row count below
    // proves the limit and not the file's length.
    for (int i = 0; i < 50; ++i)
        lines += "INFO line " + QByteArray::number(i) + "\n";
    const QString log = Root.filePath("many.txt");
    ASSERT_TRUE(writeBytes(log, lines));
    Dialog->TestFileEdit()->setText(log);
    QStringList headers;
    int rows = 0;
    QString first;
    Shell.DialogAnswers << [&](QDialog* preview)
    {
        EXPECT_EQ(preview->windowTitle(), log);
        auto* table = preview->findChild<QTableWidget*>();
        for (int c = 0; c < table->columnCount(); ++c)
            headers << table->horizontalHeaderItem(c)->text();
        rows = table->rowCount();
        first = table->item(0, 1)->text();
        // One reference is the recording shell's; at least one more must keep the table alive
        // while the preview shows it.
        EXPECT_GE(recording.Table->RefCount, 2);
        return 0;
    };
    Press("Try Test File");
    EXPECT_EQ(Dialog->Result(), 1);
    EXPECT_EQ(headers, (QStringList{"LEVEL", "TEXT"}));
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(first, "line 0");
    ASSERT_NE(recording.Table, nullptr);
    EXPECT_EQ(recording.Table->RefCount, 1) << "the preview let go of the table";
    recording.Table->Release();
    ImportEditorShell::Install(nullptr);
}

// A user trying a CSV format sees which column failed: beside the preview
// when some lines were read, in the box when none was.
TEST_F(EditorTest, TestLoadNamesTheBadColumn)
{
    ImportFormatData csv = logFormat("Times", 2, {{"TEXT", 0, ""}, {"TIME", 1, ""}});
    csv.Mode = 0;
    csv.Delimiter = ",";
    csv.Extension = "csv";
    Open(withFormat(csv));
    Select(1);
    const QString some = Root.filePath("some.csv");
    // The second line fails because "tomorrow" is no time; the other two load, one with a date and
    // one without. In the message, line and column count from 1 and the offset from 0: "two,"
    // takes offsets 0 to 3, so the bad value starts at 4.
    ASSERT_TRUE(writeBytes(some, "one,2026-01-05 09:00:01\ntwo,tomorrow\nthree,09:00:03\n"));
    Dialog->TestFileEdit()->setText(some);
    QString told;
    int rows = 0;
    Shell.DialogAnswers << [&](QDialog* preview)
    {
        rows = preview->findChild<QTableWidget*>()->rowCount();
        if (auto* label = preview->findChild<QLabel*>("BadLines")) told = label->text();
        return 0;
    };
    Press("Try Test File");
    EXPECT_EQ(rows, 2);
    // The expected text is 72 characters long; whatever the label says after it is left unchecked.
    EXPECT_EQ(told.left(72), "1 bad line; the first: Line #2: bad value in column 2 (TIME) at offset 4");

    const QString bad = Root.filePath("bad.csv");
    // With no good line there is nothing to preview, so the reason must come in the warning box.
    // No dialog callback is queued here.
    ASSERT_TRUE(writeBytes(bad, "one,soon\ntwo,later\n"));
    Dialog->TestFileEdit()->setText(bad);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    Press("Try Test File");
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_TRUE(Shell.Boxes.last().contains("\nLine #1: bad value in column 2 (TIME) at offset 4"))
        << Shell.Boxes.last().toStdString();
}

// A sample file whose lines end in CR alone previews line by line, as one
// ended by LF or CR LF, for a log format and a CSV format; a line cut at the
// line limit is named in the System Log.
TEST_F(EditorTest, TestLoadReadsLinesEndedByCrAlone)
{
    ImportFormatData csv = logFormat("Pairs", 2, {{"TEXT", 0, ""}, {"NUM1", 1, ""}});
    csv.Mode = 0;
    csv.Delimiter = ",";
    csv.Extension = "csv";
    csv.Visual = 3;
    // The log format lands at index 1 and the CSV format at index 2, which the Format numbers in
    // the table below rely on.
    std::vector<ImportFormatData> list =
        withFormat(logFormat("Lines", 2, {{"LEVEL", 0, "(\\w+)\\s"}, {"TEXT", 1, "(.*)"}}));
    list.push_back(csv);
    Open(list);
    const struct
    {
        int Format;
        const char* Line;
        const char* Name;
        int TextColumn;
    } formats[] = {{1, "INFO line %1", "log", 1}, {2, "line %1,%1", "csv", 0}};
    for (const auto& f : formats)
        for (const char* eol : {"\n", "\r\n", "\r"})
        {
            // A second character in eol tells CR LF from CR alone; for the latter, eol[1] is the
            // terminating zero.
            SCOPED_TRACE(std::string(f.Name) + (eol[0] == '\n' ? " LF" : eol[1] ? " CR LF" : " CR"));
            Select(f.Format);
            QByteArray lines;
            for (int i = 0; i < 12; ++i)
            {
                QByteArray line = QString(f.Line).arg(i).toUtf8();
                // Makes the fourth line longer than the limit. In the CSV case the cut falls among
                // the x's and takes the comma and the number away, yet the line must still give a
                // row.
                if (i == 3) line.replace("line", "line" + QByteArray(1200, 'x'));
                lines += line + eol;
            }
            const QString path = Root.filePath(QString("sample.") + f.Name);
            ASSERT_TRUE(writeBytes(path, lines));
            Dialog->TestFileEdit()->setText(path);
            // Cleared for each run, since a message left by the previous line ending would satisfy
            // the check below.
            Shell.SystemLog.clear();
            QStringList texts;
            Shell.DialogAnswers << [&](QDialog* preview)
            {
                auto* table = preview->findChild<QTableWidget*>();
                for (int r = 0; r < table->rowCount(); ++r)
                    texts << table->item(r, f.TextColumn)->text().left(8);
                return 0;
            };
            Press("Try Test File");
            ASSERT_EQ(texts.size(), 10);
            EXPECT_EQ(texts[0], "line 0");
            EXPECT_EQ(texts[3], "linexxxx");
            EXPECT_EQ(texts[9], "line 9");
            EXPECT_TRUE(Shell.SystemLog.contains("Line #4 was cut at 1099 bytes"))
                << Shell.SystemLog.join("|").toStdString();
        }
}

TEST_F(EditorTest, PreviewHeadersOfEveryKind)
{
    Open(ImportPredefinedFormats());
    const QString log = Root.filePath("one.log");
    ASSERT_TRUE(writeBytes(log, "Jan  1 00:00:00 host app.info tag: text\n"));
    std::unique_ptr<DocLoader> loader(ImportEditorShell::Current().ImportFile(log, 10, 2, 0));
    ASSERT_NE(loader, nullptr);
    // The loader's own column list is overwritten to get ids that a normal load would not give: -1
    // for no field and 25, one past the last valid id. This has to happen before MakePreview,
    // which reads the list.
    PrefTableFields& columns = const_cast<PrefTableFields&>(loader->ViewPrefs().Fields);
    columns.Count = 3;
    columns.Field[1] = -1;
    columns.Field[2] = 25;
    // The preview is declared after the loader and so is destroyed before it.
    std::unique_ptr<QDialog> preview(Dialog->TestLoad().MakePreview(log, *loader));
    auto* table = preview->findChild<QTableWidget*>();
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "TIME");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "None");
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "INCORRECT VALUE");
    EXPECT_EQ(table->item(0, 1)->text(), "");
    EXPECT_EQ(table->item(0, 2)->text(), "");
}
