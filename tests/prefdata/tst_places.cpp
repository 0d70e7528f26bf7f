// Where the settings go when no folder takes them, or when a link to
// nothing or in a loop stands at their name: what a run as another user is
// told at its start, at a change and at its end, how often, and that
// nothing is written. The runs are made as the user nobody, since root may
// write every folder.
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

enum class Place
{
    NoFolderWritable, // the program's folder and the user's both root's 0755, empty
    DanglingInApp,    // a link to nothing in the program's folder (root's); the user's folder his own
    LoopInApp,        // a link to itself there
    DanglingInHome,   // a link to nothing in the user's folder; the program's folder his own, empty
    LoopInHome,
};

struct PlaceCase
{
    const char* Name;
    Place Where;
    // %A the program's folder, %H the user's settings folder, both ending in "/"
    QStringList StartBoxes;
    QString StartLog; // the start's System Log line about the settings
    QStringList ChangeBoxes;
    const char* Chosen; // the settings folder chosen: "%A", "%H" or "" for none
};

void PrintTo(const PlaceCase& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", c.Name)("Chosen", c.Chosen);
}

// The folders of a case, where nobody can reach them.
struct PlaceDirs
{
    QTemporaryDir Base{QStringLiteral("/tmp/vantrel-places-XXXXXX")};
    QString App;      // ends in "/"
    QString Home;     // nobody's home
    QString Settings; // ends in "/"
    QString Tmp;

    bool Make(Place where)
    {
        if (!Base.isValid() || chmod(QFile::encodeName(Base.path()).constData(), 0755) != 0) return false;
        App = Base.path() + "/app/";
        Home = Base.path() + "/home";
        Settings = Home + "/Vantrel/";
        Tmp = Base.path() + "/tmp";
        for (const QString& dir : {App, Settings, Tmp})
        {
            if (!QDir().mkpath(dir)) return false;
        }
        const bool homeIsHis = where == Place::DanglingInApp || where == Place::LoopInApp;
        const bool appIsHis = where == Place::DanglingInHome || where == Place::LoopInHome;
        QStringList his{Tmp};
        if (homeIsHis) his << Home << Settings;
        if (appIsHis) his << App;
        for (const QString& dir : his)
        {
            if (chown(QFile::encodeName(dir).constData(), vtltest::NobodyUser, vtltest::NobodyUser) != 0)
                return false;
        }
        const QString link = (appIsHis ? Settings : App) + "Vantrel.ini";
        const bool loop = where == Place::LoopInApp || where == Place::LoopInHome;
        if (where != Place::NoFolderWritable &&
            symlink(loop ? "Vantrel.ini" : "missing.ini", QFile::encodeName(link).constData()) != 0)
            return false;
        PrefGlobal::SetProgramDirectory(App.chopped(1));
        return true;
    }

    QString Texts(QString text) const { return text.replace("%A", App).replace("%H", Settings); }
};

// Every name in the settings folders with what it is: a link with what it
// names, anything else with its inode and change time. The program's trace
// file is left out: it is no settings file.
QStringList contentOf(const PlaceDirs& dirs)
{
    QStringList content;
    for (const QString& dir : {dirs.App, dirs.Settings})
    {
        const QStringList names =
            QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& name : names)
        {
            if (name.startsWith("Vantrel.tq")) continue;
            const QByteArray path = QFile::encodeName(dir + name);
            struct stat status;
            if (lstat(path.constData(), &status) != 0) continue;
            QString entry = dir + name;
            if (S_ISLNK(status.st_mode))
                entry += " -> " + QFile::symLinkTarget(dir + name);
            else
                entry += QString(" inode %1 changed %2.%3")
                             .arg(status.st_ino)
                             .arg(status.st_ctim.tv_sec)
                             .arg(status.st_ctim.tv_nsec);
            content << entry;
        }
    }
    return content;
}

// What a run as nobody showed at each step (start, a change, quit), its
// System Log, and the settings folder it chose.
struct PlaceRun
{
    QStringList StepBoxes;
    QStringList StartLog;
    QStringList Log;
    QString Chosen;
};

