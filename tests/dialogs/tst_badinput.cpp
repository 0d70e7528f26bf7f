// The editor over bad import-format files, bad typing and bad test files:
// a sound result or the Parts' message, never a crash or a hang.
#include "EditorFixture.h"
#include "ImportTexts.h"

#include <QKeyEvent>
#include <QTest>

#include <sys/stat.h>

TEST_F(EditorTest, BadImportFormatFilesLoadSoundly)
{
    QByteArray file = "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n";
    file += "[Format1]\nName=\"Full\"\nExtension=a\nVisual=2\nMode=1\n";
    // One entry for each known field key makes this format full, so the AddField further down can
    // only warn.
    for (int f = 0; f < FIELD_Nums; ++f)
        file += QByteArray(enumTable_FIELD[f].Key) + "=" + QByteArray::number(f) + ",\"(\\S*)\"\n";
    // Four kinds of bad entry: an unknown key, a long expression with bytes that are not UTF-8, a
    // negative position, and a position past the number of fields.
    file += "[Format2]\nName=\"Odd\"\nExtension=b\nVisual=3\nMode=1\nNOSUCH=0,\"(.*)\"\nTEXT=0,\"" +
            QByteArray(5000, 'x') + "(\xe9\xff)\"\nTIME=-1,\"(\\S+)\"\nLEVEL=7,\"(\\w)\"\n";
    // A sub-template with no main format called "Lost" in the file.
    file += "[Format3]\nName=\"Lost #1\"\nExtension=c\nVisual=0\nTEXT=0,\"(.*)\"\n";
    file += "[Format4]\nName=\"Seven\"\nExtension=d\nVisual=4\nTEXT=0,\"(.*)\"\n";
    // Sections 5 to 11 hold "Seven #1" to "Seven #7", the most sub-templates the editor lets one
    // main format have.
    for (int s = 1; s <= 7; ++s)
        file += "[Format" + QByteArray::number(4 + s) + "]\nName=\"Seven #" + QByteArray::number(s) +
                "\"\nExtension=d\nVisual=0\nTEXT=0,\"(.*)\"\n";
    file += "[Format12]\nName=\"Has#Hash\"\nExtension=e\nVisual=5\nTEXT=0,\"(.*)\"\n";
    ASSERT_TRUE(writeBytes(FormatsPath(), file));
    PrefGlobal::Load();
    // Copied before the dialog exists, to compare with the list after the clicks.
    const std::vector<ImportFormatData> loaded = List();
    // Built directly, as Open would save a list over the file written above.
    Dialog = std::make_unique<ImportDialog>();
    // every row loads
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        if (QTreeWidgetItem* row = Dialog->ItemOf(static_cast<int>(i))) Dialog->onTreeItemClicked(row, 1);
    }
    // the store drops the unknown key; one unknown in memory shows as unset
    Select(2);
    EXPECT_EQ(Rows().size(), 3);
    // 5000 x's, two brackets and two raw bytes make 5004 characters: each stray byte is shown as
    // one Latin-1 character and none is lost.
    EXPECT_EQ(Expression(0)->text().size(), 5004);
    EXPECT_TRUE(Expression(0)->text().endsWith(QString::fromLatin1("(\xe9\xff)")));
    // Put straight into the list, past the loader that would drop it; the redraw then carries it
    // to the widgets.
    List()[2].Fields[2].Name = "NOSUCH";
    Dialog->TreeRedrawImportData(2, 1);
    EXPECT_EQ(Names(2)->currentText(), "<not set>");
    // the sub-template whose main format is gone still has a row
    EXPECT_NE(Dialog->ItemOf(3), nullptr);
    Select(1);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    Press("AddField");
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_EQ(Shell.Boxes.last(), "W:Max number of fields archived!");
    // a row clicked and left unchanged keeps its bytes
    Select(2);
    Select(0);
    ASSERT_EQ(List()[2].Fields.size(), 3u);
    EXPECT_EQ(List()[2].Fields[0].Expression, loaded[2].Fields[0].Expression);
    // Past the 5000 x's four bytes are left. Had the text come back as UTF-8, the two stray bytes
    // would have become four and this tail six.
    EXPECT_EQ(List()[2].Fields[0].Expression.substr(5000), "(\xe9\xff)");
}

