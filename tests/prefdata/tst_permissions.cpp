// Settings and formats files this user may not read, or may read but not
// write: the start names the one it cannot read and runs with the defaults,
// and what it cannot write keeps the run's changes in memory and is named
// once; neither file is ever written over. The starts run as the user
// nobody, since root reads and writes every file.
#include "PrefFixture.h"
#include "run_as_nobody.h"

#include <QTemporaryDir>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr uid_t Nobody = 65534;

enum class Which
{
    Settings,
    Formats
};

const char* fileName(Which which)
{
    return which == Which::Settings ? "Vantrel.ini" : "TqFormats.ini";
}

QByteArray userFormat(const char* name)
{
    return QByteArray("[Format0]\nExtension=log\nEnabled=1\nVisual=1\n[Format1]\nName=\"") + name +
           "\"\nExtension=" + name +
           "\nEnabled=1\nVisual=2\nJavaException=0\nDelimiter=\" \"\nMode=1\n"
           "TEXT=0,\"(.*)\"\n";
}

QStringList formatNames()
{
    QStringList names;
    for (const ImportFormatData& format : PrefGlobal::ImportModesList)
        names << QString::fromStdString(format.Name);
    return names;
}

// Everything of a file a run could change.
struct FileState
{
    QByteArray Bytes;
    mode_t Mode = 0;
    uid_t Owner = 0;
    ino_t Inode = 0;
    bool operator==(const FileState& o) const
    {
        return Bytes == o.Bytes && Mode == o.Mode && Owner == o.Owner && Inode == o.Inode;
    }
};

void PrintTo(const FileState& state, std::ostream* os)
{
    *os << "mode " << std::oct << state.Mode << std::dec << ", owner " << state.Owner << ", inode "
        << state.Inode << ", bytes \"" << state.Bytes.toStdString() << "\"";
}

FileState stateOf(const QString& path)
{
    FileState state;
    struct stat status;
    if (lstat(QFile::encodeName(path).constData(), &status) != 0) return state;
    state.Bytes = readFile(path);
    state.Mode = status.st_mode;
    state.Owner = status.st_uid;
    state.Inode = status.st_ino;
    return state;
}

// A case's directories, where nobody can reach them: a program directory
// nobody may not write (so the settings live in his home, as the location rule chooses),
// his home with the settings directory, and his temporary directory.
struct NobodysDirs
{
    QTemporaryDir Base{QStringLiteral("/tmp/vantrel-perm-XXXXXX")};
    QString App;
    QString Home;
    QString Settings;
    QString Tmp;

    bool Make()
    {
        if (!Base.isValid() || chmod(QFile::encodeName(Base.path()).constData(), 0755) != 0) return false;
        App = Base.path() + "/app";
        Home = Base.path() + "/home";
        Settings = Home + "/Vantrel";
        Tmp = Base.path() + "/tmp";
        if (!QDir().mkpath(App) || !QDir().mkpath(Settings) || !QDir().mkpath(Tmp)) return false;
        for (const QString& dir : {Home, Settings, Tmp})
        {
            if (chown(QFile::encodeName(dir).constData(), Nobody, Nobody) != 0) return false;
        }
        PrefGlobal::SetProgramDirectory(App);
        return true;
    }

    // A file of the settings directory with the given owner and mode.
    bool Put(const char* name, const QByteArray& content, uid_t owner, mode_t mode) const
    {
        const QByteArray path = QFile::encodeName(Settings + "/" + name);
        return writeFile(Settings + "/" + name, content) && chown(path.constData(), owner, owner) == 0 &&
               chmod(path.constData(), mode) == 0;
    }
};

// What a run as nobody showed and kept: its boxes, its System Log, and the
// settings it ran with.
struct NobodysRun
{
    QStringList Boxes;
    QStringList Log;
    bool LargeIcons = false;
    QStringList Formats;
    bool FormatsSaved = false;
};

// Runs a start as nobody, then `work` (the run's own changes and saves),
// and ends the run as the program's end does.
template <class Work> NobodysRun runAsNobody(ScriptedShell& messages, const NobodysDirs& dirs, Work work)
{
    messages.Boxes.clear();
    messages.SystemLog.clear();
    const QByteArray out = vtltest::runAsNobody(
        [&]
        {
            qputenv("HOME", QFile::encodeName(dirs.Home));
            qputenv("TMPDIR", QFile::encodeName(dirs.Tmp));
            PrefGlobal::Load();
            const bool largeIcons = PrefGlobal::LargeIcons;
            const QStringList formats = formatNames();
            const bool saved = work();
            PrefGlobal::Save();
            PrefGlobal::Reset();
            const QStringList parts{messages.Boxes.join('\x1f'), messages.SystemLog.join('\x1f'),
                                    largeIcons ? "1" : "0", formats.join('\x1f'), saved ? "1" : "0"};
            return parts.join('\x1e').toUtf8();
        });
    const QStringList parts = QString::fromUtf8(out).split('\x1e');
    NobodysRun run;
    if (parts.size() != 5)
    {
        ADD_FAILURE() << "the run as nobody gave no result: " << out.toStdString();
        return run;
    }
    run.Boxes = parts[0].split('\x1f', Qt::SkipEmptyParts);
    run.Log = parts[1].split('\x1f', Qt::SkipEmptyParts);
    run.LargeIcons = parts[2] == "1";
    run.Formats = parts[3].split('\x1f', Qt::SkipEmptyParts);
    run.FormatsSaved = parts[4] == "1";
    return run;
}

