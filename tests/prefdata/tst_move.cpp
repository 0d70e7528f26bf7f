#include "PrefFixture.h"
#include "PrefTestTexts.h"
#include "bounded_run.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The injected rename: fails the call numbered FailCall (from 1) with
// FailErrno, or every rename between two directories with EXDEV as a second
// file system would, or every rename at all with EXDEV.
struct RenameSeam
{
    static inline int Calls = 0;
    static inline int FailCall = 0;
    static inline int FailErrno = EACCES;
    static inline bool CrossDirectoryIsOtherFs = false;
    static inline bool AlwaysOtherFs = false;

    static void Reset()
    {
        Calls = 0;
        FailCall = 0;
        FailErrno = EACCES;
        CrossDirectoryIsOtherFs = false;
        AlwaysOtherFs = false;
    }

    static int Rename(const char* from, const char* to)
    {
        ++Calls;
        const bool crossing = QFileInfo(QFile::decodeName(from)).absolutePath() !=
                              QFileInfo(QFile::decodeName(to)).absolutePath();
        if (Calls == FailCall)
        {
            errno = FailErrno;
            return -1;
        }
        if (AlwaysOtherFs || (CrossDirectoryIsOtherFs && crossing))
        {
            errno = EXDEV;
            return -1;
        }
        return ::rename(from, to);
    }
};

const QByteArray movedFormatsText =
    "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n\n[Format1]\nName=\"Mine\"\n"
    "Extension=txt\nEnabled=1\nVisual=2\nJavaException=0\nDelimiter=\";\"\nMode=0\n";

class MoveTest : public PrefTest
{
protected:
    QString HomeDir() const { return Home + "/Vantrel/"; }

    void SetUp() override
    {
        PrefTest::SetUp();
        RenameSeam::Reset();
        PrefGlobal::SetRenameFunction(&RenameSeam::Rename);
        ASSERT_TRUE(writeFile(App + "/Vantrel.ini", settingsText));
        ASSERT_TRUE(writeFile(App + "/TqFormats.ini", movedFormatsText));
        PrefGlobal::Load();
        ASSERT_EQ(PrefGlobal::IniFileLocation, 1);
        AppSettings = readFile(App + "/Vantrel.ini");
        AppFormats = readFile(App + "/TqFormats.ini");
        Messages.SystemLog.clear();
        Messages.Boxes.clear();
    }

    void ExpectStayedInApp()
    {
        EXPECT_EQ(PrefGlobal::IniFileLocation, 1);
        EXPECT_EQ(PrefGlobal::IniFilePath, QFile::encodeName(App + "/"));
        EXPECT_EQ(readFile(App + "/Vantrel.ini"), AppSettings);
        EXPECT_EQ(readFile(App + "/TqFormats.ini"), AppFormats);
        EXPECT_FALSE(QFile::exists(HomeDir() + "Vantrel.ini"));
        EXPECT_FALSE(QFile::exists(HomeDir() + "TqFormats.ini"));
        // Nothing half-copied is left behind.
        EXPECT_TRUE(QDir(HomeDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Still bound to the old place.
        EXPECT_STREQ(PrefGlobal::Ini().GetPath(), QFile::encodeName(App + "/Vantrel.ini").constData());
        EXPECT_STREQ(PrefGlobal::Ini().GetStr("Global", "LargeIcons"), "1");
    }

    void ExpectMovedHome()
    {
        EXPECT_EQ(PrefGlobal::IniFileLocation, 0);
        EXPECT_EQ(PrefGlobal::IniFilePath, QFile::encodeName(HomeDir()));
        EXPECT_EQ(readFile(HomeDir() + "Vantrel.ini"), AppSettings);
        EXPECT_EQ(readFile(HomeDir() + "TqFormats.ini"), AppFormats);
        EXPECT_FALSE(QFile::exists(App + "/Vantrel.ini"));
        EXPECT_FALSE(QFile::exists(App + "/TqFormats.ini"));
        EXPECT_STREQ(PrefGlobal::Ini().GetPath(), QFile::encodeName(HomeDir() + "Vantrel.ini").constData());
        EXPECT_STREQ(PrefGlobal::IniImport().GetStr("Format1", "Extension"), "txt");
        EXPECT_EQ(Messages.SystemLog, QStringList{"Ini-files moved to directory: " + HomeDir()});
        EXPECT_TRUE(Messages.Boxes.isEmpty());
    }

    QByteArray AppSettings;
    QByteArray AppFormats;
};

} // namespace

TEST_F(MoveTest, BothFilesMoveHome)
{
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 0);
    ExpectMovedHome();
}

