// What the start cannot read is kept or named: numbered sections past a gap
// or a damaged header are kept in the file's copy before any save drops
// them; values the reader takes differently from their text are kept; a
// settings or formats file that is no regular file is named, not read and
// not written over.
#include "PrefFixture.h"
#include "PrefTestTexts.h"
#include "bounded_run.h"

#include <QFileInfo>

#include <ostream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

QByteArray userFormat(int number, const char* name)
{
    return "[Format" + QByteArray::number(number) + "]\nName=\"" + name + "\"\nExtension=" + name +
           "\nEnabled=1\nVisual=" + QByteArray::number(number + 1) +
           "\nJavaException=0\nDelimiter=\" \"\nMode=1\nTEXT=0,\"(.*)\"\n";
}

struct Identity
{
    bool Exists = false;
    mode_t Mode = 0;
    ino_t Inode = 0;
    bool operator==(const Identity& o) const
    {
        return Exists == o.Exists && Mode == o.Mode && Inode == o.Inode;
    }
};

// A failed comparison names the kind and the inode.
void PrintTo(const Identity& id, std::ostream* os)
{
    if (!id.Exists)
    {
        *os << "{nothing}";
        return;
    }
    *os << "{Mode=0" << std::oct << id.Mode << std::dec << ", Inode=" << id.Inode << "}";
}

// Of the name itself, or with follow of what a link points to.
Identity identity(const QString& path, bool follow = false)
{
    Identity id;
    struct stat status;
    const QByteArray name = QFile::encodeName(path);
    if ((follow ? stat(name.constData(), &status) : lstat(name.constData(), &status)) != 0) return id;
    id.Exists = true;
    id.Mode = status.st_mode;
    id.Inode = status.st_ino;
    return id;
}

} // namespace