TEST_F(EditorTest, LongNamesAndEveryCommandOnThePredefinedFormat)
{
    Open(formatList({"Mine"}));
    Tree()->editItem(Tree()->topLevelItem(1), 1);
    QLineEdit* name = NameEditor();
    ASSERT_NE(name, nullptr);
    name->clear();
    // Two bytes each in UTF-8, so the stored name is 2000 bytes long.
    const QString longName(1000, QChar(0x00e9));
    // typed as key events with text: QTest maps only ASCII to keys
    for (QChar c : longName)
    {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(name, &key);
    }
    QTest::keyClick(name, Qt::Key_Return);
    Settle();
    EXPECT_EQ(QString::fromUtf8(List()[1].Name.c_str()), longName);

    Select(0);
    Tree()->editItem(Tree()->topLevelItem(0), 1);
    EXPECT_EQ(NameEditor(), nullptr) << "the predefined format keeps its name";
    for (const char* button :
         {"Delete", "Add Sub-template", "Move Up", "Move Down", "AddField", "DeleteField"})
    {
        // Selected anew for each button, since a command may have moved the current row.
        Select(0);
        Press(button);
    }
    // The slots are called directly, so the format itself has to hold out, whatever state the
    // buttons are in; the mode must still be 1 afterwards.
    Dialog->onDelimitersClicked(0);
    Dialog->DlmtEditingFinished();
    EXPECT_EQ(List()[0].Name, "SysLog");
    EXPECT_EQ(List()[0].Fields.size(), ImportPredefinedFormats()[0].Fields.size());
    EXPECT_EQ(List()[0].Mode, 1);
    Select(0);
    // Duplicate is the one command that takes effect here: the copy lands at the end of the list
    // and the original stays as it was.
    Press("Duplicate");
    EXPECT_EQ(ShownText(List().back().Name), "SysLog(new)");
}

TEST_F(EditorTest, BadTestFilesAreReportedByTheLoad)
{
    Open(formatList({"Mine"}));
    Select(1);
    const QString fifo = Root.filePath("pipe.log");
    // A plain open for reading waits on a FIFO that has no writer, so a load that tried it would
    // hang the test here.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = Root.filePath("empty.log");
    const QString binary = Root.filePath("binary.log");
    const QString native = Root.filePath("fake.tql");
    ASSERT_TRUE(writeBytes(empty, ""));
    // The length is given because the first byte is zero, which would end a C string at once.
    ASSERT_TRUE(writeBytes(binary, QByteArray("\x00\x01\x02\xff\xfe", 5).repeated(1000)));
    ASSERT_TRUE(writeBytes(native, "not a list file"));
    // the format takes any line, so the binary file's lines are records; an
    // empty file may give an empty preview
    const std::vector<std::pair<QString, bool>> files = {
        {empty, true}, {binary, true}, {Root.path(), false}, {Root.filePath("missing.log"), false},
        {fifo, false}, {native, false}};
    for (const auto& [path, previewSound] : files)
    {
        SCOPED_TRACE(path.toStdString());
        Shell.Answers.clear();
        // Up to three boxes of any kind are answered. Fewer than three answers left afterwards
        // means that a box was shown.
        for (int i = 0; i < 3; ++i)
            Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Any);
        int previews = 0;
        Shell.DialogAnswers << [&](QDialog*)
        {
            ++previews;
            return 0;
        };
        Dialog->TestFileEdit()->setText(path);
        Press("Try Test File");
        // An unused preview answer must not stay queued: it refers to this round's counter, which
        // is gone in the next round.
        Shell.DialogAnswers.clear();
        // For these files it is enough that the press comes back.
        if (previewSound) continue;
        EXPECT_EQ(previews, 0);
        EXPECT_TRUE(Shell.Answers.size() < 3 || !Shell.SystemLog.isEmpty()) << "the failure was reported";
        Shell.SystemLog.clear();
    }
}
