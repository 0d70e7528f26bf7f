// The import-format editor through its widgets: the tree, its commands, the
// checks, Ok, Cancel and closing.
#include "DocLoader.h"
#include "EditorFixture.h"
#include "ImportEditorShell.h"
#include "ImportSequenceWindow.h"
#include "ImportTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>

namespace
{
// The TqFormats.ini section of a user format, as its keys are written.
QByteArray section(int index, const QByteArray& body)
{
    return "[Format" + QByteArray::number(index) + "]\n" + body;
}
} // namespace

// Follows one format from its creation in the tree through the saved file to a log loaded with it,
// so that what the editor writes is also what the loader takes.
TEST_F(EditorTest, OneWholeEditThroughTheWidgets)
{
    Open(ImportPredefinedFormats());
    EXPECT_EQ(TreeLines(), QStringList{"1 | SysLog (predefined) | log"});
    EXPECT_TRUE(Tree()->topLevelItem(0)->font(1).italic());

    Press("Create new");
    QLineEdit* name = NameEditor();
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, "Audit");
    QTest::keyClick(name, Qt::Key_Return);
    // The name's editor has to be gone before the next one opens, or NameEditor could find the old
    // one.
    Settle();
    Tree()->editItem(Tree()->topLevelItem(1), 2);
    QLineEdit* extension = NameEditor();
    ASSERT_NE(extension, nullptr);
    QTest::keyClicks(extension, "aud");
    QTest::keyClick(extension, Qt::Key_Return);
    Settle();
    EXPECT_EQ(TreeLines(), (QStringList{"1 | SysLog (predefined) | log", "2 | Audit | aud"}));

    const struct
    {
        const char* Name;
        const char* Expression;
    } rows[] = {{"LEVEL", "(\\w+)\\s"}, {"TEXT", "(.+)"}};
    for (int r = 0; r < 2; ++r)
    {
        // A new field goes to the end, so row r exists from here on and is the one filled in
        // below.
        Press("AddField");
        Names(r)->setCurrentIndex(Names(r)->findText(rows[r].Name));
        QTest::keyClicks(Expression(r), rows[r].Expression);
    }
    // The line is the field expressions joined in row order.
    EXPECT_EQ(Line(), "(\\w+)\\s(.+)");
    Press("Ok");
    EXPECT_EQ(Dialog->Result(), 1);
    EXPECT_FALSE(PrefGlobal::ImportWasEdited);
    const QByteArray file = readBytes(FormatsPath());
    // The section number counts from 0 and Visual from 1: Audit, second in the list, is Format1
    // with Visual=2. Comparing the whole section also fixes the order of its keys.
    EXPECT_TRUE(
        file.contains(section(1, "Name=\"Audit\"\nExtension=aud\nEnabled=1\nVisual=2\nJavaException=0\n"
                                 "Delimiter=\"\"\nMode=1\nLEVEL=0,\"(\\w+)\\s\"\nTEXT=1,\"(.+)\"\n")))
        << file.toStdString();

    const QString log = Root.filePath("sample.aud");
    ASSERT_TRUE(writeBytes(log, "INFO first line\nWARN second one\n"));
    // The loader returned here is the test's to delete.
    std::unique_ptr<DocLoader> loader(ImportEditorShell::Current().ImportFile(log, -1, 2, Dialog->Result()));
    ASSERT_NE(loader, nullptr);
    const PrefTableFields& columns = loader->ViewPrefs().Fields;
    ASSERT_EQ(columns.Count, 2);
    EXPECT_EQ(columns.Field[0], FIELD_LEVEL);
    EXPECT_EQ(columns.Field[1], FIELD_TEXT);
}

