// What moving the settings folder may replace at the target: what every
// save may replace. A link to a file is written through and kept; a link to
// nothing or in a loop, a FIFO, a directory or a file this user may not
// write is refused with the system's reason, and then nothing moves. The
// moves are made as the user nobody, since root may write every file.
#include "PrefFixture.h"
#include "PrefTestTexts.h"
#include "case_printer.h"
#include "run_as_nobody.h"

#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

enum class AtTarget
{
    LinkToFile,
    LinkToNothing,
    LinkInLoop,
    Fifo,
    ReadOnlyOfRoot, // root's, mode 0444
    Directory,
};

struct TargetCase
{
    const char* Name;
    AtTarget What;
    const char* Reason; // null: the move goes through

    friend void PrintTo(const TargetCase& c, std::ostream* out)
    {
        vtltest::CasePrinter{out}("Name", c.Name)("Reason", c.Reason);
    }
};

const TargetCase targetCases[] = {
    {"LinkToFile", AtTarget::LinkToFile, nullptr},
    {"LinkToNothing", AtTarget::LinkToNothing, "No such file or directory"},
    {"LinkInLoop", AtTarget::LinkInLoop, "Too many levels of symbolic links"},
    {"Fifo", AtTarget::Fifo, "Not a regular file"},
    {"ReadOnlyOfRoot", AtTarget::ReadOnlyOfRoot, "Permission denied"},
    {"Directory", AtTarget::Directory, "Is a directory"},
};

const QByteArray formatsText = "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n[Format1]\nName=\"Mine\"\n"
                               "Extension=mine\nEnabled=1\nVisual=2\nJavaException=0\nDelimiter=\" \"\n"
                               "Mode=1\nTEXT=0,\"(.*)\"\n";
const QByteArray linkedText = "the file the link names\n";

// Everything of a name that a move could change.
QString stateText(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status;
    if (lstat(encoded.constData(), &status) != 0) return "nothing";
    QString state = QString("mode %1 owner %2 inode %3 changed %4.%5")
                        .arg(status.st_mode, 0, 8)
                        .arg(status.st_uid)
                        .arg(status.st_ino)
                        .arg(status.st_ctim.tv_sec)
                        .arg(status.st_ctim.tv_nsec);
    if (S_ISLNK(status.st_mode)) state += " -> " + QFile::symLinkTarget(path);
    if (S_ISREG(status.st_mode)) state += " \"" + QString::fromUtf8(readFile(path)) + "\"";
    return state;
}

// Both folders as nobody finds them: his settings in the program's folder,
// and the target of the move, his own settings folder.
struct MoveDirs
{
    QTemporaryDir Base{QStringLiteral("/tmp/vantrel-move-XXXXXX")};
    QString App;       // ends in "/"
    QString Home;      // nobody's home
    QString Target;    // ends in "/"
    QString Elsewhere; // where a link at the target points
    QString Tmp;

    bool Make()
    {
        if (!Base.isValid() || chmod(QFile::encodeName(Base.path()).constData(), 0755) != 0) return false;
        App = Base.path() + "/app/";
        Home = Base.path() + "/home";
        Target = Home + "/Vantrel/";
        Elsewhere = Base.path() + "/elsewhere/";
        Tmp = Base.path() + "/tmp";
        for (const QString& dir : {App, Target, Elsewhere, Tmp})
        {
            if (!QDir().mkpath(dir)) return false;
        }
        if (!writeFile(App + "Vantrel.ini", settingsText) || !writeFile(App + "TqFormats.ini", formatsText))
            return false;
        for (const QString& path :
             {App, App + "Vantrel.ini", App + "TqFormats.ini", Home, Target, Elsewhere, Tmp})
        {
            if (chown(QFile::encodeName(path).constData(), vtltest::NobodyUser, vtltest::NobodyUser) != 0)
                return false;
        }
        PrefGlobal::SetProgramDirectory(App.chopped(1));
        return true;
    }

    // Puts the case's thing at the target's name of one file.
    bool Put(AtTarget what, const char* name) const
    {
        const QString path = Target + name;
        const QByteArray encoded = QFile::encodeName(path);
        switch (what)
        {
            case AtTarget::LinkToFile:
            {
                const QString linked = Elsewhere + name;
                return writeFile(linked, linkedText) &&
                       chown(QFile::encodeName(linked).constData(), vtltest::NobodyUser,
                             vtltest::NobodyUser) == 0 &&
                       symlink(QFile::encodeName(linked).constData(), encoded.constData()) == 0;
            }
            case AtTarget::LinkToNothing:
                return symlink("missing.ini", encoded.constData()) == 0;
            case AtTarget::LinkInLoop:
                return symlink(name, encoded.constData()) == 0;
            case AtTarget::Fifo:
                return mkfifo(encoded.constData(), 0666) == 0;
            case AtTarget::ReadOnlyOfRoot:
                return writeFile(path, "[Global]\nLargeIcons=0\n") && chmod(encoded.constData(), 0444) == 0;
            case AtTarget::Directory:
                return QDir().mkpath(path);
        }
        return false;
    }

    QStringList State() const
    {
        QStringList state;
        for (const QString& dir : {App, Target, Elsewhere})
        {
            const QStringList names =
                QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            for (const QString& name : names)
            {
                // the program's own trace file grows as the run goes
                if (!name.startsWith("Vantrel.tq")) state << dir + name + ": " + stateText(dir + name);
            }
        }
        return state;
    }
};

