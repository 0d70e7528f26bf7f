// A partial document never goes over the file it was read from, whatever
// name reaches that file; Save As makes the written file the document's for
// the next Save; a refused save leaves the status bar on its outcome; a
// tab's tool tip names the whole file.
#include "TabDockFixture.h"
#include "TabInfoPane.h"
#include "TqLoad.h"
#include "flush_events.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tabsave;

namespace
{
// A clean list-file document over `path` that holds `held` of the file's
// `records` records, as an aborted load leaves it.
std::unique_ptr<TabTable> partialOver(const QString& path, int held, int64_t records)
{
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(held, path), -1);
    tab->RecordTable()->SetPartial(true);
    TqTable::SourceFile source = TqSourceFileOf(QFile::encodeName(path).constData(), records);
    source.Kind = TqTable::FileKind::List;
    tab->RecordTable()->SetReadFrom(source);
    return tab;
}

// The file written as a list file of `records` rows.
void writeList(const QString& path, int records)
{
    std::unique_ptr<TabTable> whole = shellTabOver(loadedTable(records, path), -1);
    ASSERT_TRUE(whole->Saving().SaveAsTqlFile(path, true));
}
} // namespace

// Save As and Save onto the source, by its own path, through a symbolic or
// a hard link and by another spelling of the path, are refused with the
// counts; the file stays byte for byte, the document stays partial.
TEST(PartialSave, NeverOverItsOwnFileUnderAnyName)
{
    SaveFixture f;
    const QString source = f.Path("src.tql");
    writeList(source, 5);
    const QByteArray before = readBytes(source);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(QDir(QString::fromStdString(f.Dir.Path)).mkdir("sub"));
    ASSERT_EQ(
        0, symlink(QFile::encodeName(source).constData(), QFile::encodeName(f.Path("soft.tql")).constData()));
    ASSERT_EQ(0,
              link(QFile::encodeName(source).constData(), QFile::encodeName(f.Path("hard.tql")).constData()));
    const struct
    {
        const char* Name;
        QString Target;
        bool ViaSave;
    } cases[] = {
        {"its own path, Save As", source, false},
        {"its own path, Save", source, true},
        {"a symbolic link", f.Path("soft.tql"), false},
        {"a hard link", f.Path("hard.tql"), false},
        {"another spelling", f.Path("sub/../src.tql"), false},
        {"a dotted spelling", f.Path("./src.tql"), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        f.Shell.SystemLog.clear();
        f.Shell.StatusBar.clear();
        f.Shell.Boxes.clear();
        f.Shell.Answers.clear(); // a case that failed leaves its answers
        std::unique_ptr<TabTable> tab = partialOver(source, 3, 5);
        tab->RecordTable()->BookmarkSet(0, true);
        tab->CheckWasEditForAsterisk();
        QString statusWhileOpen;
        f.Shell.Answers << ScriptedAnswer::File(c.Target);
        ScriptedAnswer ok(QMessageBox::Ok, BoxKind::Warning);
        ok.WhileOpen = [&] { statusWhileOpen = f.Shell.StatusBar.value(f.Shell.StatusBar.size() - 1); };
        f.Shell.Answers << ok;
        EXPECT_FALSE(c.ViaSave ? tab->Saving().SaveDocument() : tab->Saving().SaveDocumentAs());
        EXPECT_TRUE(f.Shell.Answers.isEmpty());
        const QString text =
            QStringLiteral(
                "Document \"doc\" holds only part of %1 (3 of 5 records): it is not saved over that file")
                .arg(c.Target);
        EXPECT_EQ(QStringList{text}, f.Shell.SystemLog);
        EXPECT_EQ(QStringList{"W:" + text}, f.Shell.Boxes.filter("W:"));
        EXPECT_EQ(text, statusWhileOpen);
        ASSERT_FALSE(f.Shell.StatusBar.isEmpty());
        EXPECT_EQ(text, f.Shell.StatusBar.last());
        EXPECT_EQ(before, readBytes(source));
        EXPECT_TRUE(QFileInfo(f.Path("soft.tql")).isSymLink());
        EXPECT_TRUE(tab->RecordTable()->IsPartial());
        EXPECT_EQ(QStringLiteral("doc*"), tab->windowTitle());
        EXPECT_EQ(source, QFile::decodeName(tab->RecordTable()->Path()));
    }
}

// Another file saves as usual; the written file is then the document's, and
// whole: the mark is gone, and the next Save writes it without asking.
TEST(PartialSave, AnotherNameSavesAndClearsTheMark)
{
    SaveFixture f;
    const QString source = f.Path("src.tql");
    writeList(source, 5);
    const QByteArray before = readBytes(source);
    std::unique_ptr<TabTable> tab = partialOver(source, 3, 5);
    const QString other = f.Path("part.tql");
    f.Shell.Answers << ScriptedAnswer::File(other);
    EXPECT_TRUE(tab->Saving().SaveDocumentAs());
    EXPECT_EQ(before, readBytes(source));
    EXPECT_FALSE(tab->RecordTable()->IsPartial());
    const TqTable::SourceFile& now = tab->RecordTable()->ReadFrom();
    EXPECT_TRUE(TqIsSourceFile(now, QFile::encodeName(other).constData()));
    EXPECT_FALSE(TqIsSourceFile(now, QFile::encodeName(source).constData()));
    EXPECT_TRUE(now.Kind == TqTable::FileKind::List);
    tab->RecordTable()->DelRecord(0);
    EXPECT_TRUE(tab->Saving().SaveDocument());
    EXPECT_EQ(1, f.Shell.Shown.size()) << "one dialog, for Save As only";
    EXPECT_EQ(before, readBytes(source));
}

// A mark set without its file (no load recorded one) stands for the file of
// the document's path.
TEST(PartialSave, AMarkWithoutItsFileGuardsTheDocumentsPath)
{
    SaveFixture f;
    const QString source = f.Path("src.tql");
    writeList(source, 5);
    const QByteArray before = readBytes(source);
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(3, source), -1);
    tab->RecordTable()->SetPartial(true);
    f.Shell.SystemLog.clear();
    f.Shell.Answers << ScriptedAnswer::File(source) << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    EXPECT_FALSE(tab->Saving().SaveDocumentAs());
    EXPECT_EQ(before, readBytes(source));
    EXPECT_EQ(
        QStringList{QStringLiteral("Document \"doc\" holds only part of %1 (3 records): it is not saved "
                                   "over that file")
                        .arg(source)},
        f.Shell.SystemLog);
}