TEST_F(EditorTest, BadFormatsAreReportedAndRefuseOk)
{
    // Takes its format by value, so the good one stays intact for the next case.
    const auto bad = [](ImportFormatData f, const std::function<void(ImportFormatData&)>& edit)
    {
        edit(f);
        return f;
    };
    // Two fields, so that one can repeat the other's name or lose its brackets while the rest
    // stays valid.
    const ImportFormatData good = logFormat("Good", 2, {{"TIME", 0, "(\\S+)"}, {"TEXT", 1, "(.*)"}});
    const struct
    {
        const char* Case;
        std::function<void(ImportFormatData&)> Edit;
        const char* Message;
        bool NameEditorRed;
    } cases[] = {
        {"empty name", [](ImportFormatData& f) { f.Name.clear(); }, "Name is empty", true},
        {"# in a main name", [](ImportFormatData& f) { f.Name = "A#b"; }, "Name could not contain # symbol",
         true},
        {"duplicate name", [](ImportFormatData& f) { f.Name = "Good"; }, "Name duplicate", true},
        {"empty extension", [](ImportFormatData& f) { f.Extension.clear(); }, "Extension is empty", false},
        {"no fields", [](ImportFormatData& f) { f.Fields.clear(); }, "Must be at least one field", false},
        {"<not set>", [](ImportFormatData& f) { f.Fields[0].Name = "<not set>"; }, "Need select field",
         false},
        {"one field twice", [](ImportFormatData& f) { f.Fields[1].Name = "TIME"; }, "Field names duplicated",
         false},
        {"brackets", [](ImportFormatData& f) { f.Fields[1].Expression = ".*"; }, "No left Bracket", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Case);
        std::vector<ImportFormatData> list = ImportPredefinedFormats();
        list.push_back(good);
        ImportFormatData broken = bad(good, c.Edit);
        // The copy is still called "Good". Unless the name is what the case is about, it gets one
        // of its own, or the duplicate name would be a second error beside the one being tested.
        if (std::string(c.Case) != "duplicate name" && std::string(c.Case) != "empty name" &&
            std::string(c.Case) != "# in a main name")
            broken.Name = "Bad";
        // The predefined format has number 1 and the good one 2.
        broken.Visual = 3;
        list.push_back(broken);
        Open(list);
        // Starts away from the bad row, so that finding it current afterwards proves Ok moved
        // there.
        Select(0);
        // Drops what opening and selecting may have reported; the last message is then Ok's.
        Shell.StatusBar.clear();
        Press("Ok");
        EXPECT_TRUE(Dialog->isHidden());
        // Result is -5 as long as nothing has been saved.
        EXPECT_EQ(Dialog->Result(), -5) << "Ok was refused";
        // of two formats of one name, the first in the tree is the bad one
        EXPECT_EQ(CurrentFormat(), std::string(c.Case) == "duplicate name" ? 1 : 2);
        ASSERT_FALSE(Shell.StatusBar.isEmpty());
        EXPECT_EQ(Shell.StatusBar.last(), c.Message);
        EXPECT_EQ(Tree()->currentItem()->background(1), ImportDialog::ImportErrorBrush);
        EXPECT_EQ(Tree()->topLevelItem(0)->background(1), ImportDialog::ImportOkBrush);
        if (c.NameEditorRed)
        {
            // The name is already bad when its editor opens, so the red border has to be there
            // before a key is typed.
            Tree()->editItem(Tree()->currentItem(), 1);
            ASSERT_NE(NameEditor(), nullptr);
            EXPECT_EQ(NameEditor()->styleSheet(), "border: 1px solid red");
        }
        // The next round's Open then builds its dialog with no older one alive.
        Dialog.reset();
    }
}