TEST_F(MoveTest, AcrossFileSystemsTheFilesAreCopied)
{
    RenameSeam::CrossDirectoryIsOtherFs = true;
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 0);
    ExpectMovedHome();
}

TEST_F(MoveTest, FailedSecondRenameBringsTheFirstBack)
{
    RenameSeam::FailCall = 2; // the formats file
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 1);
    ExpectStayedInApp();
    ASSERT_EQ(Messages.Boxes.size(), 1);
    EXPECT_TRUE(Messages.Boxes[0].startsWith("W:Cannot move the ini-files to '" + HomeDir() + "'"))
        << Messages.Boxes[0].toStdString();
}

TEST_F(MoveTest, FailedFirstRenameMovesNothing)
{
    RenameSeam::FailCall = 1;
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 1);
    ExpectStayedInApp();
    EXPECT_EQ(Messages.Boxes.size(), 1);
}

TEST_F(MoveTest, FailedCopyAcrossFileSystemsMovesNothing)
{
    RenameSeam::AlwaysOtherFs = true; // even the copy cannot be put in place
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 1);
    ExpectStayedInApp();
    EXPECT_EQ(Messages.Boxes.size(), 1);
}

TEST_F(MoveTest, FailureAfterACopyAcrossFileSystemsRemovesTheCopy)
{
    RenameSeam::CrossDirectoryIsOtherFs = true;
    // Call 1: settings across (EXDEV), call 2: its copy put in place, call 3: the formats file.
    RenameSeam::FailCall = 4;
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 1);
    ExpectStayedInApp();
}

TEST_F(MoveTest, TheTargetOrTheSameLocationChangesNothingOrIsRefused)
{
    // Where the files already are: nothing happens, nothing is shown.
    EXPECT_EQ(PrefGlobal::SetWorkingDir(1), 1);
    EXPECT_EQ(RenameSeam::Calls, 0);
    EXPECT_TRUE(Messages.SystemLog.isEmpty());
    EXPECT_TRUE(Messages.Boxes.isEmpty());

    // An unusable home refuses the move and keeps naming the place in use.
    const QString blocked = Root.path() + "/blocker";
    ASSERT_TRUE(writeFile(blocked, "x"));
    qputenv("HOME", QFile::encodeName(blocked + "/home"));
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 1);
    EXPECT_EQ(Messages.Boxes, QStringList{"W:The chosen location is not writable. Probably you need "
                                          "administrator's privileges!"});
    EXPECT_EQ(PrefGlobal::SetWorkingDir(7), 1);
    EXPECT_EQ(RenameSeam::Calls, 0);
}

TEST_F(MoveTest, AnUnwrittenChangeMovesWithTheFile)
{
    PrefGlobal::Ini().SetStr("Global", "Fresh", "yes");
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 0);
    EXPECT_TRUE(readFile(HomeDir() + "Vantrel.ini").contains("Fresh=yes"));
}

TEST_F(MoveTest, AStaleFormatsFileAtTheTargetIsNotTakenOver)
{
    // Settings of our own but no formats file; the target holds an old one.
    ASSERT_TRUE(QFile::remove(App + "/TqFormats.ini"));
    PrefGlobal::Load();
    ASSERT_TRUE(writeFile(HomeDir() + "TqFormats.ini", movedFormatsText));
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 0);
    EXPECT_FALSE(QFile::exists(HomeDir() + "TqFormats.ini"));
    EXPECT_EQ(PrefGlobal::ImportModesList.size(), 1u);
}

