// The program-wide utilities: colour darkness, menu texts, the save-file
// operations, thread ids from labels, the marker pixmaps and the record
// clipboard.
#include "VtlGlobals.h"

#include "PrefData.h"
#include "ScriptedShell.h"
#include "TqTable.h"
#include "replace_targets.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

// Checks the program-wide helpers against fixed expectations. The pure functions run over tables
// of inputs and results. The save operations work on real files in a temporary directory, where
// answers queued beforehand in a ScriptedShell stand in for the user, and its lists show what was
// asked, warned of and logged. The pixmap and record clipboard tests change global state, so each
// of them releases what it set up. A file that cannot be opened reads back as "<missing>", which
// keeps it apart from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A short write counts as failure too, so a test that asserts on the result never goes on with a
// half-written target.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

TEST(VtlGlobals, IsColorDark)
{
    // The greys 127 and 128 pin the threshold from both sides. Pure red is dark and pure green is
    // not, although both average 85 over the three channels, so the channels must be weighted and
    // a plain mean would not do.
    const struct
    {
        QColor colour;
        bool dark;
    } cases[] = {
        {Qt::black, true},
        {QColor(0, 0, 255), true},
        {Qt::white, false},
        {QColor(255, 255, 0), false},
        {QColor(128, 128, 128), false},
        {QColor(127, 127, 127), true},
        {QColor(255, 0, 0), true},
        {QColor(0, 255, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VtlGlobals::IsColorDark(c.colour), c.dark) << c.colour.name().toStdString();
}

TEST(VtlGlobals, CutStringToLenth)
{
    // Forty characters is the longest text left whole. The forty-first makes the function cut back
    // to forty and add three dots, so a result can be 43 characters long. The non-Latin case shows
    // that characters are counted and not UTF-8 bytes, of which this one takes three.
    const QString forty(40, 'a');
    const QString nonLatin = QString(45, QChar(0x4E2D));
    const struct
    {
        QString text;
        QString cut;
    } cases[] = {
        {"", ""},
        {"short", "short"},
        {forty, forty},
        {forty + "b", forty + "..."},
        {QString(1000, 'x'), QString(40, 'x') + "..."},
        {nonLatin, nonLatin.left(40) + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VtlGlobals::CutStringToLenth(c.text), c.cut) << c.text.size();
}

TEST(VtlGlobals, GetTIDFromString)
{
    // Zero stands for "no thread id". With several numbers the last one wins, so "a (1) b (2)"
    // gives 2, and text after the number does no harm. The largest 64-bit value is still read,
    // while one more gives 0 and does not wrap around. A negative number gives 0 as well, not its
    // digits.
    const struct
    {
        const char* label;
        uint64_t tid;
    } cases[] = {
        {"worker (1234)", 1234},
        {"  42  ", 42},
        {"(7)", 7},
        {"a (1) b (2)", 2},
        {"name(12)x", 12},
        {"no digits", 0},
        {"", 0},
        {"(((", 0},
        {")", 0},
        {"-5", 0},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", 0},
        {"thread (99999999999999999999999)", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VtlGlobals::GetTIDFromString(c.label), c.tid) << c.label;
}

// Points the default save directory at a fresh temporary one for each test. The shell is a member,
// so queued answers and recorded boxes do not carry over from one test to the next.
class SaveFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        SavedDir = PrefGlobal::DefaultSaveDir;
        PrefGlobal::DefaultSaveDir = Dir.path() + "/";
    }
    // The preference is global to the process, so later tests must find the value that was there
    // before.
    void TearDown() override { PrefGlobal::DefaultSaveDir = SavedDir; }

    QString Path(const QString& name) const { return Dir.filePath(name); }

    QTemporaryDir Dir;
    QString SavedDir;
    ScriptedShell Shell;
};

TEST_F(SaveFiles, GivenNamesGetTheSuffixOnlyWhenTheyHaveNone)
{
    // A dot in a directory name is no suffix: "/dir.d/out" still becomes "/dir.d/out.pdf". An
    // empty suffix adds nothing, not even a dot.
    const struct
    {
        QString name;
        QString suffix;
        QString result;
    } cases[] = {
        {"out", "csv", "out.csv"},
        {"out.txt", "csv", "out.txt"},
        {"/dir.d/out", "pdf", "/dir.d/out.pdf"},
        {"out", "", "out"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VtlGlobals::OpenFileNameForSave(c.name, "Save", "*.csv", c.suffix, "x"), c.result);
    // A given name is taken without asking, and the default name "x" is not used.
    EXPECT_TRUE(Shell.Shown.isEmpty());
}

TEST_F(SaveFiles, TheDialogStartsOnTheDefaultNameAndKnowsTheSuffix)
{
    // Answers are queued before the call that asks. This one has no suffix, so the ".csv" in the
    // result was added after the dialog.
    Shell.Answers << ScriptedAnswer::File(Path("chosen"));
    EXPECT_EQ(VtlGlobals::OpenFileNameForSave("", "Export to CSV", "CSV files (*.csv)", "csv", "table"),
              Path("chosen.csv"));
    ASSERT_EQ(Shell.Shown.size(), 1);
    EXPECT_EQ(Shell.Shown[0].Kind, BoxKind::SaveFile);
    EXPECT_EQ(Shell.Shown[0].Title, "Export to CSV");
    EXPECT_EQ(Shell.Shown[0].Text, Path("table"));
    EXPECT_EQ(Shell.Shown[0].Filter, "CSV files (*.csv)");
    // So that the overwrite question names the file really written.
    EXPECT_EQ(Shell.Shown[0].DefaultSuffix, "csv");

    // A null name plays the user cancelling the dialog.
    Shell.Answers << ScriptedAnswer::File(QString());
    EXPECT_TRUE(VtlGlobals::OpenFileNameForSave("", "Export", "", "csv", "table").isNull());
    Shell.Answers << ScriptedAnswer::File(QString());
    EXPECT_EQ(VtlGlobals::OpenFileForSave("", "Export", "", "csv", "table"), nullptr);
    // Cancelling is no error: both calls return null and nothing is logged.
    EXPECT_TRUE(Shell.SystemLog.isEmpty());
}

TEST_F(SaveFiles, AnExistingTargetStaysUntilCommit)
{
    const QString target = Path("report.txt");
    ASSERT_TRUE(writeFile(target, "last good copy\n"));

    // The caller owns the returned device. Destroying it without a commit throws the new text
    // away.
    std::unique_ptr<QSaveFile> discarded(VtlGlobals::OpenFileForSave(target, "", "", "txt", ""));
    ASSERT_NE(discarded, nullptr);
    EXPECT_TRUE(discarded->openMode() & QIODevice::WriteOnly);
    discarded->write("half a report");
    // QSaveFile collects the data in a temporary file beside the target, so the old content can be
    // read until commit renames the new file over it.
    EXPECT_EQ(readFile(target), "last good copy\n");
    discarded.reset();
    EXPECT_EQ(readFile(target), "last good copy\n");

    std::unique_ptr<QSaveFile> saved(VtlGlobals::OpenFileForSave(target, "", "", "txt", ""));
    ASSERT_NE(saved, nullptr);
    saved->write("new report\n");
    EXPECT_EQ(readFile(target), "last good copy\n");
    ASSERT_TRUE(saved->commit());
    EXPECT_EQ(readFile(target), "new report\n");
    // No temporary file is left, neither from the discarded save nor from the committed one.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"report.txt"});
}

TEST_F(SaveFiles, AFileThatCannotBeCreatedIsReported)
{
    const QString target = Path("no/such/dir/out.csv");
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    EXPECT_EQ(VtlGlobals::OpenFileForSave(target, "", "", "csv", ""), nullptr);
    // The reason is the system's own text for the failed open, and the log and the warning box
    // carry the same message.
    const QString message = "Cannot write " + target + ": No such file or directory";
    EXPECT_EQ(Shell.SystemLog, QStringList{message});
    EXPECT_EQ(Shell.Boxes, QStringList{"W:" + message});
    // The queued answer was used up, so the warning really was shown.
    EXPECT_TRUE(Shell.Answers.isEmpty());
}

// The save device renames over whatever has the name: what is no regular
// file is refused with its reason and stays. The device is a node of the
// test's own (the null device's numbers) where the system allows one.
TEST_F(SaveFiles, WhatIsNoRegularFileIsNotWrittenOver)
{
    const QString fifo = Path("pipe.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString directory = Path("folder.csv");
    ASSERT_TRUE(QDir().mkpath(directory));
    QList<QPair<QString, QString>> targets = {{fifo, "Not a regular file"}, {directory, "Is a directory"}};
    const QString device = Path("null.csv");
    // Making a device node needs privileges. Without them the case is left out and the test does
    // not fail.
    if (mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets.append({device, "Not a regular file"});
    for (const auto& target : targets)
    {
        SCOPED_TRACE(target.first.toStdString());
        struct stat before;
        // lstat describes the node itself without opening it; opening a pipe could block.
        ASSERT_EQ(lstat(QFile::encodeName(target.first).constData(), &before), 0);
        // All targets share one shell, so the lists are emptied to hold just the messages of this
        // target.
        Shell.SystemLog.clear();
        Shell.Boxes.clear();
        Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
        std::unique_ptr<QSaveFile> file(VtlGlobals::OpenFileForSave(target.first, "", "", "csv", ""));
        EXPECT_EQ(file.get(), nullptr);
        const QString message = "Cannot write " + target.first + ": " + target.second;
        EXPECT_EQ(Shell.SystemLog, QStringList{message});
        EXPECT_EQ(Shell.Boxes, QStringList{"W:" + message});
        file.reset(); // never committed: dropped
        struct stat after;
        ASSERT_EQ(lstat(QFile::encodeName(target.first).constData(), &after), 0);
        // A rename over the name would leave another inode there, and the mode includes the file
        // type, so together they show that the node was not replaced.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

// An export through a link writes the file the link names and keeps the
// link; a link that names nothing is refused with its reason, and stays.
TEST_F(SaveFiles, ALinkIsFollowedAndADanglingOneRefused)
{
    const QString real = Path("real.csv"), link = Path("link.csv");
    ASSERT_TRUE(writeFile(real, "last good copy\n"));
    // The link text is relative and resolves against the link's own directory, which keeps the
    // target inside the temporary one.
    ASSERT_EQ(symlink("real.csv", QFile::encodeName(link).constData()), 0);
    std::unique_ptr<QSaveFile> saved(VtlGlobals::OpenFileForSave(link, "", "", "csv", ""));
    ASSERT_NE(saved, nullptr);
    saved->write("new\n");
    ASSERT_TRUE(saved->commit());
    // Renaming onto the link's path would have put a regular file in its place, so the name has to
    // be resolved before the save device gets it.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), "new\n");

    const QString dangling = Path("dangling.csv");
    ASSERT_EQ(symlink("missing.csv", QFile::encodeName(dangling).constData()), 0);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    std::unique_ptr<QSaveFile> refused(VtlGlobals::OpenFileForSave(dangling, "", "", "csv", ""));
    EXPECT_EQ(refused.get(), nullptr);
    const QString message = "Cannot write " + dangling + ": No such file or directory";
    EXPECT_EQ(Shell.SystemLog, QStringList{message});
    EXPECT_EQ(Shell.Boxes, QStringList{"W:" + message});
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(Path("missing.csv"))) << "the file the link names was made";
}

// Every export goes through the save device, which the rule of every save
// guards: as the user nobody, a file he may not write, a dangling link and
// what is no regular file are refused with the reason and left as they were.
TEST_F(SaveFiles, AnExportFollowsTheSaveRule)
{
    // The callback makes one save attempt on the path it is given and returns either the Saved
    // mark or the last logged reason.
    vtltest::checkEveryTarget(
        ".csv",
        [this](const std::string& path) -> std::string
        {
            // Queued on each call because a refusal shows a warning; a save that succeeds has no
            // use for it.
            Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
            const QString name = QFile::decodeName(path.c_str());
            std::unique_ptr<QSaveFile> file(VtlGlobals::OpenFileForSave(name, "", "", "csv", ""));
            if (file)
            {
                file->write("new bytes\n");
                if (VtlGlobals::CommitSave(*file)) return vtltest::Saved;
            }
            // Reached when the open was refused and also when the commit failed. A refusal without
            // a log entry gets a text of its own, so silence does not pass for a reason.
            return Shell.SystemLog.isEmpty() ? "nothing said" : Shell.SystemLog.last().toStdString();
        });
}

TEST(VtlGlobals, MarkerPixmapsLoadAndRelease)
{
    VtlGlobals::LoadPixmaps();
    // Of the error icons just the first is checked; the other arrays are taken whole.
    std::vector<QPixmap*> all = {VtlGlobals::LineSelectorPixmap, VtlGlobals::ErrorIconArray[0]};
    for (QPixmap* p : VtlGlobals::DragHeaderIconArray)
        all.push_back(p);
    for (QPixmap* p : VtlGlobals::TypeIconArray)
        all.push_back(p);
    for (QPixmap* p : VtlGlobals::FuncIconArray)
        all.push_back(p);
    for (QPixmap* p : all)
    {
        // Fatal, because the next line follows the pointer.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->size(), QSize(16, 16));
    }
    // The error mark keeps a transparent ground around the drawing.
    const QImage error = VtlGlobals::ErrorIconArray[0]->toImage();
    EXPECT_TRUE(error.hasAlphaChannel());
    EXPECT_EQ(qAlpha(error.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(error.pixel(8, 5)), 0);

    // The pointers collected above are not to be followed after this, so the checks below read the
    // globals again.
    VtlGlobals::ReleasePixmaps();
    EXPECT_EQ(VtlGlobals::TypeIconArray[6], nullptr);
    EXPECT_EQ(VtlGlobals::ErrorIconArray[0], nullptr);
    EXPECT_EQ(VtlGlobals::LineSelectorPixmap, nullptr);
}

TEST(VtlGlobals, ReleasingTheRecordClipboardDropsItsTableReference)
{
    auto* table = new TqTable("", "copied", PrefTqTable());
    // The clipboard fields are filled by hand here, so the reference that a copy would take has to
    // be added by hand too. The first one stays with the test.
    table->AddRef();
    VtlGlobals::CopyInfo.Mode = 1;
    VtlGlobals::CopyInfo.Source = table;
    VtlGlobals::CopyInfo.Colors = new uint32_t[2]{0xFF0000, 0x00FF00};
    VtlGlobals::CopyInfo.ColorCount = 2;

    VtlGlobals::ReleaseCopyInfo();
    // Just the clipboard's reference is gone. The table is still alive, and the test gives up its
    // own reference below.
    EXPECT_EQ(table->RefCount, 1);
    EXPECT_EQ(VtlGlobals::CopyInfo.Source, nullptr);
    EXPECT_EQ(VtlGlobals::CopyInfo.Colors, nullptr);
    EXPECT_EQ(VtlGlobals::CopyInfo.ColorCount, 0u);
    table->Release();
    VtlGlobals::ReleaseCopyInfo(); // empty: nothing happens
}