TEST_F(EditorTest, CommandsThroughTheButtons)
{
    // List indexes: 0 SysLog, 1 Main, 2 Main #1, 3 Main #2, 4 Other. Select takes these, not tree
    // rows.
    Open(formatList({"Main", "Main #1", "Main #2", "Other"}));
    // Sub-templates show number 0 and no extension, although formatList gives them "log" too.
    const QStringList start{"1 | SysLog (predefined) | log", "2 | Main | log", "  0 |    Main #1 | ",
                            "  0 |    Main #2 | ", "3 | Other | log"};
    EXPECT_EQ(TreeLines(), start);

    Select(1);
    Press("Duplicate");
    // The copy brings its sub-templates along under the new name and takes number 3, which pushes
    // Other from 3 to 4.
    EXPECT_EQ(TreeLines(),
              (QStringList{"1 | SysLog (predefined) | log", "2 | Main | log", "  0 |    Main #1 | ",
                           "  0 |    Main #2 | ", "3 | Main(new) | log", "  0 |    Main(new) #1 | ",
                           "  0 |    Main(new) #2 | ", "4 | Other | log"}));
    EXPECT_EQ(ShownText(List()[static_cast<size_t>(CurrentFormat())].Name), "Main(new)");

    Select(2); // Main #1 up: it becomes the main format
    Press("Move Up");
    // The tree reads as before because the two entries trade names: the one at index 2, until now
    // Main #1, is called Main, and index 1 takes over Main #1. The list shows the change, and the
    // current format stays at index 2.
    EXPECT_EQ(TreeLines().mid(1, 3),
              (QStringList{"2 | Main | log", "  0 |    Main #1 | ", "  0 |    Main #2 | "}));
    EXPECT_EQ(List()[2].Name, "Main");
    EXPECT_EQ(List()[1].Name, "Main #1");
    EXPECT_EQ(CurrentFormat(), 2);

    // the sub-template limit: 7 under one main format
    Select(1);
    for (int i = 0; i < 5; ++i)
        Press("Add Sub-template");
    // Two from the start and five added make seven; the next press gets the warning and adds
    // nothing.
    EXPECT_EQ(Tree()->topLevelItem(1)->childCount(), 7);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    Press("Add Sub-template");
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_EQ(Shell.Boxes.last(), "W:Maximum amount of sub-templates (8) is reached");
    EXPECT_EQ(Tree()->topLevelItem(1)->childCount(), 7);
}

TEST_F(EditorTest, DeleteAsksAndActsOnYesOnly)
{
    const struct
    {
        const char* Name;
        const char* Question;
    } cases[] = {
        {"Main", "Template \"Main\" has sub-templates. Delete all of them?"},
        {"Main #1", "\"Main #1\" is sub-template. Delete it?"},
        {"Other", "Delete template \"Other\"?"},
    };
    // Both answers run on a fresh list, so a deletion in one round cannot affect the next.
    for (const auto& c : cases)
        for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes})
        {
            SCOPED_TRACE(std::string(c.Name) + (answer == QMessageBox::Yes ? " Yes" : " No"));
            Open(formatList({"Main", "Main #1", "Other"}));
            // Looks the index up by exact name, as Select wants a place in the list.
            for (int i = 0; i < static_cast<int>(List().size()); ++i)
                if (List()[static_cast<size_t>(i)].Name == c.Name) Select(i);
            const QStringList before = TreeLines();
            // Queued before the press, because the question is asked and answered while the click
            // is still running.
            Shell.Answers << ScriptedAnswer(answer, BoxKind::Question);
            Press("Delete");
            ASSERT_FALSE(Shell.Shown.isEmpty());
            EXPECT_EQ(Shell.Shown.last().Text, c.Question);
            EXPECT_EQ(Shell.Shown.last().DefaultButton, QMessageBox::Yes);
            if (answer == QMessageBox::No)
            {
                EXPECT_EQ(TreeLines(), before);
            }
            else
            {
                // The closing " |" keeps the names apart: "Main |" does not occur in "Main #1 |".
                EXPECT_FALSE(TreeLines().join("\n").contains(QString(c.Name) + " |"));
            }
            Dialog.reset();
        }
}

