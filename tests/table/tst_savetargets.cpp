// Where Save and Save As may put a list file: over the document's own file
// only when that is a list file the document holds whole, never under a name
// that another reader claims. A refused name is refused before any
// question and left byte for byte; a name that may be written is asked
// about only when something has it.
#include "TabDockFixture.h"
#include "TqLoad.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tabsave;

namespace
{
const QString ListCaption = QStringLiteral("Choose TQL file to save");

// A clean document of `held` rows read from `path` as `kind`, as the loader
// leaves it: partial when the file holds `records` and only part was read.
std::unique_ptr<TabTable> readFrom(const QString& path, TqTable::FileKind kind, int sourceKind, int held,
                                   bool partial, int64_t records)
{
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(held, path), sourceKind);
    TqTable::SourceFile source = TqSourceFileOf(QFile::encodeName(path).constData(), partial ? records : -1);
    source.Kind = kind;
    tab->RecordTable()->SetReadFrom(source);
    tab->RecordTable()->SetPartial(partial);
    return tab;
}

// The name dialog as the shell records it: its start, the default folder
// and the document's name.
QString nameDialog(const QString& title)
{
    return "S:" + PrefGlobal::DefaultSaveDir + title;
}

QString replaceQuestion(const QString& path)
{
    return QStringLiteral("Q:%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName());
}

// What a save showed and wrote, for one case.
struct Outcome
{
    bool Saved = false;
    QStringList Boxes;
    QStringList SystemLog;
};

Outcome run(SaveFixture& f, TabTable& tab, bool viaSave)
{
    f.Shell.Boxes.clear();
    f.Shell.SystemLog.clear();
    Outcome out;
    out.Saved = viaSave ? tab.Saving().SaveDocument() : tab.Saving().SaveDocumentAs();
    out.Boxes = f.Shell.Boxes;
    out.SystemLog = f.Shell.SystemLog;
    // a case that failed leaves its answers: they must not reach the next
    EXPECT_TRUE(f.Shell.Answers.isEmpty()) << "answers left";
    f.Shell.Answers.clear();
    return out;
}
} // namespace

