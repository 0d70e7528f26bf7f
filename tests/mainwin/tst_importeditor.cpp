// The main window's import-format editor: the chooser of a file that no
// format matches runs it, titled and filled with the path, and the format
// made there opens the file with its columns; its test load goes through
// the window's own import and says what it read.
#include "ImportDialog.h"
#include "OpenDocsFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>

namespace
{

// Clicks the first button whose text or object name matches and returns at once, since the click
// may delete buttons still in the list. A missing button fails the test but does not stop the
// caller.
void press(QDialog* dialog, const QString& textOrName)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == textOrName || b->objectName() == textOrName)
        {
            b->click();
            QCoreApplication::sendPostedEvents();
            // Deferred deletions are asked for by type, because the plain call above can leave
            // them queued. A closed cell editor that lingered could be the QLineEdit that the next
            // findChild returns.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return;
        }
    ADD_FAILURE() << "no button " << textOrName.toStdString();
}

// Works on the last top-level item, which is where a newly created format is expected. editItem
// opens a line edit inside the tree's viewport, and Return commits the text. A failed ASSERT
// leaves only this helper, not its caller.
void typeIntoCell(ImportDialog* editor, int column, const QString& text)
{
    QTreeWidget* tree = editor->FormatTree();
    tree->editItem(tree->topLevelItem(tree->topLevelItemCount() - 1), column);
    QLineEdit* edit = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Makes "Audit" with LEVEL and TEXT rows and presses Ok.
int makeAuditFormat(QDialog* dialog)
{
    auto* editor = qobject_cast<ImportDialog*>(dialog);
    // Any other dialog gets the answer 0, which the first test then reports through its check that
    // the chosen value is 1.
    if (!editor) return 0;
    press(editor, "Create new");
    // The name is typed only if "Create new" has left a cell editor open; otherwise this step is
    // passed over without a failure.
    if (QLineEdit* name = editor->FormatTree()->viewport()->findChild<QLineEdit*>())
    {
        QTest::keyClicks(name, "Audit");
        QTest::keyClick(name, Qt::Key_Return);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    typeIntoCell(editor, 2, "aud");
    // Taken one after the other on "INFO first line", the first pattern captures "INFO" and uses
    // up the blank, and the second captures "first line".
    const char* rows[][2] = {{"LEVEL", "(\\w+)\\s"}, {"TEXT", "(.+)"}};
    for (int r = 0; r < 2; ++r)
    {
        // Row r exists only after this press, so the cell widgets have to be looked up after it,
        // once per round.
        press(editor, "AddField");
        auto* names = qobject_cast<QComboBox*>(editor->FieldTable()->cellWidget(r, 0));
        names->setCurrentIndex(names->findText(rows[r][0]));
        QTest::keyClicks(editor->FieldTable()->cellWidget(r, 2)->findChild<QLineEdit*>(), rows[r][1]);
    }
    press(editor, "Ok");
    return 1;
}

} // namespace

TEST_F(OpenDocsFixture, TheChooserRunsTheEditorAndItsFormatOpensTheFile)
{
    Start();
    const QString log = Docs + "/sample.aud";
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("INFO first line\nWARN second one\n");
    file.close();

    QString title;
    QString testFile;
    // Queued before Run, which returns only once the dialog has been answered. Title and path are
    // copied out here, while the dialog is open, and compared afterwards.
    Shell.DialogAnswers << [&](QDialog* dialog)
    {
        title = dialog->windowTitle();
        if (auto* editor = qobject_cast<ImportDialog*>(dialog)) testFile = editor->TestFileEdit()->text();
        return makeAuditFormat(dialog);
    };
    const int chosen = Window->ImportEditor().Run("Import File", log);
    EXPECT_EQ(title, "Import File");
    EXPECT_EQ(testFile, log);
    ASSERT_EQ(chosen, 1);
    std::unique_ptr<DocLoader> loader(Window->ImportEditor().LoadAs(log, -1, ImportChosenFormat, chosen));
    ASSERT_NE(loader, nullptr);
    // Two fields, in the order in which the rows were added to the table.
    EXPECT_EQ(loader->ViewPrefs().Fields.Count, 2);
    EXPECT_EQ(loader->ViewPrefs().Fields.Field[0], FIELD_LEVEL);
    EXPECT_EQ(loader->ViewPrefs().Fields.Field[1], FIELD_TEXT);

    // the one editor is kept; its test load goes through the window's import
    int previewRows = -1;
    Shell.DialogAnswers << [&](QDialog* dialog)
    {
        auto* editor = qobject_cast<ImportDialog*>(dialog);
        if (!editor) return 0;
        EXPECT_EQ(dialog->windowTitle(), "Import Formats ");
        // The preview's answer is queued from inside the editor's, just before TryTestFile brings
        // the preview up. previewRows starts at -1, so a preview that never came differs from an
        // empty one.
        Shell.DialogAnswers << [&](QDialog* preview)
        {
            previewRows = preview->findChild<QTableWidget*>()->rowCount();
            return 0;
        };
        editor->TestFileEdit()->setText(log);
        editor->FormatTree()->setCurrentItem(editor->ItemOf(1), 1);
        editor->TryTestFile();
        return 0;
    };
    Window->ImportEditor().Run("Import Formats ", QString());
    EXPECT_EQ(previewRows, 2);
    // Run has been called twice by now, yet the window owns a single ImportDialog.
    EXPECT_EQ(Window->findChildren<ImportDialog*>().size(), 1);
}

// The editor's test load opens nothing, and its messages say so: the rows
// read and the format, in the System Log and left in the status bar, also
// when the format reads nothing from the file.
TEST_F(OpenDocsFixture, TheTestLoadSaysWhatItReadAndByWhichFormat)
{
    Start();
    const QString log = Syslog("sample.log", 20);
    const QString prose = Docs + "/prose.log";
    QFile file(prose);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nothing here looks like a system log\nnor does this line\n");
    file.close();
    const struct
    {
        QString Path;
        bool Refused;
        QString Says;
    } cases[] = {
        {log, false, "Test load: 10 rows read by format \"SysLog\""},
        {prose, true, "Test load: no rows read by format \"SysLog\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Path.toStdString());
        // The log is emptied for each case, so the filters below see the messages of this load
        // alone.
        MessagePanels::TxeditSystem->clear();
        int previewRows = -1;
        // Has to be announced before Run, as the warning comes up while the editor is still open.
        if (c.Refused) ExpectWarning();
        Shell.DialogAnswers << [&](QDialog* dialog)
        {
            auto* editor = qobject_cast<ImportDialog*>(dialog);
            if (!editor) return 0;
            Shell.DialogAnswers << [&](QDialog* preview)
            {
                previewRows = preview->findChild<QTableWidget*>()->rowCount();
                return 0;
            };
            editor->TestFileEdit()->setText(c.Path);
            editor->FormatTree()->setCurrentItem(editor->ItemOf(0), 1);
            editor->TryTestFile();
            return 0;
        };
        Window->ImportEditor().Run("Import Formats ", QString());
        if (c.Refused)
        {
            EXPECT_EQ(-1, previewRows) << "no preview of nothing";
            // With no preview shown, the answer queued for it was not used up; left in place, it
            // would go to a later dialog.
            Shell.DialogAnswers.clear();
        }
        else
        {
            EXPECT_EQ(10, previewRows);
            EXPECT_TRUE(Logged(c.Says)) << SystemLog().join('\n').toStdString();
        }
        EXPECT_EQ(c.Says, Window->statusBar()->currentMessage());
        // Neither an import message nor a document may result from a test load, whether it read
        // rows or not.
        EXPECT_TRUE(SystemLog().filter("imported").isEmpty()) << SystemLog().join('\n').toStdString();
        EXPECT_TRUE(SystemLog().filter("Document").isEmpty()) << SystemLog().join('\n').toStdString();
        EXPECT_TRUE(Documents().isEmpty());
    }
}