TEST_F(EditorTest, NewFormatNameEditorKeys)
{
    Open(ImportPredefinedFormats());
    Press("Create new");
    ASSERT_NE(NameEditor(), nullptr);
    // Return on the still empty name: a bad name keeps its editor, in red,
    // holding mouse and keyboard
    QTest::keyClick(NameEditor(), Qt::Key_Return);
    Settle();
    ASSERT_NE(NameEditor(), nullptr);
    EXPECT_EQ(NameEditor()->styleSheet(), "border: 1px solid red");
    // The name turns valid and then empty again, so the checks below see the grabs as they are
    // after a change of text, not just after Return.
    QTest::keyClicks(NameEditor(), "x");
    QTest::keyClick(NameEditor(), Qt::Key_Backspace);
    EXPECT_EQ(QWidget::keyboardGrabber(), NameEditor());
    EXPECT_EQ(QWidget::mouseGrabber(), NameEditor());
    // Escape on it removes the new format again and lets go
    QTest::keyClick(NameEditor(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(TreeLines(), QStringList{"1 | SysLog (predefined) | log"});
    EXPECT_EQ(List().size(), 1u);
    // A grab left behind would keep sending the input of the whole program to one widget.
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(EditorTest, GrabEndsWhenTheEditorHides)
{
    Open(formatList({"Mine"}));
    // Hiding a widget that was never shown sends no hide event, so the dialog is shown first.
    Dialog->show();
    Tree()->editItem(Tree()->topLevelItem(1), 1);
    ASSERT_NE(NameEditor(), nullptr);
    NameEditor()->selectAll();
    // Emptying the name makes it bad, which starts the grabs while the editor stays open.
    QTest::keyClick(NameEditor(), Qt::Key_Delete);
    EXPECT_EQ(QWidget::keyboardGrabber(), NameEditor());
    // No Return or Escape has closed the editor: hiding alone has to release the grabs.
    Dialog->hide();
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// (was edited, edit, action, answer) -> reloaded, hidden, result.
TEST_F(EditorTest, EditedFlagDecidesWhatOkCancelAndCloseDo)
{
    enum Action
    {
        Ok,
        Cancel,
        Close
    };
    // Ways to set the edited flag, with "none" as the baseline that must leave it clear.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"none", [] {}},
        {"field name", [this] { Names(0)->setCurrentIndex(Names(0)->findText("TIME")); }},
        {"mode", [this] { Dialog->onDelimitersClicked(0); }},
        {"field order",
         [this]
         {
             // Runs while the press below has the sequence window open. The window is accepted
             // with nothing moved, in a format of one field, and that still counts as an edit.
             Shell.DialogAnswers << [this](QDialog*)
             {
                 Dialog->Sequence().OkEdit();
                 return 1;
             };
             Press("View Sequence");
         }},
    };
    const struct
    {
        Action Do;
        QMessageBox::StandardButton Answer; // to the question, when one is asked
        // This and the next column hold for an edited list; the expectations without edits are
        // worked out in the loop.
        bool Reloaded;
        bool Hidden;
    } cases[] = {
        {Ok, QMessageBox::NoButton, false, true}, {Cancel, QMessageBox::Yes, true, true},
        {Cancel, QMessageBox::No, false, false},  {Close, QMessageBox::Yes, false, true},
        {Close, QMessageBox::No, true, true},
    };
    for (const auto& edit : edits)
        for (const auto& c : cases)
        {
            const bool edited = std::string(edit.first) != "none";
            SCOPED_TRACE(std::string(edit.first) + " action " + std::to_string(c.Do) + " answer " +
                         std::to_string(c.Answer));
            Open(formatList({"Mine"}));
            Dialog->show();
            Select(1);
            edit.second();
            EXPECT_EQ(PrefGlobal::ImportWasEdited, edited);
            // Open saved "log" to the file, so finding "log" in memory later means the file was
            // read again, and "marker" means it was not. The write goes past the dialog and leaves
            // the edited flag alone.
            List()[1].Extension = "marker"; // survives unless the file is read again
            // A question is expected for Cancel and Close on an edited list, and in no other case
            // is an answer queued.
            if (edited && c.Do != Ok) Shell.Answers << ScriptedAnswer(c.Answer, BoxKind::Question);
            if (c.Do == Ok) Press("Ok");
            if (c.Do == Cancel) Press("Cancel");
            if (c.Do == Close) Dialog->close();
            if (edited && c.Do != Ok)
            {
                EXPECT_EQ(Shell.Shown.last().Text, c.Do == Cancel ? "Discard all changes?" : "Save changes?");
            }
            // The size is tested first, as a reload may leave a shorter list.
            const bool reloaded = List().size() > 1 && List()[1].Extension == "log";
            // without edits: Cancel only hides, closing reloads
            const bool expectReload = edited ? c.Reloaded : c.Do == Close;
            const bool expectHidden = edited ? c.Hidden : true;
            EXPECT_EQ(reloaded, expectReload);
            EXPECT_EQ(Dialog->isHidden(), expectHidden);
            // With an edit, Close and Yes saves: "marker" stays and the result is 1. Close and No
            // reads "log" back and leaves -5, as does Cancel and Yes.
            const bool saved = c.Do == Ok || (edited && c.Do == Close && c.Answer == QMessageBox::Yes);
            EXPECT_EQ(Dialog->Result(), saved ? 1 : -5);
            // An answer still queued means that an expected question was not asked.
            EXPECT_TRUE(Shell.Answers.isEmpty());
            // Keeps a leftover answer of a failed round from answering the next one's question.
            Shell.Answers.clear();
            Dialog.reset();
        }
}

TEST_F(EditorTest, OkWithAnUnwritableFileStaysOpen)
{
    Open(formatList({"Mine"}));
    Dialog->show();
    Select(1);
    // An actual edit, so that the flag has something to keep when the save fails.
    Names(0)->setCurrentIndex(Names(0)->findText("TIME"));
    ASSERT_TRUE(QFile::remove(FormatsPath()));
    // A directory in the file's place cannot be opened for writing by any user, while a read-only
    // file would not stop root.
    ASSERT_TRUE(QDir().mkpath(FormatsPath()));
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    Press("Ok");
    EXPECT_TRUE(Dialog->isVisible());
    // The flag has to outlast the failed save, or a later close would drop the edit without
    // asking.
    EXPECT_TRUE(PrefGlobal::ImportWasEdited);
    EXPECT_EQ(CurrentFormat(), 1);
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_EQ(Shell.Boxes.last(), "W:Cannot write " + FormatsPath() + ": Is a directory");
    ASSERT_TRUE(QDir(FormatsPath()).removeRecursively());
}

TEST_F(EditorTest, HelpAndOkWithoutCurrentRow)
{
    Open(ImportPredefinedFormats());
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    Press("Help");
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_EQ(Shell.Boxes.last(), "W:Help will be here\n\n\n\n\n\n\n\n");
    // With no row current there is no format for Ok to choose, and the result stays -5.
    Tree()->setCurrentItem(nullptr);
    Press("Ok");
    EXPECT_EQ(Dialog->Result(), -5);
}

// Deleting the editor while one of its line edits has the focus: the edit
// loses the focus while the editor's widgets are destroyed, and none of the
// editor's slots may run then (the sanitizers report a slot on the members
// already destroyed).
TEST_F(EditorTest, DeletedWithAnEditFocusedRunsNoSlot)
{
    const auto focusable = [this]
    {
        QList<QLineEdit*> edits;
        // Asked anew for each dialog, as the pointers die with it. Dialogs built from the same
        // list give the edits in the same order, so an index means the same edit in each round.
        for (QLineEdit* edit : Dialog->findChildren<QLineEdit*>())
            if (edit->isVisibleTo(Dialog.get()) && edit->isEnabled() && edit->focusPolicy() != Qt::NoFocus)
                edits << edit;
        return edits;
    };
    Open(formatList({"Mine"}));
    Select(1);
    Dialog->show();
    const int count = focusable().size();
    ASSERT_GE(count, 3) << "the test file, the line and a field's expression at least";
    // One round more than there are edits: with a count of 3, rounds 0 to 2 take the listed edits
    // and round 3 the in-place name editor.
    for (int i = 0; i <= count; ++i)
    {
        SCOPED_TRACE(i);
        Open(formatList({"Mine"}));
        Select(1);
        Dialog->show();
        // Focus goes to a widget of the active window, so the dialog is made active before
        // setFocus.
        QApplication::setActiveWindow(Dialog.get());
        QLineEdit* edit = nullptr;
        if (i < count)
            edit = focusable()[i];
        else
        {
            Tree()->editItem(Tree()->currentItem(), 1); // the format's name, edited in place
            edit = NameEditor();
            ASSERT_NE(edit, nullptr);
        }
        edit->setFocus();
        // Changed text gives a slot that runs on loss of focus something to store, so a stray call
        // would not pass unnoticed as a no-op.
        edit->setText(edit->text() + "x");
        // Without the focus on the edit its deletion would prove nothing, so the test stops here.
        ASSERT_EQ(QApplication::focusWidget(), edit);
        Dialog.reset();
        // Also runs whatever the destruction has left in the event queue, while the sanitizers can
        // still report it under this round's trace.
        Settle();
    }
}
