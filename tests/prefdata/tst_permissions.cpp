// Settings and formats files this user may not read, or may read but not
// write: the start names the one it cannot read and runs with the defaults,
// and what it cannot write keeps the run's changes in memory and is named
// once; neither file is ever written over. The starts run as the user
// nobody, since root reads and writes every file.
#include "PrefFixture.h"
#include "PrefTestTexts.h"
#include "run_as_nobody.h"

#include <ostream>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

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

int64_t nanoseconds(const timespec& time)
{
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Everything of a file a run could change; the change time moves with any
// write, mode or owner change, even one that puts the bytes back.
struct FileState
{
    QByteArray Bytes;
    mode_t Mode = 0;
    uid_t Owner = 0;
    ino_t Inode = 0;
    int64_t Modified = 0;
    int64_t Changed = 0;
    bool operator==(const FileState& o) const
    {
        return Bytes == o.Bytes && Mode == o.Mode && Owner == o.Owner && Inode == o.Inode &&
               Modified == o.Modified && Changed == o.Changed;
    }
};

void PrintTo(const FileState& state, std::ostream* os)
{
    *os << "mode " << std::oct << state.Mode << std::dec << ", owner " << state.Owner << ", inode "
        << state.Inode << ", mtime " << state.Modified << ", ctime " << state.Changed << ", bytes \""
        << state.Bytes.toStdString() << "\"";
}

// Only a regular file's bytes are read: a FIFO would wait for a writer.
FileState stateOf(const QString& path)
{
    FileState state;
    struct stat status;
    if (lstat(QFile::encodeName(path).constData(), &status) != 0) return state;
    if (S_ISREG(status.st_mode)) state.Bytes = readFile(path);
    state.Mode = status.st_mode;
    state.Owner = status.st_uid;
    state.Inode = status.st_ino;
    state.Modified = nanoseconds(status.st_mtim);
    state.Changed = nanoseconds(status.st_ctim);
    return state;
}

// A case's directories, where nobody can reach them: a program directory
// nobody may not write (so the settings live in his home, as the location rule chooses),
// his home with the settings directory, and his temporary directory.
struct NobodysDirs
{
    vtltest::SharedDir Base;
    QString App;
    QString Home;
    QString Settings;
    QString Tmp;

    ::testing::AssertionResult Make()
    {
        if (!Base.Ready) return Base.Ready;
        const QString base = QFile::decodeName(Base.Path.c_str());
        App = base + "/app";
        Home = base + "/home";
        Settings = Home + "/Vantrel";
        Tmp = base + "/tmp";
        if (!QDir().mkpath(App) || !QDir().mkpath(Settings) || !QDir().mkpath(Tmp))
            return ::testing::AssertionFailure() << "cannot make the folders below " << Base.Path;
        for (const QString& dir : {Home, Settings, Tmp})
        {
            if (chown(QFile::encodeName(dir).constData(), vtltest::NobodyUser, vtltest::NobodyUser) != 0)
                return ::testing::AssertionFailure() << "cannot give " << dir.toStdString() << " to nobody";
        }
        PrefGlobal::SetProgramDirectory(App);
        return ::testing::AssertionSuccess();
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

// with a line the start does not take: a file it writes would be kept first
const QByteArray damagedSettingsText = "[Global]\nLargeIcons=1\nDebugLevel=abc\n";

} // namespace

// A file nobody cannot read (mode 000 of his own, or 0600 of root's, as a
// run under sudo leaves it) is named with the system's reason, in a box and
// in the System Log; the run has the defaults, the other file is read as
// usual, and neither the start, nor the saves, nor the end writes it.
TEST_F(PrefTest, FilesThisUserCannotReadAreNamedAndLeft)
{
    ASSERT_TRUE(vtltest::mayRunAsNobody());
    const PermissionCase cases[] = {
        {"settings of mode 000", Which::Settings, vtltest::NobodyUser, 0000},
        {"settings of root's, 0600", Which::Settings, 0, 0600},
        {"formats of mode 000", Which::Formats, vtltest::NobodyUser, 0000},
        {"formats of root's, 0600", Which::Formats, 0, 0600},
    };
    for (const PermissionCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        NobodysDirs dirs;
        ASSERT_TRUE(dirs.Make());
        const bool settings = c.File == Which::Settings;
        ASSERT_TRUE(dirs.Put("Vantrel.ini", settingsText, settings ? c.Owner : vtltest::NobodyUser,
                             settings ? c.Mode : 0644));
        ASSERT_TRUE(dirs.Put("TqFormats.ini", userFormat("Mine"), settings ? vtltest::NobodyUser : c.Owner,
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
    ASSERT_TRUE(vtltest::mayRunAsNobody());
    const PermissionCase cases[] = {
        {"settings of mode 0444", Which::Settings, vtltest::NobodyUser, 0444},
        {"settings of root's, 0644", Which::Settings, 0, 0644},
        {"formats of mode 0444", Which::Formats, vtltest::NobodyUser, 0444},
        {"formats of root's, 0644", Which::Formats, 0, 0644},
    };
    for (const PermissionCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        NobodysDirs dirs;
        ASSERT_TRUE(dirs.Make());
        const bool settings = c.File == Which::Settings;
        ASSERT_TRUE(dirs.Put("Vantrel.ini", settings ? damagedSettingsText : settingsText,
                             settings ? c.Owner : vtltest::NobodyUser, settings ? c.Mode : 0644));
        ASSERT_TRUE(dirs.Put("TqFormats.ini", userFormat("Mine"), settings ? vtltest::NobodyUser : c.Owner,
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

namespace
{

// Every write to a watched file, as a file watcher sees it: opened for
// writing and closed, written, its mode or owner changed, moved or removed.
class WriteWatch
{
public:
    WriteWatch() : Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~WriteWatch()
    {
        if (Fd >= 0) close(Fd);
    }
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    bool Add(const QString& path)
    {
        return Fd >= 0 &&
               inotify_add_watch(Fd, QFile::encodeName(path).constData(),
                                 IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF) >= 0;
    }
    // What was seen since the watch began; the events of a child that has
    // ended are all queued.
    QStringList Seen() const
    {
        QStringList seen;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(Fd, buffer, sizeof buffer)) > 0)
        {
            for (ssize_t at = 0; at < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                for (const auto& named :
                     {std::make_pair(IN_CLOSE_WRITE, "closed after writing"),
                      std::make_pair(IN_MODIFY, "written"), std::make_pair(IN_ATTRIB, "attributes changed"),
                      std::make_pair(IN_MOVE_SELF, "moved"), std::make_pair(IN_DELETE_SELF, "removed")})
                {
                    if (event->mask & named.first) seen << named.second;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return seen;
    }

private:
    int Fd;
};

enum class HeldKind
{
    Unreadable,     // mode 000
    Fifo,           // a FIFO of his own
    ReadOnly,       // mode 0444
    FolderReadOnly, // his files, in his settings folder of mode 0555
    DamagedReadOnly // mode 0444, with a numbered section past a gap
};

// One held file (or both, in a folder he cannot write) and what a run says
// of it: %1 stands for the settings file's path, %2 for the formats file's.
struct HeldCase
{
    const char* Name;
    HeldKind Kind;
    Which File; // the held one; in a folder he cannot write, both are
    QStringList StartBoxes;
    QString StartLog; // a System Log line of the start, besides its boxes
    bool SettingsRead;
    QStringList Formats;
    bool SettingsKeptTold; // a change of the settings is told kept until the end
    bool FormatsKeptTold;
};

// A run in steps, as nobody: what each step showed in boxes (joined), and
// the System Log and settings of the whole run.
struct SteppedRun
{
    QStringList StepBoxes; // start, saves without a change, [a change, formats saved,] quit
    QStringList Log;
    bool LargeIcons = false;
    QStringList Formats;
    bool FormatsSaved = false;
};

SteppedRun runSteps(ScriptedShell& messages, const NobodysDirs& dirs, bool change)
{
    messages.Boxes.clear();
    messages.SystemLog.clear();
    const QByteArray out = vtltest::runAsNobody(
        [&]
        {
            qputenv("HOME", QFile::encodeName(dirs.Home));
            qputenv("TMPDIR", QFile::encodeName(dirs.Tmp));
            QStringList steps;
            const auto step = [&]
            {
                steps << messages.Boxes.join('\x1d');
                messages.Boxes.clear();
            };
            PrefGlobal::Load();
            step();
            const bool largeIcons = PrefGlobal::LargeIcons;
            const QStringList formats = formatNames();
            // what the program saves when nothing changed: the preferences'
            // Apply, the format editor's Ok
            PrefGlobal::Save();
            bool saved = PrefGlobal::SaveImportFile();
            PrefGlobal::Save();
            step();
            if (change)
            {
                PrefGlobal::LargeIcons = !PrefGlobal::LargeIcons;
                PrefGlobal::Save();
                PrefGlobal::Save();
                step();
                PrefGlobal::ImportModesList.push_back(PrefGlobal::ImportModesList.front());
                PrefGlobal::ImportModesList.back().Name = "Added";
                saved = saved && PrefGlobal::SaveImportFile() && !PrefGlobal::ImportWasEdited &&
                        PrefGlobal::SaveImportFile() && formatNames().contains("Added");
                step();
            }
            PrefGlobal::Save();
            PrefGlobal::Reset();
            step();
            const QStringList parts{steps.join('\x1f'), messages.SystemLog.join('\x1f'),
                                    largeIcons ? "1" : "0", formats.join('\x1f'), saved ? "1" : "0"};
            return parts.join('\x1e').toUtf8();
        });
    const QStringList parts = QString::fromUtf8(out).split('\x1e');
    SteppedRun run;
    if (parts.size() != 5)
    {
        ADD_FAILURE() << "the run as nobody gave no result: " << out.toStdString();
        return run;
    }
    run.StepBoxes = parts[0].split('\x1f');
    run.Log = parts[1].split('\x1f', Qt::SkipEmptyParts);
    run.LargeIcons = parts[2] == "1";
    run.Formats = parts[3].split('\x1f', Qt::SkipEmptyParts);
    run.FormatsSaved = parts[4] == "1";
    return run;
}

const QByteArray gapSettingsText = "[Global]\nLargeIcons=1\n[Script0]\nPath=/s0\n[Script2]\nPath=/s2\n";
const QByteArray gapFormatsText = "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n[Format1]\nName=\"One\"\n"
                                  "Extension=one\nEnabled=1\nVisual=2\nJavaException=0\nDelimiter=\" \"\n"
                                  "Mode=1\nTEXT=0,\"(.*)\"\n[Format3]\nName=\"Three\"\nExtension=three\n"
                                  "Enabled=1\nVisual=4\nJavaException=0\nDelimiter=\" \"\nMode=1\n"
                                  "TEXT=0,\"(.*)\"\n";

} // namespace

// Every kind of held file through a whole run, once changing nothing and
// once changing the settings and the formats: the held file is never
// opened for writing, written, replaced or copied; what cannot be read is
// named at the start; what cannot be written is named once, at the first
// change it cannot take, and a run that changes nothing says nothing of it;
// the formats editor's Ok goes through. Runs as nobody.
TEST_F(PrefTest, HeldFilesAreLeftAsFoundAndToldOnceWhenChanged)
{
    ASSERT_TRUE(vtltest::mayRunAsNobody());
    const QString unreadSettings =
        "Cannot read %1: %3; this run starts with the default settings and does not save them to it";
    const QString unreadFormats =
        "Cannot read %2: %3; this run has the predefined import formats only and does not save formats to it";
    const QString keptSettings =
        "Cannot write %1: Permission denied; the settings changed in this run are kept until it ends";
    const QString keptFormats =
        "Cannot write %2: Permission denied; the import formats changed in this run are kept until it ends";
    // in a folder he cannot write, the folder is named
    const QString keptSettingsInFolder = "Cannot write Vantrel.ini in the folder %3/: Permission denied; the "
                                         "settings changed in this run are kept until it ends";
    const QString keptFormatsInFolder =
        "Cannot write TqFormats.ini in the folder %3/: Permission denied; the "
        "import formats changed in this run are kept until it ends";
    const QStringList mine{"SysLog", "Mine"};
    const HeldCase cases[] = {
        {"settings unreadable",
         HeldKind::Unreadable,
         Which::Settings,
         {QString(unreadSettings).replace("%3", "Permission denied")},
         QString(),
         false,
         mine,
         false,
         false},
        {"formats unreadable",
         HeldKind::Unreadable,
         Which::Formats,
         {QString(unreadFormats).replace("%3", "Permission denied")},
         QString(),
         true,
         {"SysLog"},
         false,
         false},
        {"settings a FIFO",
         HeldKind::Fifo,
         Which::Settings,
         {QString(unreadSettings).replace("%3", "Not a regular file")},
         QString(),
         false,
         mine,
         false,
         false},
        {"formats a FIFO",
         HeldKind::Fifo,
         Which::Formats,
         {QString(unreadFormats).replace("%3", "Not a regular file")},
         QString(),
         true,
         {"SysLog"},
         false,
         false},
        {"settings read-only", HeldKind::ReadOnly, Which::Settings, {}, QString(), true, mine, true, false},
        {"formats read-only", HeldKind::ReadOnly, Which::Formats, {}, QString(), true, mine, false, true},
        {"both in a folder he cannot write",
         HeldKind::FolderReadOnly,
         Which::Settings,
         {},
         QString(),
         true,
         mine,
         true,
         true},
        {"settings damaged and read-only",
         HeldKind::DamagedReadOnly,
         Which::Settings,
         {},
         "Settings file %1 had damaged lines; it is left as it is in this run; sections not read: [Script2]",
         true,
         mine,
         true,
         false},
        {"formats damaged and read-only",
         HeldKind::DamagedReadOnly,
         Which::Formats,
         {},
         "Import formats file %2 had damaged lines; it is left as it is in this run; not read whole: "
         "\"Three\" [Format3]",
         true,
         {"SysLog", "One"},
         false,
         true},
    };
    for (const HeldCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        NobodysDirs dirs;
        ASSERT_TRUE(dirs.Make());
        const QString settingsPath = dirs.Settings + "/Vantrel.ini";
        const QString formatsPath = dirs.Settings + "/TqFormats.ini";
        const auto texts = [&](QString text)
        { return text.replace("%1", settingsPath).replace("%2", formatsPath).replace("%3", dirs.Settings); };
        const bool inFolder = c.Kind == HeldKind::FolderReadOnly;
        const bool settings = c.File == Which::Settings;
        const bool damaged = c.Kind == HeldKind::DamagedReadOnly;
        ASSERT_TRUE(dirs.Put("Vantrel.ini", damaged && settings ? gapSettingsText : settingsText,
                             vtltest::NobodyUser, 0644));
        ASSERT_TRUE(dirs.Put("TqFormats.ini", damaged && !settings ? gapFormatsText : userFormat("Mine"),
                             vtltest::NobodyUser, 0644));
        QStringList held{settings ? settingsPath : formatsPath};
        const QByteArray heldPath = QFile::encodeName(held.first());
        switch (c.Kind)
        {
            case HeldKind::Unreadable:
                ASSERT_EQ(chmod(heldPath.constData(), 0000), 0);
                break;
            case HeldKind::Fifo:
                ASSERT_TRUE(QFile::remove(held.first()));
                ASSERT_EQ(mkfifo(heldPath.constData(), 0644), 0);
                ASSERT_EQ(chown(heldPath.constData(), vtltest::NobodyUser, vtltest::NobodyUser), 0);
                break;
            case HeldKind::ReadOnly:
            case HeldKind::DamagedReadOnly:
                ASSERT_EQ(chmod(heldPath.constData(), 0444), 0);
                break;
            case HeldKind::FolderReadOnly:
                held = QStringList{settingsPath, formatsPath};
                ASSERT_EQ(chmod(QFile::encodeName(dirs.Settings).constData(), 0555), 0);
                break;
        }
        WriteWatch watch;
        QList<FileState> before;
        for (const QString& path : held)
        {
            ASSERT_TRUE(watch.Add(path)) << path.toStdString();
            before << stateOf(path);
        }
        QStringList startBoxes;
        for (const QString& text : c.StartBoxes)
            startBoxes << texts(text);

        for (const bool change : {false, true})
        {
            SCOPED_TRACE(change ? "a run that changes" : "a run that changes nothing");
            const SteppedRun run = runSteps(Messages, dirs, change);
            QStringList expected{boxes(startBoxes), QString()};
            if (change)
                expected << (c.SettingsKeptTold
                                 ? boxes({texts(inFolder ? keptSettingsInFolder : keptSettings)})
                                 : QString())
                         << (c.FormatsKeptTold ? boxes({texts(inFolder ? keptFormatsInFolder : keptFormats)})
                                               : QString());
            expected << QString();
            EXPECT_EQ(run.StepBoxes, expected);
            for (const QString& text : startBoxes)
                EXPECT_EQ(run.Log.count(text), 1) << run.Log.join("\n").toStdString();
            if (!c.StartLog.isEmpty())
            {
                EXPECT_EQ(run.Log.count(texts(c.StartLog)), 1) << run.Log.join("\n").toStdString();
            }
            EXPECT_EQ(run.LargeIcons, c.SettingsRead);
            EXPECT_EQ(run.Formats, c.Formats);
            EXPECT_TRUE(run.FormatsSaved) << "the editor's Ok goes through";
        }
        EXPECT_EQ(watch.Seen(), QStringList());
        for (int i = 0; i < held.size(); ++i)
        {
            EXPECT_EQ(stateOf(held[i]), before[i]) << held[i].toStdString();
            EXPECT_FALSE(QFile::exists(held[i] + ".damaged")) << held[i].toStdString();
        }
        chmod(QFile::encodeName(dirs.Settings).constData(), 0755);
    }
}

// Moving the settings folder needs only the folders: a settings file this
// user may read but not write moves as it is (the same file, its mode
// kept), stays held in the new place, and the user, told once of the
// run's changes, is not told again.
TEST_F(PrefTest, AFileHeldOnlyForWritingMovesAsItIs)
{
    ASSERT_TRUE(vtltest::mayRunAsNobody());
    NobodysDirs dirs;
    ASSERT_TRUE(dirs.Make());
    ASSERT_EQ(chown(QFile::encodeName(dirs.App).constData(), vtltest::NobodyUser, vtltest::NobodyUser), 0);
    ASSERT_TRUE(dirs.Put("Vantrel.ini", settingsText, vtltest::NobodyUser, 0444));
    ASSERT_TRUE(dirs.Put("TqFormats.ini", userFormat("Mine"), vtltest::NobodyUser, 0644));
    const QString from = dirs.Settings + "/Vantrel.ini";
    const QString to = dirs.App + "/Vantrel.ini";
    FileState before = stateOf(from);

    const QByteArray out = vtltest::runAsNobody(
        [&]
        {
            qputenv("HOME", QFile::encodeName(dirs.Home));
            qputenv("TMPDIR", QFile::encodeName(dirs.Tmp));
            PrefGlobal::Load();
            PrefGlobal::LargeIcons = false;
            PrefGlobal::Save();
            const int location = PrefGlobal::SetWorkingDir(1);
            PrefGlobal::DebugLevel = 3;
            PrefGlobal::Save();
            PrefGlobal::Reset();
            return (QString::number(location) + '\x1e' + Messages.Boxes.join('\x1f')).toUtf8();
        });
    const QStringList parts = QString::fromUtf8(out).split('\x1e');
    ASSERT_EQ(parts.size(), 2) << out.toStdString();
    EXPECT_EQ(parts[0], "1") << "moved to the program's directory";
    EXPECT_EQ(parts[1], "W:Cannot write " + from +
                            ": Permission denied; the settings changed in this run are kept until it ends");
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_TRUE(readFile(dirs.App + "/TqFormats.ini").contains("Name=\"Mine\""));
    // the same file, renamed: its inode, and all it held
    const FileState after = stateOf(to);
    before.Changed = after.Changed; // a rename sets the change time
    EXPECT_EQ(after, before);
}
