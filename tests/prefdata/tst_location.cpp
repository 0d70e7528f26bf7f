#include "PrefFixture.h"
#include "ShellMessages.h"
#include "run_as_nobody.h"
#include "socket_file.h"
#include "tq.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// A process id that no process has now.
pid_t unusedPid()
{
    for (pid_t pid = 4194000; pid > 100000; --pid)
    {
        if (kill(pid, 0) != 0 && errno == ESRCH) return pid;
    }
    return 0;
}

} // namespace

TEST_F(PrefTest, LocationPrecedence)
{
    // A regular file in the way makes a directory below it impossible.
    const QString blocked = Root.path() + "/blocker";
    ASSERT_TRUE(writeFile(blocked, "not a directory"));

    struct Case
    {
        const char* name;
        bool iniInApp;
        bool iniInHome;
        bool appWritable;
        bool homeWritable;
        const char* expected; // "app", "home" or "" (none)
    };
    const Case cases[] = {
        {"both files: the program's directory wins", true, true, true, true, "app"},
        {"only home holds one", false, true, true, true, "home"},
        {"none yet, program directory writable", false, false, true, true, "app"},
        {"none yet, only home writable", false, false, false, true, "home"},
        {"nowhere usable", false, false, false, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir(Root.path() + "/case-XXXXXX");
        const QString app = c.appWritable ? dir.path() + "/app" : blocked + "/app";
        const QString home = c.homeWritable ? dir.path() + "/home" : blocked + "/home";
        if (c.iniInApp)
        {
            ASSERT_TRUE(writeFile(app + "/Vantrel.ini", "[Global]\nLargeIcons=1\n"));
        }
        if (c.iniInHome)
        {
            ASSERT_TRUE(writeFile(home + "/Vantrel/Vantrel.ini", "[Global]\nLargeIcons=1\n"));
        }
        qputenv("HOME", QFile::encodeName(home));
        PrefGlobal::SetProgramDirectory(app);
        Messages.SystemLog.clear();
        Messages.Boxes.clear();

        PrefGlobal::Load();
        const QString expected = QString(c.expected) == "app"    ? app + "/"
                                 : QString(c.expected) == "home" ? home + "/Vantrel/"
                                                                 : QString();
        EXPECT_EQ(QFile::decodeName(PrefGlobal::IniFilePath), expected);
        EXPECT_EQ(PrefGlobal::IniFileLocation, QString(c.expected) == "home" ? 0 : 1);
        EXPECT_EQ(PrefGlobal::LocationLine(),
                  expected.isEmpty() ? QString() : "INI-file location: " + expected);
        if (expected.isEmpty())
        {
            // one line, naming both folders and why; no box before a change
            EXPECT_EQ(Messages.SystemLog,
                      QStringList{"Settings: this user may write neither " + app +
                                  "/ (Not a directory) nor " + home +
                                  "/Vantrel/ (Not a directory); the settings start from the defaults "
                                  "and are kept until the run ends"});
            EXPECT_TRUE(Messages.Boxes.isEmpty());
            EXPECT_TRUE(PrefGlobal::GetTqLogFilePath().isEmpty());
        }
        else
        {
            EXPECT_TRUE(QFile::exists(expected + "Vantrel.ini"));
            EXPECT_EQ(PrefGlobal::LargeIcons, c.iniInApp || c.iniInHome);
            EXPECT_TRUE(Messages.Boxes.isEmpty());
        }
        PrefGlobal::Reset();
    }
}

TEST_F(PrefTest, NoLocationWritesNothingAnywhere)
{
    const QString blocked = Root.path() + "/blocker";
    ASSERT_TRUE(writeFile(blocked, "x"));
    qputenv("HOME", QFile::encodeName(blocked + "/home"));
    PrefGlobal::SetProgramDirectory(blocked + "/app");
    // The current directory is where bare file names would land.
    const QString current = Root.path() + "/current";
    ASSERT_TRUE(QDir().mkpath(current));
    ASSERT_TRUE(QDir::setCurrent(current));

    PrefGlobal::Load();
    PrefGlobal::LargeIcons = true;
    PrefGlobal::Save();
    PrefGlobal::ImportModesList.push_back(PrefGlobal::ImportModesList.front());
    PrefGlobal::ImportModesList.back().Name = "Mine";
    PrefGlobal::SaveImportFile();
    PrefGlobal::Reset();

    EXPECT_TRUE(QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_EQ(Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_FILE], nullptr);
    // Each file's first change that cannot be saved is told, once, with the
    // folder of the user's own settings and why.
    const QString folder = blocked + "/home/Vantrel/";
    EXPECT_EQ(Messages.Boxes, (QStringList{"W:Cannot write Vantrel.ini in the folder " + folder +
                                               ": Not a directory; the settings changed in this run are "
                                               "kept until it ends",
                                           "W:Cannot write TqFormats.ini in the folder " + folder +
                                               ": Not a directory; the import formats changed in this run "
                                               "are kept until it ends"}));
}

namespace
{
// The names made or written in watched folders (created, renamed into
// them, or closed after writing), as a watcher of the folder sees them. A
// file made without a name is reported under "#" and its inode number.
class FolderWatch
{
public:
    FolderWatch() : Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FolderWatch()
    {
        if (Fd >= 0) close(Fd);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Add(const QString& folder)
    {
        return Fd >= 0 && inotify_add_watch(Fd, QFile::encodeName(folder).constData(),
                                            IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) >= 0;
    }
    // Every event is queued by the time the calls that caused it return.
    QStringList Made() const
    {
        QStringList made;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(Fd, buffer, sizeof buffer)) > 0)
        {
            for (ssize_t at = 0; at < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                made << (event->len ? QFile::decodeName(event->name) : QString("?"));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return made;
    }

private:
    int Fd;
};
} // namespace

// Whether a folder may take the settings is asked of the system: nothing is
// made or written in it, so a watcher of the folder sees no file come and go.
TEST_F(PrefTest, CheckDirWritableMakesNoFile)
{
    const QString dir = Root.path() + "/probe/";
    ASSERT_TRUE(writeFile(dir + "tmp_data.txt", "the user's own notes"));
    FolderWatch watch;
    ASSERT_TRUE(watch.Add(dir));
    EXPECT_TRUE(PrefGlobal::CheckDirWritable(dir));
    EXPECT_EQ(watch.Made(), QStringList());
    EXPECT_EQ(readFile(dir + "tmp_data.txt"), "the user's own notes");

    // A missing directory is made; one that cannot be made is not writable.
    EXPECT_TRUE(PrefGlobal::CheckDirWritable(Root.path() + "/made/deep/"));
    EXPECT_TRUE(QFileInfo(Root.path() + "/made/deep").isDir());
    EXPECT_FALSE(PrefGlobal::CheckDirWritable(dir + "tmp_data.txt/sub/"));
}

// A start that finds its settings as it would write them makes no file in
// the settings folders: not the settings, and nothing to learn whether it
// may write there.
TEST_F(PrefTest, AStartMakesNoFileInTheSettingsFolders)
{
    LoadWith("[Global]\nCreateLogFile=0\n");
    PrefGlobal::Reset();
    const QByteArray written = readFile(AppIni());
    FolderWatch watch;
    ASSERT_TRUE(watch.Add(App));
    ASSERT_TRUE(watch.Add(Home + "/Vantrel"));

    PrefGlobal::Load();
    PrefGlobal::Save();
    EXPECT_EQ(PrefGlobal::SetWorkingDir(1), 1) << "where the files are: nothing moves";
    PrefGlobal::Reset();

    EXPECT_EQ(watch.Made(), QStringList());
    EXPECT_EQ(readFile(AppIni()), written);
    EXPECT_TRUE(Messages.Boxes.isEmpty());
}

TEST_F(PrefTest, TraceFileFollowsTheSwitchAndTheLevel)
{
    struct Case
    {
        const char* global;
        bool created;
    };
    const Case cases[] = {
        {"CreateLogFile=1\nDebugLevel=1\n", true},
        {"CreateLogFile=1\nDebugLevel=-1\n", false},
        {"CreateLogFile=0\nDebugLevel=3\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.global);
        QFile::remove(App + "/Vantrel.tq");
        LoadWith(QByteArray("[Global]\n") + c.global);
        EXPECT_EQ(QFile::exists(App + "/Vantrel.tq"), c.created);
        EXPECT_EQ(PrefGlobal::GetTqLogFilePath(), QFile::encodeName(App + "/Vantrel.tq"));
        PrefGlobal::Reset();
        if (Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_FILE]) Halvo::PTQ::Init(nullptr);
    }
}

// A FIFO, socket, directory or link at the trace file's name or its
// backup's is left as it is, and so is the file behind a link: the start
// neither moves nor writes it, and the System Log says once what the run
// does instead.
TEST_F(PrefTest, TraceFileNodesAreLeftAndNamed)
{
    struct Case
    {
        const char* Name;
        bool AtBackup;
        char Kind;        // 'f' FIFO, 's' socket, 'd' directory, 'l' a link to nothing, 'L' a link to a file
        const char* Line; // <LOG> for the trace file's path
    };
    const Case cases[] = {
        {"FIFO at the trace file", false, 'f',
         "Cannot write the trace file <LOG>: Not a regular file; this run writes no trace file"},
        {"link to nothing at the trace file", false, 'l',
         "Cannot write the trace file <LOG>: No such file or directory; this run writes no trace file"},
        {"link to a file at the trace file", false, 'L',
         "Cannot write the trace file <LOG>: Is a symbolic link; this run writes no trace file"},
        {"FIFO at the backup", true, 'f',
         "The trace file <LOG> is not rolled over: <LOG>.bak: Not a regular file; this run adds to it"},
        {"socket at the backup", true, 's',
         "The trace file <LOG> is not rolled over: <LOG>.bak: Not a regular file; this run adds to it"},
        {"directory at the backup", true, 'd',
         "The trace file <LOG> is not rolled over: <LOG>.bak: Is a directory; this run adds to it"},
        {"link to a file at the backup", true, 'L',
         "The trace file <LOG> is not rolled over: <LOG>.bak: Is a symbolic link; this run adds to it"},
    };
    const QString log = App + "/Vantrel.tq";
    const QString behind = App + "/behind.txt";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const QString node = c.AtBackup ? log + ".bak" : log;
        QFile::remove(log);
        QFile::remove(log + ".bak");
        QFile::remove(behind);
        if (c.AtBackup)
        {
            ASSERT_TRUE(writeFile(log, "previous run"));
        }
        ASSERT_TRUE(writeFile(behind, "the user's own file"));
        const QByteArray nodePath = QFile::encodeName(node);
        ASSERT_TRUE(c.Kind == 's'   ? vtltest::makeSocketFile(nodePath.toStdString())
                    : c.Kind == 'l' ? symlink("nothing-here", nodePath.constData()) == 0
                    : c.Kind == 'L' ? symlink("behind.txt", nodePath.constData()) == 0
                    : c.Kind == 'd' ? mkdir(nodePath.constData(), 0700) == 0
                                    : mkfifo(nodePath.constData(), 0600) == 0);
        struct stat before;
        ASSERT_EQ(lstat(nodePath.constData(), &before), 0);
        Messages.SystemLog.clear();

        LoadWith("[Global]\nCreateLogFile=1\nDebugLevel=1\n");
        const bool running = Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_FILE] != nullptr;
        PrefGlobal::Reset();
        if (running) Halvo::PTQ::Init(nullptr);

        EXPECT_EQ(running, c.AtBackup);
        const QString line = QString(c.Line).replace("<LOG>", log);
        EXPECT_EQ(Messages.SystemLog.count(line), 1) << Messages.SystemLog.join('\n').toStdString();
        EXPECT_EQ(Messages.SystemLog.filter("trace file").size(), 1)
            << Messages.SystemLog.join('\n').toStdString();
        struct stat after;
        ASSERT_EQ(lstat(nodePath.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (c.AtBackup)
        {
            EXPECT_TRUE(readFile(log).startsWith("previous run")) << "the trace file was not kept";
        }
        EXPECT_EQ(readFile(behind), "the user's own file") << "the file behind the link was written";
        EXPECT_FALSE(QFileInfo::exists(App + "/nothing-here")) << "a file was made through the link";
        if (c.Kind == 'd')
            QDir(node).removeRecursively();
        else
            QFile::remove(node);
    }
}

// A rollover comes on whichever thread traces; what it says reaches the
// System Log on the main thread, where the log's panel lives.
TEST_F(PrefTest, ARolloverOnAnotherThreadIsNamedOnTheMainThread)
{
    const QString log = App + "/Vantrel.tq";
    LoadWith("[Global]\nCreateLogFile=1\nDebugLevel=1\n");
    auto* file = static_cast<Halvo::PTQFILE*>(Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_FILE]);
    ASSERT_NE(file, nullptr);
    const QByteArray backup = QFile::encodeName(log + ".bak");
    QFile::remove(log + ".bak");
    ASSERT_EQ(mkfifo(backup.constData(), 0600), 0);
    Messages.SystemLog.clear();
    file->SizeLimit = 1; // the next record asks for a rollover
    std::thread tracer([] { Halvo::TQ::Traces(tqGui, 0, "from a thread of its own"); });
    tracer.join();
    EXPECT_TRUE(Messages.SystemLog.isEmpty()) << "the log was written from the tracing thread";
    QCoreApplication::processEvents();
    const QString line =
        "The trace file " + log + " is not rolled over: " + log +
        ".bak: Not a regular file; this run adds to it and no longer holds it to its size limit";
    EXPECT_EQ(Messages.SystemLog.count(line), 1) << Messages.SystemLog.join('\n').toStdString();
    PrefGlobal::Reset();
    Halvo::PTQ::Init(nullptr);
    QFile::remove(log + ".bak");
}

TEST_F(PrefTest, TemporaryDirectoryIsThisInstancesOwn)
{
    const QString base = Tmp + "/Vantrel";
    const pid_t dead = unusedPid();
    ASSERT_NE(dead, 0);
    const QString deadDir = base + "/" + QString::number(dead);
    const QString liveDir = base + "/" + QString::number(getppid());
    ASSERT_TRUE(writeFile(deadDir + "/left.txt", "x"));
    ASSERT_TRUE(writeFile(liveDir + "/busy.txt", "x"));
    ASSERT_TRUE(writeFile(base + "/notes/keep.txt", "x"));
    // A link inside a leftover is removed, never followed.
    ASSERT_TRUE(writeFile(Root.path() + "/precious/file.txt", "x"));
    ASSERT_TRUE(QFile::link(Root.path() + "/precious", deadDir + "/link"));

    PrefGlobal::Load();
    const QString own = base + "/" + QString::number(getpid()) + "/";
    EXPECT_EQ(PrefGlobal::TempFileDirectory, own);
    struct stat status;
    ASSERT_EQ(lstat(QFile::encodeName(own).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat(QFile::encodeName(base).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    EXPECT_FALSE(QFile::exists(deadDir));
    EXPECT_TRUE(QFile::exists(liveDir + "/busy.txt"));
    EXPECT_TRUE(QFile::exists(base + "/notes/keep.txt"));
    EXPECT_TRUE(QFile::exists(Root.path() + "/precious/file.txt"));

    // A file left in our own directory by an earlier start is gone after the next.
    ASSERT_TRUE(writeFile(own + "old.txt", "x"));
    PrefGlobal::Load();
    EXPECT_FALSE(QFile::exists(own + "old.txt"));
    EXPECT_TRUE(QFileInfo(own).isDir());
}

TEST_F(PrefTest, TemporaryDirectoryBehindALinkIsNotUsed)
{
    const QString elsewhere = Root.path() + "/elsewhere";
    ASSERT_TRUE(writeFile(elsewhere + "/12345/theirs.txt", "x"));
    ASSERT_TRUE(QFile::link(elsewhere, Tmp + "/Vantrel"));

    PrefGlobal::Load();
    EXPECT_TRUE(PrefGlobal::TempFileDirectory.startsWith(Tmp + "/Vantrel-"))
        << PrefGlobal::TempFileDirectory.toStdString();
    EXPECT_TRUE(QFileInfo(PrefGlobal::TempFileDirectory).isDir());
    EXPECT_FALSE(QFileInfo(PrefGlobal::TempFileDirectory).isSymLink());
    EXPECT_TRUE(QFile::exists(elsewhere + "/12345/theirs.txt"));
    EXPECT_TRUE(Warnings.Holds("is not a directory of this user"));
}

TEST_F(PrefTest, SettingsHeldWithoutALocationGoToOneChosenLater)
{
    const QString blocked = Root.path() + "/blocker";
    ASSERT_TRUE(writeFile(blocked, "x"));
    qputenv("HOME", QFile::encodeName(blocked + "/home"));
    PrefGlobal::SetProgramDirectory(blocked + "/app");
    PrefGlobal::Load();
    ASSERT_TRUE(PrefGlobal::IniFilePath.isEmpty());
    PrefGlobal::LargeIcons = true;
    PrefGlobal::Save();

    // The home becomes usable; the user picks it.
    qputenv("HOME", QFile::encodeName(Home));
    EXPECT_EQ(PrefGlobal::SetWorkingDir(0), 0);
    EXPECT_EQ(PrefGlobal::IniFilePath, QFile::encodeName(HomeIni()).chopped(11));
    EXPECT_TRUE(readFile(HomeIni()).contains("LargeIcons=1\n"));
    ASSERT_FALSE(Messages.SystemLog.isEmpty());
    EXPECT_EQ(Messages.SystemLog.last(), "Ini-files moved to directory: " + Home + "/Vantrel/");
}

namespace
{
// What CheckIniFile chose and logged when run by the user nobody (root's
// tests cannot otherwise meet a file they may not write).
struct ChildChoice
{
    QString Directory;
    QStringList Log;
};

ChildChoice checkIniFileAsNobody(ScriptedShell& messages, const QString& home)
{
    messages.SystemLog.clear();
    const QByteArray out = vtltest::runAsNobody(
        [&]
        {
            qputenv("HOME", QFile::encodeName(home));
            const QString chosen = PrefGlobal::CheckIniFile();
            return (QStringList{chosen} + messages.SystemLog).join("\n").toUtf8();
        });
    const QStringList lines = QString::fromUtf8(out).split('\n');
    return {lines.value(0), lines.mid(1)};
}
} // namespace

// The program directory's file counts only for a user who may write it and
// its directory; anyone else gets the per-user file, with one line saying so.
// The file is root's and the run nobody's: only root can set that up.
TEST_F(PrefTest, ProgramDirectoryFileOfAnotherUserIsPassedBy)
{
    ASSERT_TRUE(vtltest::mayRunAsNobody());
    // the test's own directories sit inside one only their owner may enter:
    // the other user's files go where he can reach them
    vtltest::SharedDir shared;
    ASSERT_TRUE(shared.Ready);
    struct Case
    {
        const char* Name;
        mode_t FileMode;
        mode_t DirMode;
        bool HomeFile;
        bool UsesApp;
    };
    const Case cases[] = {
        {"file and directory writable", 0666, 0777, false, true},
        {"file read-only, no home file", 0444, 0555, false, false},
        {"file read-only, home file present", 0444, 0555, true, false},
        {"file writable, directory not", 0666, 0555, false, false},
        {"file unreadable, directory writable", 0000, 0777, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir(QFile::decodeName(shared.Path.c_str()) + "/case-XXXXXX");
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString app = dir.path() + "/app";
        const QString home = dir.path() + "/home";
        ASSERT_TRUE(writeFile(app + "/Vantrel.ini", "[Global]\nLargeIcons=1\n"));
        ASSERT_TRUE(QDir().mkpath(home + "/Vantrel"));
        if (c.HomeFile)
        {
            ASSERT_TRUE(writeFile(home + "/Vantrel/Vantrel.ini", "[Global]\nLargeIcons=0\n"));
        }
        // nobody's own home
        for (const QString& path : {home, home + "/Vantrel", home + "/Vantrel/Vantrel.ini"})
        {
            if (QFile::exists(path))
            {
                ASSERT_EQ(
                    chown(QFile::encodeName(path).constData(), vtltest::NobodyUser, vtltest::NobodyGroup), 0);
            }
        }
        ASSERT_EQ(chmod(QFile::encodeName(app + "/Vantrel.ini").constData(), c.FileMode), 0);
        ASSERT_EQ(chmod(QFile::encodeName(app).constData(), c.DirMode), 0);
        PrefGlobal::SetProgramDirectory(app);

        const ChildChoice got = checkIniFileAsNobody(Messages, home);
        const QString homeDir = home + "/Vantrel/";
        EXPECT_EQ(got.Directory, c.UsesApp ? app + "/" : homeDir);
        const QStringList note{"Settings: the program directory's file is not writable by this user; using " +
                               homeDir + "Vantrel.ini"};
        EXPECT_EQ(got.Log, c.UsesApp ? QStringList() : note);
        // the other user's file is left as it was
        EXPECT_EQ(readFile(app + "/Vantrel.ini"), QByteArray("[Global]\nLargeIcons=1\n"));
        chmod(QFile::encodeName(app).constData(), 0755);
    }
}

// A directory in the file's place cannot be written by anyone, root too.
TEST_F(PrefTest, ProgramDirectoryFileThatIsADirectoryIsPassedBy)
{
    ASSERT_TRUE(QDir().mkpath(AppIni()));
    // as at the program's start: the settings load before the window's
    // panels take the System Log lines, and they get them once they do
    ShellMessages::Install(nullptr);
    PrefGlobal::Load();
    ShellMessages::Install(&Messages);
    EXPECT_EQ(QFile::decodeName(PrefGlobal::IniFilePath), Home + "/Vantrel/");
    EXPECT_EQ(PrefGlobal::IniFileLocation, 0);
    EXPECT_EQ(Messages.SystemLog.count(
                  "Settings: the program directory's file is not writable by this user; using " + HomeIni()),
              1);
    EXPECT_TRUE(QFile::exists(HomeIni()));
    EXPECT_TRUE(Messages.Boxes.isEmpty());
}