// After Save As a document read from a trace file is the list file it
// wrote: its title, its Info pane and the next Save name that file.
TEST(PartialSave, SaveAsBindsTheDocumentToTheFileWritten)
{
    SaveFixture f;
    const QString raw = f.Path("trace.tq");
    writeAll(raw, "the trace file");
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(4, raw), -2);
    const QString list = f.Path("kept.tql");
    f.Shell.Answers << ScriptedAnswer::File(list);
    ASSERT_TRUE(tab->Saving().SaveDocumentAs());
    EXPECT_EQ(QStringLiteral("kept"), tab->windowTitle());
    ASSERT_NE(nullptr, tab->InfoPane().Table());
    EXPECT_TRUE(tab->InfoPane().CopyText().contains(list)) << tab->InfoPane().CopyText().toStdString();
    EXPECT_FALSE(tab->InfoPane().CopyText().contains(raw));

    tab->RecordTable()->DelRecord(0);
    tab->CheckWasEditForAsterisk();
    f.Shell.SystemLog.clear();
    EXPECT_TRUE(tab->Saving().SaveDocument());
    EXPECT_EQ(1, f.Shell.Shown.size()) << "Save asked for no name";
    EXPECT_EQ(QStringList{QStringLiteral("Document %1 saved").arg(list)}, f.Shell.SystemLog);
    EXPECT_EQ(QStringLiteral("kept"), tab->windowTitle());
    EXPECT_EQ(QByteArray("the trace file"), readBytes(raw));
}

// A file name longer than the table's title: the tab's title, which its tab
// bar shows whole in the tool tip (the docking tests show that tip), names
// it whole; the table keeps its short title.
TEST(PartialSave, ATabsTitleIsTheWholeFileName)
{
    SaveFixture f;
    const QString whole = QStringLiteral("a-rather-long-name-of-a-trace-file-from-the-night-run-of-the-%1")
                              .arg(QStringLiteral("stress-tests-with-every-option"));
    ASSERT_GT(whole.size(), 60);
    const QString path = QString::fromStdString(f.Dir.Path) + "/" + whole + ".tq";
    auto* table = new TqTable(QFile::encodeName(path).constData(), nullptr, prefTqTable);
    ASSERT_EQ(49u, strlen(table->Title()));
    std::unique_ptr<TabTable> tab = shellTabOver(table, -2);
    EXPECT_EQ(whole, tab->windowTitle());
    EXPECT_EQ(whole.left(49), QString::fromUtf8(table->Title()));

    // a title of its own (a second view of the same file) stays as it is
    table->SetTitle("short(1)");
    table->AddRef(); // the second tab's reference
    std::unique_ptr<TabTable> other = shellTabOver(table, -2);
    EXPECT_EQ(QStringLiteral("short(1)"), other->windowTitle());
}