// The document's own file, whole and partial, of every kind, by Save and by
// Save As: a list file read whole is written (in place by Save, after the
// replace question by Save As); a list file read in part and every other
// kind are refused with their reason, nothing asked, the file unchanged.
TEST(SaveTargets, OverTheDocumentsOwnFile)
{
    SaveFixture f;
    const struct
    {
        const char* File;
        TqTable::FileKind Kind;
        int SourceKind; // the tab's, as the window opened it
        const char* KindText;
    } sources[] = {
        {"own.tq", TqTable::FileKind::Trace, -2, "a trace file"},
        {"own.tqd", TqTable::FileKind::Data, -3, "a data file"},
        {"own.csv", TqTable::FileKind::Csv, 0, "a CSV file"},
        {"own.log", TqTable::FileKind::Log, 0, "a text log"},
        {"own.tql", TqTable::FileKind::List, -1, nullptr},
    };
    for (const auto& s : sources)
        for (const bool partial : {false, true})
            for (const bool viaSave : {false, true})
            {
                SCOPED_TRACE(std::string(s.File) + (partial ? " partial" : " whole") +
                             (viaSave ? " Save" : " Save As"));
                const QString path = f.Path(s.File);
                const bool list = s.Kind == TqTable::FileKind::List;
                if (list)
                {
                    // the file holds what a whole document holds, more than a partial one
                    std::unique_ptr<TabTable> writer = shellTabOver(loadedTable(partial ? 5 : 3, path), -1);
                    ASSERT_TRUE(writer->Saving().SaveAsTqlFile(path, true));
                }
                else
                    writeAll(path, QByteArray("the bytes of ") + s.File);
                const QByteArray before = readBytes(path);
                ASSERT_FALSE(before.isEmpty());
                std::unique_ptr<TabTable> tab = readFrom(path, s.Kind, s.SourceKind, 3, partial, 5);
                tab->RecordTable()->BookmarkSet(1, true);
                tab->CheckWasEditForAsterisk();

                const bool writes = list && !partial;
                const bool inPlace = writes && viaSave;
                QString refusal;
                if (!list)
                    refusal =
                        QStringLiteral("Document \"doc\" was read from %1, %2: it is not saved over that "
                                       "file as a list file")
                            .arg(path, QString::fromLatin1(s.KindText));
                else if (partial)
                    refusal =
                        QStringLiteral("Document \"doc\" holds only part of %1 (3 of 5 records): it is not "
                                       "saved over that file")
                            .arg(path);
                if (!inPlace) f.Shell.Answers << ScriptedAnswer::File(path);
                if (writes && !inPlace)
                    f.Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
                if (!writes) f.Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
                const Outcome out = run(f, *tab, viaSave);

                EXPECT_EQ(writes, out.Saved);
                QStringList boxes;
                if (!inPlace) boxes << nameDialog("doc");
                if (writes && !inPlace) boxes << replaceQuestion(path);
                if (!writes) boxes << "W:" + refusal;
                EXPECT_EQ(boxes, out.Boxes);
                if (writes)
                {
                    EXPECT_EQ(QStringList{QStringLiteral("Document %1 saved").arg(path)}, out.SystemLog);
                    EXPECT_NE(before, readBytes(path)) << "the bookmark was to be written";
                    // Save As names the document after the file; Save keeps its name
                    EXPECT_EQ(inPlace ? QStringLiteral("doc") : QStringLiteral("own"), tab->windowTitle());
                }
                else
                {
                    EXPECT_EQ(QStringList{refusal}, out.SystemLog);
                    EXPECT_EQ(before, readBytes(path));
                    EXPECT_EQ(QStringLiteral("doc*"), tab->windowTitle());
                    EXPECT_EQ(partial, tab->RecordTable()->IsPartial());
                }
                ASSERT_TRUE(QFile::remove(path));
            }
    // the dialog never asked about the name itself
    for (const ShownBox& box : f.Shell.Shown)
    {
        if (box.Kind == BoxKind::SaveFile)
        {
            EXPECT_EQ(ListCaption, box.Title);
            EXPECT_TRUE(box.Options.testFlag(QFileDialog::DontConfirmOverwrite));
        }
    }
}