// The move as nobody: its result, its boxes and System Log, and where the
// settings are bound afterwards.
struct MoveRun
{
    QString Location;
    QStringList Boxes;
    QStringList Log;
    QString Bound;
    QString LargeIcons; // as the settings file bound afterwards holds it
    QStringList Before; // the folders after the start, before the move
    QStringList After;
    QByteArray Settings; // the files as the start left them, before the move
    QByteArray Formats;
};

MoveRun moveAsNobody(ScriptedShell& messages, const MoveDirs& dirs)
{
    const QByteArray out = vtltest::runAsNobody(
        [&]
        {
            qputenv("HOME", QFile::encodeName(dirs.Home));
            qputenv("TMPDIR", QFile::encodeName(dirs.Tmp));
            PrefGlobal::Load();
            messages.Boxes.clear();
            messages.SystemLog.clear();
            const QStringList before = dirs.State();
            const QByteArray settings = readFile(dirs.App + "Vantrel.ini");
            const QByteArray formats = readFile(dirs.App + "TqFormats.ini");
            const int location = PrefGlobal::SetWorkingDir(0);
            const QStringList parts{QString::number(location),
                                    messages.Boxes.join('\x1f'),
                                    messages.SystemLog.join('\x1f'),
                                    QFile::decodeName(PrefGlobal::Ini().GetPath()),
                                    QString::fromUtf8(PrefGlobal::Ini().GetStr("Global", "LargeIcons")),
                                    before.join('\x1f'),
                                    dirs.State().join('\x1f'),
                                    QString::fromUtf8(settings),
                                    QString::fromUtf8(formats)};
            PrefGlobal::Reset();
            return parts.join('\x1e').toUtf8();
        });
    const QStringList parts = QString::fromUtf8(out).split('\x1e');
    MoveRun run;
    if (parts.size() != 9)
    {
        ADD_FAILURE() << "the run as nobody gave no result: " << out.toStdString();
        return run;
    }
    run.Location = parts[0];
    run.Boxes = parts[1].split('\x1f', Qt::SkipEmptyParts);
    run.Log = parts[2].split('\x1f', Qt::SkipEmptyParts);
    run.Bound = parts[3];
    run.LargeIcons = parts[4];
    run.Before = parts[5].split('\x1f', Qt::SkipEmptyParts);
    run.After = parts[6].split('\x1f', Qt::SkipEmptyParts);
    run.Settings = parts[7].toUtf8();
    run.Formats = parts[8].toUtf8();
    return run;
}

std::string targetName(const ::testing::TestParamInfo<TargetCase>& info)
{
    return info.param.Name;
}

class MoveTargets : public PrefTest, public ::testing::WithParamInterface<TargetCase>
{
};

} // namespace

// At the target's name of either file: the move's outcome, what the user is
// told, and that a refused move moves nothing and changes nothing there.
TEST_P(MoveTargets, TheTargetIsReplacedOnlyAsEverySaveMay)
{
    if (getuid() != 0) GTEST_SKIP() << "needs root: to make files of another user and move as nobody";
    const TargetCase& c = GetParam();
    for (const char* name : {"Vantrel.ini", "TqFormats.ini"})
    {
        SCOPED_TRACE(name);
        MoveDirs dirs;
        ASSERT_TRUE(dirs.Make());
        ASSERT_TRUE(dirs.Put(c.What, name));

        const MoveRun run = moveAsNobody(Messages, dirs);

        if (!c.Reason)
        {
            EXPECT_EQ(run.Location, "0");
            EXPECT_EQ(run.Boxes, QStringList());
            EXPECT_EQ(run.Log, QStringList{"Ini-files moved to directory: " + dirs.Target});
            EXPECT_EQ(run.Bound, dirs.Target + "Vantrel.ini");
            EXPECT_EQ(run.LargeIcons, "1");
            // written through the link, which stays
            EXPECT_EQ(QFile::symLinkTarget(dirs.Target + name), dirs.Elsewhere + name);
            EXPECT_EQ(readFile(dirs.Elsewhere + name),
                      QString(name) == "Vantrel.ini" ? run.Settings : run.Formats);
            EXPECT_TRUE(run.Settings.startsWith(settingsText));
            EXPECT_FALSE(QFile::exists(dirs.App + "Vantrel.ini"));
            EXPECT_FALSE(QFile::exists(dirs.App + "TqFormats.ini"));
            continue;
        }
        EXPECT_EQ(run.Location, "1");
        EXPECT_EQ(run.Boxes,
                  QStringList{"W:Cannot move the ini-files to '" + dirs.Target + "' (" + dirs.Target + name +
                              ": " + c.Reason + "); they stay in '" + dirs.App + "'"});
        EXPECT_EQ(run.Bound, dirs.App + "Vantrel.ini") << "the settings stay where they were";
        EXPECT_EQ(run.LargeIcons, "1");
        EXPECT_EQ(run.After, run.Before) << "nothing moved, nothing changed";
        EXPECT_FALSE(run.Before.isEmpty());
        EXPECT_FALSE(QFile::exists(dirs.Target + "missing.ini"));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, MoveTargets, ::testing::ValuesIn(targetCases), targetName);