// Formats past a gap in the numbers, or past a header with a damaged byte:
// the start keeps the file as found, names each format not read, and a
// later save that writes other formats over their numbers costs nothing
// more.
TEST_F(PrefTest, FormatsPastAGapOrADamagedHeaderAreKeptAndNamed)
{
    const QString formats = App + "/TqFormats.ini";
    const QString copy = formats + ".damaged";
    const QByteArray head = "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n";
    struct Case
    {
        const char* Name;
        QByteArray Text;
        QStringList Loaded;
        QString Named;
    };
    QByteArray damagedHeader = userFormat(2, "Two");
    damagedHeader.replace("[Format2]", bytes("[Form\x01t2]"));
    const Case cases[] = {
        {"a gap after format 2",
         head + userFormat(1, "One") + userFormat(2, "Two") + userFormat(4, "Four") + userFormat(5, "Five"),
         {"SysLog", "One", "Two"},
         "\"Four\" [Format4], \"Five\" [Format5]"},
        {"a damaged header of format 2",
         head + userFormat(1, "One") + damagedHeader + userFormat(3, "Three"),
         {"SysLog", "One"},
         "[Form?t2] Name=\"Two\", \"Three\" [Format3]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(writeFile(formats, c.Text));
        Messages.SystemLog.clear();
        PrefGlobal::Load();
        ASSERT_EQ(formatNames(), c.Loaded);
        EXPECT_EQ(readFile(copy), c.Text);
        EXPECT_EQ(damagedLines(Messages.SystemLog),
                  QStringList{"Import formats file had damaged lines; the original is kept as " + copy +
                              "; not read whole: " + c.Named});

        // The editor saves two more formats: numbers 3 and 4 are taken.
        for (const char* name : {"Added", "More"})
        {
            ImportFormatData format = PrefGlobal::ImportModesList.back();
            format.Name = name;
            format.Visual = static_cast<int>(PrefGlobal::ImportModesList.size()) + 1;
            PrefGlobal::ImportModesList.push_back(format);
        }
        ASSERT_TRUE(PrefGlobal::SaveImportFile());
        EXPECT_EQ(readFile(copy), c.Text);
        EXPECT_FALSE(QFile::exists(copy + ".1"));
        const QByteArray saved = readFile(formats);
        EXPECT_TRUE(saved.contains("Name=\"More\"")) << saved.toStdString();

        // what the program wrote loads whole: nothing found, nothing copied
        PrefGlobal::Reset();
        Messages.SystemLog.clear();
        PrefGlobal::Load();
        EXPECT_EQ(formatNames(), c.Loaded + (QStringList{"Added", "More"}));
        EXPECT_EQ(damagedLines(Messages.SystemLog), QStringList());
        EXPECT_FALSE(QFile::exists(copy + ".1"));
        EXPECT_EQ(readFile(formats), saved);
        PrefGlobal::Reset();
        QFile::remove(copy);
    }
}

// The settings file's numbered lists: scripts and the saved layout. The
// layout is written only when the window closes, long after the start: its
// sections past a gap are kept before then.
TEST_F(PrefTest, SettingsSectionsPastAGapAreKeptAndNamed)
{
    const QString copy = AppIni() + ".damaged";
    // whole entries: nothing the start repairs (and so rewrites) at once
    const QByteArray dock0 = "[SaveDocks.Dock0]\nName=/a.tql\nTab_number=0\nDock_area=8\n";
    const QByteArray dock2 = "[SaveDocks.Dock2]\nName=/c.tql\nTab_number=2\nDock_area=8\n";
    struct Case
    {
        const char* Name;
        QByteArray Text;
        int Scripts;
        QString Named;
    };
    const Case cases[] = {
        {"a gap in the layout", "[Global]\nLargeIcons=1\n" + dock0 + dock2, 0, "[SaveDocks.Dock2]"},
        {"a gap in the scripts", "[Global]\nLargeIcons=1\n[Script0]\nPath=/s0\n[Script2]\nPath=/s2\n", 1,
         "[Script2]"},
        {"a damaged script header",
         "[Global]\nLargeIcons=1\n[Script0]\nPath=/s0\n" + bytes("[Scr\x01pt1]\nPath=/s1\n") +
             "[Script2]\nPath=/s2\n",
         1, "[Scr?pt1], [Script2]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(writeFile(AppIni(), c.Text));
        Messages.SystemLog.clear();
        PrefGlobal::Load();
        EXPECT_TRUE(PrefGlobal::LargeIcons);
        EXPECT_EQ(PrefGlobal::Scripts.size(), c.Scripts);
        EXPECT_EQ(readFile(copy), c.Text);
        EXPECT_EQ(damagedLines(Messages.SystemLog),
                  QStringList{"Settings file had damaged lines; the original is kept as " + copy +
                              "; sections not read: " + c.Named});

        // the window closes with three documents: numbers 0 to 2 are taken
        QList<TearOffDockSaving> layout;
        for (int tab = 0; tab < 3; ++tab)
        {
            TearOffDockSaving saving;
            saving.Name = "/new" + QByteArray::number(tab) + ".tql";
            saving.Tab_number = tab;
            saving.Dock_area = 8;
            layout.append(saving);
        }
        PrefGlobal::SaveDocks(layout);
        PrefGlobal::Save();
        EXPECT_TRUE(readFile(AppIni()).contains("Name=/new2.tql"));
        EXPECT_EQ(readFile(copy), c.Text);

        PrefGlobal::Reset();
        Messages.SystemLog.clear();
        PrefGlobal::Load();
        EXPECT_EQ(damagedLines(Messages.SystemLog), QStringList());
        EXPECT_FALSE(QFile::exists(copy + ".1"));
        PrefGlobal::Reset();
        QFile::remove(copy);
    }
}

// Values of a numeric setting that the reader takes otherwise than they are
// spelt: one that reads as the same number whole is written back as that
// number and loses nothing; one read in part or not at all is kept.
TEST_F(PrefTest, NumbersReadOtherwiseThanSpeltAreKept)
{
    const QString copy = AppIni() + ".damaged";
    struct Case
    {
        const char* Key;
        QByteArray Value; // as the file spells it
        int Read;         // what the start takes
        bool Kept;        // a copy is made
    };
    const Case cases[] = {
        {"DebugLevel", "3", 3, false},
        {"DebugLevel", "3x", 3, true},
        {"DebugLevel", "0x", 0, true},
        {"DebugLevel", " 3", 3, false},
        {"DebugLevel", "3 ;comment", 3, false},
        {"DebugLevel", "+3", 3, false},
        {"DebugLevel", "03", 3, false},
        {"DebugLevel", "08", 0, true},
        {"DebugLevel", "0x10", 16, false},
        {"DebugLevel", bytes("3\0x"), 3, true},
        {"DebugLevel", "99999999999999999999", 1, true},
        {"ForceUpgradeFromGui", "", 0, true},
        {"ForceUpgradeFromGui", "x", 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Key) + "=" + c.Value.toStdString());
        const QByteArray text = "[Global]\n" + QByteArray(c.Key) + "=" + c.Value + "\n";
        ASSERT_TRUE(writeFile(AppIni(), text));
        PrefGlobal::Load();
        const int read =
            QByteArray(c.Key) == "DebugLevel" ? PrefGlobal::DebugLevel : PrefGlobal::ForceUpgradeFromGui;
        EXPECT_EQ(read, c.Read);
        EXPECT_EQ(QFile::exists(copy), c.Kept);
        if (c.Kept)
        {
            EXPECT_EQ(readFile(copy), text);
        }
        PrefGlobal::Reset();
        QFile::remove(copy);
    }
}

// A settings or formats file that is a FIFO (nobody writing) or a link to
// /dev/zero (no end): the start names it, runs with the defaults, and leaves
// it as it is through every save. Each start runs in a child first, so that
// a hang fails the test instead of stopping the program.
TEST_F(PrefTest, SettingsFilesThatAreNoRegularFileAreNamedAndLeft)
{
    struct Case
    {
        const char* Name;
        QString File;
        bool Fifo; // else a link to /dev/zero
        QString Message;
    };
    const QString formats = App + "/TqFormats.ini";
    const QString settingsMessage =
        "Cannot read %1: Not a regular file; this run starts with the default settings "
        "and does not save them to it";
    const QString formatsMessage =
        "Cannot read %1: Not a regular file; this run has the predefined import formats "
        "only and does not save formats to it";
    const Case cases[] = {
        {"settings file a FIFO", AppIni(), true, settingsMessage.arg(AppIni())},
        {"settings file a link to /dev/zero", AppIni(), false, settingsMessage.arg(AppIni())},
        {"formats file a FIFO", formats, true, formatsMessage.arg(formats)},
        {"formats file a link to /dev/zero", formats, false, formatsMessage.arg(formats)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        QFile::remove(AppIni());
        QFile::remove(formats);
        // the other file holds what a user saved
        const QString other = c.File == AppIni() ? formats : AppIni();
        const QByteArray otherText =
            c.File == AppIni() ? "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n" + userFormat(1, "Mine")
                               : QByteArray("[Global]\nLargeIcons=1\n");
        ASSERT_TRUE(writeFile(other, otherText));
        const QByteArray path = QFile::encodeName(c.File);
        // The zero device: a node of the test's own where the system allows
        // it, so that no save of a run ever meets a device of the system.
        const QByteArray zero = QFile::encodeName(Root.path() + "/zero");
        const char* device = QFile::exists(Root.path() + "/zero") ||
                                     mknod(zero.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0
                                 ? zero.constData()
                                 : "/dev/zero";
        ASSERT_EQ(c.Fifo ? mkfifo(path.constData(), 0600) : symlink(device, path.constData()), 0);
        const Identity before = identity(c.File);
        const Identity target = identity(c.File, true);

        const vtltest::BoundedRun probe = vtltest::runBounded(
            []
            {
                PrefGlobal::Load();
                return 0;
            });
        ASSERT_FALSE(probe.TimedOut) << "the start did not end";
        ASSERT_EQ(probe.ExitCode, 0);

        Messages.SystemLog.clear();
        Messages.Boxes.clear();
        PrefGlobal::Load();
        EXPECT_EQ(Messages.Boxes, QStringList{"W:" + c.Message});
        EXPECT_TRUE(Messages.SystemLog.contains(c.Message)) << Messages.SystemLog.join("\n").toStdString();
        if (c.File == AppIni())
        {
            EXPECT_FALSE(PrefGlobal::LargeIcons); // the default
            EXPECT_EQ(formatNames(), (QStringList{"SysLog", "Mine"}));
        }
        else
        {
            EXPECT_TRUE(PrefGlobal::LargeIcons);
            EXPECT_EQ(formatNames(), QStringList{"SysLog"});
        }
        // saves in the run, and its end, leave it
        PrefGlobal::DebugLevel = 4;
        PrefGlobal::Save();
        PrefGlobal::ImportModesList.push_back(PrefGlobal::ImportModesList.front());
        PrefGlobal::ImportModesList.back().Name = "Added";
        // kept for the run: the editor's Ok goes through
        EXPECT_TRUE(PrefGlobal::SaveImportFile());
        PrefGlobal::Reset();
        EXPECT_EQ(identity(c.File), before);
        EXPECT_EQ(identity(c.File, true), target);
        EXPECT_FALSE(QFile::exists(c.File + ".damaged"));
        EXPECT_EQ(Messages.Boxes.size(), 1) << Messages.Boxes.join("\n").toStdString();
        QFile::remove(c.File);
    }
}