PlaceRun runAsNobody(ScriptedShell& messages, const PlaceDirs& dirs)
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
            const QStringList startLog = messages.SystemLog;
            const QString chosen = QFile::decodeName(PrefGlobal::IniFilePath);
            PrefGlobal::LargeIcons = !PrefGlobal::LargeIcons;
            PrefGlobal::Save();
            PrefGlobal::DebugLevel = 3;
            PrefGlobal::Save();
            step();
            // the end of the program: its last save, then the files released
            PrefGlobal::Save();
            PrefGlobal::Reset();
            step();
            const QStringList parts{steps.join('\x1f'), startLog.join('\x1f'),
                                    messages.SystemLog.join('\x1f'), chosen};
            return parts.join('\x1e').toUtf8();
        });
    const QStringList parts = QString::fromUtf8(out).split('\x1e');
    PlaceRun run;
    if (parts.size() != 4)
    {
        ADD_FAILURE() << "the run as nobody gave no result: " << out.toStdString();
        return run;
    }
    run.StepBoxes = parts[0].split('\x1f');
    run.StartLog = parts[1].split('\x1f', Qt::SkipEmptyParts);
    run.Log = parts[2].split('\x1f', Qt::SkipEmptyParts);
    run.Chosen = parts[3];
    return run;
}

std::vector<PlaceCase> placeCases()
{
    const QString notRead = "this run starts with the default settings and does not save them to it";
    return {
        {"no folder writable",
         Place::NoFolderWritable,
         {},
         "Settings: this user may write neither %A (Permission denied) nor %H (Permission denied); the "
         "settings start from the defaults and are kept until the run ends",
         {"Cannot write Vantrel.ini in the folder %H: Permission denied; the settings changed in this run "
          "are "
          "kept until it ends"},
         ""},
        {"a link to nothing in the program's folder",
         Place::DanglingInApp,
         {"Cannot read %AVantrel.ini: No such file or directory; " + notRead},
         QString(),
         {},
         "%A"},
        {"a link in a loop in the program's folder",
         Place::LoopInApp,
         {"Cannot read %AVantrel.ini: Too many levels of symbolic links; " + notRead},
         QString(),
         {},
         "%A"},
        {"a link to nothing in the user's folder",
         Place::DanglingInHome,
         {"Cannot read %HVantrel.ini: No such file or directory; " + notRead},
         QString(),
         {},
         "%H"},
        {"a link in a loop in the user's folder",
         Place::LoopInHome,
         {"Cannot read %HVantrel.ini: Too many levels of symbolic links; " + notRead},
         QString(),
         {},
         "%H"},
    };
}

std::string placeName(const ::testing::TestParamInfo<PlaceCase>& info)
{
    static const char* const names[] = {"NoFolderWritable", "DanglingInApp", "LoopInApp", "DanglingInHome",
                                        "LoopInHome"};
    return names[static_cast<int>(info.param.Where)];
}

class SettingsPlaces : public PrefTest, public ::testing::WithParamInterface<PlaceCase>
{
};

} // namespace

// The start says what it must once and nothing more; a change that cannot
// be saved is told once, in a box; the end says nothing; and nothing is
// written in either folder: a link stays as it was, no file is put in its
// place or made where it points, and no other folder stands in for it.
TEST_P(SettingsPlaces, ToldOnceAndNothingWritten)
{
    if (getuid() != 0) GTEST_SKIP() << "needs root: to make folders of another user and start as nobody";
    const PlaceCase& c = GetParam();
    PlaceDirs dirs;
    ASSERT_TRUE(dirs.Make(c.Where));
    const QStringList before = contentOf(dirs);

    const PlaceRun run = runAsNobody(Messages, dirs);

    QStringList startBoxes, changeBoxes;
    for (const QString& text : c.StartBoxes)
        startBoxes << dirs.Texts(text);
    for (const QString& text : c.ChangeBoxes)
        changeBoxes << dirs.Texts(text);
    EXPECT_EQ(run.StepBoxes, (QStringList{boxes(startBoxes), boxes(changeBoxes), QString()}));
    // each box is in the System Log once, the start's line too
    for (const QString& text : startBoxes + changeBoxes)
        EXPECT_EQ(run.Log.count(text), 1) << text.toStdString() << "\n" << run.Log.join("\n").toStdString();
    if (!c.StartLog.isEmpty())
    {
        // nothing else is said at the start
        EXPECT_EQ(run.StartLog, QStringList{dirs.Texts(c.StartLog)});
        EXPECT_EQ(run.Log.count(dirs.Texts(c.StartLog)), 1);
    }
    EXPECT_EQ(run.Chosen, dirs.Texts(c.Chosen)) << "no other folder stands in";
    EXPECT_EQ(contentOf(dirs), before);
    EXPECT_FALSE(QFile::exists(dirs.App + "missing.ini"));
    EXPECT_FALSE(QFile::exists(dirs.Settings + "missing.ini"));
}

INSTANTIATE_TEST_SUITE_P(Places, SettingsPlaces, ::testing::ValuesIn(placeCases()), placeName);