// Save As of a document read from a trace file to names of every kind: a
// name another reader claims is refused whether or not a file has it (one
// that does stays byte for byte, and no question comes first); a list
// file's name, a name no reader claims and a name without suffix are
// written, asked about only when taken, the name then the document's.
TEST(SaveTargets, NamesOfEveryKind)
{
    SaveFixture f;
    ImportFormatData traces;
    traces.Name = "Traces";
    traces.Extension = "trc, trace";
    traces.Mode = 1;
    traces.Enabled = false; // a format the user turned off still reads its files
    PrefGlobal::ImportModesList.push_back(traces);
    const QString raw = f.Path("victim.tq");
    writeAll(raw, "the trace");
    const struct
    {
        const char* Name;
        const char* Kind;              // null: written
        bool Taken;                    // a file has the name already
        const char* Written = nullptr; // the file written, when not Name
    } cases[] = {
        {"other.tq", "a trace file", true},
        {"other.TQ", "a trace file", false},
        {"other.tqtcp", "a trace file", true},
        {"other.tqudp", "a trace file", false},
        {"other.tqd", "a data file", true},
        {"other.csv", "a CSV file", true},
        {"other.Log", "a text log", false},
        {"other.trc", "a file of import format \"Traces\"", true},
        {"other.trace", "a file of import format \"Traces\"", false},
        {"other.tql", nullptr, false},
        {"other.TQL", nullptr, true},
        {"other.txt", nullptr, true},
        {"bare", nullptr, false, "bare.tql"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const QString target = f.Path(c.Name);
        const QString written = c.Written ? f.Path(c.Written) : target;
        if (c.Taken) writeAll(target, QByteArray("the bytes of ") + c.Name);
        const QByteArray before = readBytes(target);
        std::unique_ptr<TabTable> tab = readFrom(raw, TqTable::FileKind::Trace, -2, 4, false, -1);
        f.Shell.Answers << ScriptedAnswer::File(target);
        QStringList boxes{nameDialog("doc")};
        if (c.Kind)
        {
            f.Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
            const QString refusal =
                QStringLiteral("%1 is named as %2: a list file is saved under a name ending in .tql")
                    .arg(target, QString::fromUtf8(c.Kind));
            boxes << "W:" + refusal;
            const Outcome out = run(f, *tab, false);
            EXPECT_FALSE(out.Saved);
            EXPECT_EQ(boxes, out.Boxes);
            EXPECT_EQ(QStringList{refusal}, out.SystemLog);
            EXPECT_EQ(before, readBytes(target));
            EXPECT_EQ(c.Taken, QFileInfo::exists(target));
            EXPECT_EQ(QStringLiteral("doc"), tab->windowTitle());
        }
        else
        {
            if (c.Taken)
            {
                f.Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
                boxes << replaceQuestion(written);
            }
            const Outcome out = run(f, *tab, false);
            EXPECT_TRUE(out.Saved);
            EXPECT_EQ(boxes, out.Boxes);
            EXPECT_EQ(QStringList{QStringLiteral("Document %1 saved").arg(written)}, out.SystemLog);
            EXPECT_EQ(QFileInfo(written).completeBaseName(), tab->windowTitle());
            EXPECT_EQ(written, QFile::decodeName(tab->RecordTable()->Path()));
            EXPECT_TRUE(readBytes(written).contains("SECTION:    TQLVER:")) << "no list file";
            QFile::remove(written);
        }
        QFile::remove(target);
        EXPECT_EQ(QByteArray("the trace"), readBytes(raw));
    }
    PrefGlobal::ImportModesList.pop_back();
}

// No to the replace question leaves the taken file and the document as
// they were; the dialog was told not to ask itself.
TEST(SaveTargets, NoToTheReplaceQuestionWritesNothing)
{
    SaveFixture f;
    const QString raw = f.Path("victim.tq");
    writeAll(raw, "the trace");
    const QString taken = f.Path("taken.tql");
    writeAll(taken, "someone's list file");
    std::unique_ptr<TabTable> tab = readFrom(raw, TqTable::FileKind::Trace, -2, 4, false, -1);
    f.Shell.Answers << ScriptedAnswer::File(taken) << ScriptedAnswer(QMessageBox::No, BoxKind::Question);
    const Outcome out = run(f, *tab, false);
    EXPECT_FALSE(out.Saved);
    EXPECT_EQ((QStringList{nameDialog("doc"), replaceQuestion(taken)}), out.Boxes);
    EXPECT_EQ(QByteArray("someone's list file"), readBytes(taken));
    EXPECT_EQ(raw, QFile::decodeName(tab->RecordTable()->Path()));
    ASSERT_EQ(2, f.Shell.Shown.size());
    EXPECT_EQ(ListCaption, f.Shell.Shown[0].Title);
    EXPECT_TRUE(f.Shell.Shown[0].Options.testFlag(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(ListCaption, f.Shell.Shown[1].Title) << "the question is the dialog's";
}

// A table that no load marked, in a tab opened as a trace, stands for the
// file of its path: its list file does not go over it.
TEST(SaveTargets, AnUnmarkedTableGuardsItsPathAsItsTabsKind)
{
    SaveFixture f;
    const QString raw = f.Path("victim.dat");
    writeAll(raw, "the trace");
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(4, raw), -2);
    ASSERT_FALSE(tab->RecordTable()->ReadFrom().Known);
    f.Shell.Answers << ScriptedAnswer::File(raw) << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    const Outcome out = run(f, *tab, true);
    EXPECT_FALSE(out.Saved);
    EXPECT_EQ(QStringList{QStringLiteral("Document \"doc\" was read from %1, a trace file: it is not saved "
                                         "over that file as a list file")
                              .arg(raw)},
              out.SystemLog);
    EXPECT_EQ(QByteArray("the trace"), readBytes(raw));
}