TEST_F(MoveTest, MovingBackAndForthKeepsTheSettings)
{
    ASSERT_EQ(PrefGlobal::SetWorkingDir(0), 0);
    ASSERT_EQ(PrefGlobal::SetWorkingDir(1), 1);
    EXPECT_EQ(readFile(App + "/Vantrel.ini"), AppSettings);
    EXPECT_EQ(readFile(App + "/TqFormats.ini"), AppFormats);
    EXPECT_FALSE(QFile::exists(HomeDir() + "Vantrel.ini"));
}

// A FIFO of either name at the target is the user's: it is neither renamed
// over nor removed, nothing moves, and the user is told why.
TEST_F(MoveTest, AFifoAtTheTargetStaysAndNothingMoves)
{
    for (const char* name : {"Vantrel.ini", "TqFormats.ini"})
    {
        SCOPED_TRACE(name);
        const QByteArray fifo = QFile::encodeName(HomeDir() + name);
        ASSERT_TRUE(QDir().mkpath(HomeDir()));
        ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
        Messages.Boxes.clear();
        EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 1);
        EXPECT_EQ(Messages.Boxes,
                  QStringList{"W:Cannot move the ini-files to '" + HomeDir() + "' (" + HomeDir() + name +
                              ": Not a regular file); they stay in '" + App + "/'"});
        struct stat status;
        ASSERT_EQ(lstat(fifo.constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        EXPECT_EQ(readFile(App + "/Vantrel.ini"), AppSettings);
        EXPECT_EQ(readFile(App + "/TqFormats.ini"), AppFormats);
        EXPECT_EQ(PrefGlobal::IniFileLocation, 1);
        ASSERT_EQ(unlink(fifo.constData()), 0);
    }
}

// A settings or formats file that became a FIFO in the run (one found at
// the start is held where it is) is no file to move: across file systems
// its copy would wait for a writer for ever. Nothing moves, the user is
// told why, and the FIFO stays. The move runs in a child first, so that a
// hang fails the test.
TEST_F(MoveTest, AFifoInPlaceOfASettingsFileStaysAndNothingMoves)
{
    for (const bool otherFs : {true, false})
    {
        for (const char* name : {"Vantrel.ini", "TqFormats.ini"})
        {
            SCOPED_TRACE(std::string(name) + (otherFs ? " across file systems" : " on one file system"));
            RenameSeam::Reset();
            RenameSeam::CrossDirectoryIsOtherFs = otherFs;
            const QString source = App + "/" + name;
            const QByteArray fifo = QFile::encodeName(source);
            const QByteArray kept = readFile(source);
            ASSERT_TRUE(QFile::remove(source));
            ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);

            const vtltest::BoundedRun probe =
                vtltest::runBounded([] { return PrefGlobal::SetWorkingDir(0) == 1 ? 0 : 1; }, 30);
            ASSERT_FALSE(probe.TimedOut) << "the move did not end";
            EXPECT_EQ(probe.ExitCode, 0);

            Messages.Boxes.clear();
            EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 1);
            // (then the files are bound again, and the FIFO named as at a start)
            EXPECT_EQ(Messages.Boxes.value(0), "W:Cannot move the ini-files to '" + HomeDir() + "' (" +
                                                   source + ": Not a regular file); they stay in '" + App +
                                                   "/'");
            struct stat status;
            ASSERT_EQ(lstat(fifo.constData(), &status), 0);
            EXPECT_TRUE(S_ISFIFO(status.st_mode));
            EXPECT_EQ(PrefGlobal::IniFileLocation, 1);
            EXPECT_FALSE(QFile::exists(HomeDir() + "Vantrel.ini"));
            EXPECT_FALSE(QFile::exists(HomeDir() + "TqFormats.ini"));
            EXPECT_TRUE(QDir(HomeDir()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
            ASSERT_EQ(unlink(fifo.constData()), 0);
            ASSERT_TRUE(writeFile(source, kept));
            PrefGlobal::Load();
        }
    }
}