// The run's own changes: a setting, saved twice, and a format added and
// saved twice (as the editor's Ok saves them).
bool changeAndSave()
{
    PrefGlobal::LargeIcons = !PrefGlobal::LargeIcons;
    PrefGlobal::DebugLevel = 4;
    PrefGlobal::Save();
    PrefGlobal::Save();
    PrefGlobal::ImportModesList.push_back(PrefGlobal::ImportModesList.front());
    PrefGlobal::ImportModesList.back().Name = "Added";
    const bool saved = PrefGlobal::SaveImportFile() && PrefGlobal::SaveImportFile();
    // kept for the run
    return saved && !PrefGlobal::ImportWasEdited && formatNames().contains("Added");
}

struct PermissionCase
{
    const char* Name;
    Which File;
    uid_t Owner;
    mode_t Mode;
};

const QByteArray settingsText = "[Global]\nLargeIcons=1\n";
// with a line the start does not take: a file it writes would be kept first
const QByteArray damagedSettingsText = "[Global]\nLargeIcons=1\nDebugLevel=abc\n";

} // namespace

// A file nobody cannot read (mode 000 of his own, or 0600 of root's, as a
// run under sudo leaves it) is named with the system's reason, in a box and
// in the System Log; the run has the defaults, the other file is read as
// usual, and neither the start, nor the saves, nor the end writes it.
TEST_F(PrefTest, FilesThisUserCannotReadAreNamedAndLeft)
{
    if (getuid() != 0) GTEST_SKIP() << "needs root: to make files of another user and start as nobody";
    const PermissionCase cases[] = {
        {"settings of mode 000", Which::Settings, Nobody, 0000},
        {"settings of root's, 0600", Which::Settings, 0, 0600},
        {"formats of mode 000", Which::Formats, Nobody, 0000},
        {"formats of root's, 0600", Which::Formats, 0, 0600},
    };
    for (const PermissionCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        NobodysDirs dirs;
        ASSERT_TRUE(dirs.Make());
        const bool settings = c.File == Which::Settings;
        ASSERT_TRUE(
            dirs.Put("Vantrel.ini", settingsText, settings ? c.Owner : Nobody, settings ? c.Mode : 0644));
        ASSERT_TRUE(dirs.Put("TqFormats.ini", userFormat("Mine"), settings ? Nobody : c.Owner,
                             settings ? 0644 : c.Mode));
        const QString path = dirs.Settings + "/" + fileName(c.File);
        const FileState before = stateOf(path);

        const NobodysRun run = runAsNobody(Messages, dirs, &changeAndSave);

        const QString message =
            settings ? "Cannot read " + path +
                           ": Permission denied; this run starts with the default settings and does not "
                           "save them to it"
                     : "Cannot read " + path +
                           ": Permission denied; this run has the predefined import formats only and does "
                           "not save formats to it";
        EXPECT_EQ(run.Boxes, QStringList{"W:" + message});
        EXPECT_EQ(run.Log.count(message), 1) << run.Log.join("\n").toStdString();
        EXPECT_EQ(run.LargeIcons, !settings) << "the defaults, or the file read";
        EXPECT_EQ(run.Formats, settings ? (QStringList{"SysLog", "Mine"}) : QStringList{"SysLog"});
        EXPECT_TRUE(run.FormatsSaved);
        EXPECT_EQ(stateOf(path), before);
        EXPECT_FALSE(QFile::exists(path + ".damaged"));
    }
}

// A file nobody may read but not write (mode 0444 of his own, 0644 of
// root's) is read; the run's changes stay in memory, and the user is told
// once where they could not be saved, with the reason. The file stays as it
// was, and the other one takes its saves.
TEST_F(PrefTest, FilesThisUserCannotWriteKeepTheRunsChangesAndTellOnce)
{
    if (getuid() != 0) GTEST_SKIP() << "needs root: to make files of another user and start as nobody";
    const PermissionCase cases[] = {
        {"settings of mode 0444", Which::Settings, Nobody, 0444},
        {"settings of root's, 0644", Which::Settings, 0, 0644},
        {"formats of mode 0444", Which::Formats, Nobody, 0444},
        {"formats of root's, 0644", Which::Formats, 0, 0644},
    };
    for (const PermissionCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        NobodysDirs dirs;
        ASSERT_TRUE(dirs.Make());
        const bool settings = c.File == Which::Settings;
        ASSERT_TRUE(dirs.Put("Vantrel.ini", settings ? damagedSettingsText : settingsText,
                             settings ? c.Owner : Nobody, settings ? c.Mode : 0644));
        ASSERT_TRUE(dirs.Put("TqFormats.ini", userFormat("Mine"), settings ? Nobody : c.Owner,
                             settings ? 0644 : c.Mode));
        const QString path = dirs.Settings + "/" + fileName(c.File);
        const QString other = dirs.Settings + "/" + fileName(settings ? Which::Formats : Which::Settings);
        const FileState before = stateOf(path);

        const NobodysRun run = runAsNobody(Messages, dirs, &changeAndSave);

        const QString message = "Cannot write " + path + ": Permission denied; the " +
                                (settings ? "settings" : "import formats") +
                                " changed in this run are kept until it ends";
        EXPECT_EQ(run.Boxes, QStringList{"W:" + message});
        EXPECT_EQ(run.Log.count(message), 1) << run.Log.join("\n").toStdString();
        EXPECT_TRUE(run.LargeIcons) << "the file was read";
        EXPECT_EQ(run.Formats, (QStringList{"SysLog", "Mine"}));
        EXPECT_TRUE(run.FormatsSaved) << "the changes are kept for the run";
        EXPECT_EQ(stateOf(path), before);
        EXPECT_FALSE(QFile::exists(path + ".damaged")) << "a file not written needs no copy";
        // the other file took the run's saves
        EXPECT_TRUE(readFile(other).contains(settings ? "Name=\"Added\"" : "LargeIcons=0\n"))
            << readFile(other).toStdString();
    }
}
