// The import-format file beside the settings file, and writes that fail.
#include "PrefFixture.h"

namespace
{

QString formatsPath(const QString& dir)
{
    return dir + "/TqFormats.ini";
}

// One "name=number" text per format, in list order, so a single comparison covers which formats
// exist, their order and their numbers.
QStringList namesAndNumbers()
{
    QStringList list;
    for (const ImportFormatData& format : PrefGlobal::ImportModesList)
        list << QString("%1=%2").arg(QString::fromStdString(format.Name)).arg(format.Visual);
    return list;
}

} // namespace

// The nameless section adds no format of its own, and SysLog, which the file does not mention,
// comes first. Zeta, Alpha and Mid go in with 1, 1 and 3 and come out with 4, 2 and 3, so a shared
// number is resolved and the list counts from 1 without a gap.
TEST_F(PrefTest, FormatsFileIsLoadedAndRepairedAtStart)
{
    ASSERT_TRUE(writeFile(formatsPath(App), "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n"
                                            "[Format1]\nName=\"Zeta\"\nExtension=z\nVisual=1\n"
                                            "[Format2]\nName=\"Alpha\"\nExtension=a\nVisual=1\n"
                                            "[Format3]\nName=\"Mid\"\nExtension=m\nVisual=3\n"));
    // Set beforehand, so that the false expected below can only come from Load clearing it.
    PrefGlobal::ImportWasEdited = true;
    PrefGlobal::Load();
    EXPECT_EQ(namesAndNumbers(), (QStringList{"SysLog=1", "Alpha=2", "Mid=3", "Zeta=4"}));
    EXPECT_FALSE(PrefGlobal::ImportWasEdited);
    // The repaired numbers were written back at once.
    const QByteArray written = readFile(formatsPath(App));
    // SysLog takes Format0 when the list is written, so Alpha lands in Format1, where the input
    // had Zeta. No input section had the number 4, so finding it shows the file was rewritten.
    EXPECT_TRUE(written.contains("[Format1]\nName=\"Alpha\"")) << written.toStdString();
    EXPECT_TRUE(written.contains("Visual=4")) << written.toStdString();
}

TEST_F(PrefTest, FormatsAreSavedAfterChangesWithoutStaleSections)
{
    PrefGlobal::Load();
    ASSERT_EQ(namesAndNumbers(), QStringList{"SysLog=1"});
    for (const char* name : {"First", "Second"})
    {
        ImportFormatData format;
        format.Name = name;
        format.Extension = "*.txt,*.log";
        // One past the current count: with SysLog alone, First gets 2 and Second gets 3.
        format.Visual = static_cast<int>(PrefGlobal::ImportModesList.size()) + 1;
        format.Fields.push_back({"TEXT", 0, "(.*)"});
        PrefGlobal::ImportModesList.push_back(format);
    }
    PrefGlobal::ImportWasEdited = true;
    PrefGlobal::SaveImportFile();
    EXPECT_FALSE(PrefGlobal::ImportWasEdited);
    EXPECT_TRUE(readFile(formatsPath(App)).contains("[Format2]\nName=\"Second\""));

    PrefGlobal::ImportModesList.pop_back();
    // The flag is still false from the save before, so this call must write without relying on it.
    // Format2 has to vanish from the file, or the next Load would bring Second back.
    PrefGlobal::SaveImportFile();
    EXPECT_FALSE(readFile(formatsPath(App)).contains("[Format2]"));
    PrefGlobal::Reset();
    PrefGlobal::Load();
    EXPECT_EQ(namesAndNumbers(), (QStringList{"SysLog=1", "First=2"}));
}

TEST_F(PrefTest, UnwritableFilesAreReportedAndWrittenLater)
{
    PrefGlobal::Load();
    // A directory in the file's place cannot be replaced by a file.
    ASSERT_TRUE(QFile::remove(AppIni()));
    ASSERT_TRUE(QDir().mkpath(AppIni()));
    ASSERT_TRUE(QDir().mkpath(formatsPath(App)));
    PrefGlobal::LargeIcons = true;
    PrefGlobal::Save();
    // A copy of SysLog under another name is enough to make the list differ from its start state.
    PrefGlobal::ImportModesList.push_back(PrefGlobal::ImportModesList.front());
    PrefGlobal::ImportModesList.back().Name = "Mine";
    PrefGlobal::SaveImportFile();
    // the file and the system's reason, once per write, and no internal check
    const QString settingsMessage = QString("Cannot write %1: Is a directory").arg(AppIni());
    const QString formatsMessage = QString("Cannot write %1: Is a directory").arg(formatsPath(App));
    // Whole lists are compared, in the order of the two writes, so a repeated or additional
    // message fails the test as much as a missing one.
    EXPECT_EQ(Messages.SystemLog, (QStringList{settingsMessage, formatsMessage}));
    EXPECT_EQ(Messages.Boxes, (QStringList{"W:" + settingsMessage, "W:" + formatsMessage}));
    EXPECT_FALSE(Warnings.Holds("VERIFY")) << Warnings.Lines.join("\n").toStdString();

    // Once the way is clear, the next write succeeds with what is in memory.
    ASSERT_TRUE(QDir(AppIni()).removeRecursively());
    ASSERT_TRUE(QDir(formatsPath(App)).removeRecursively());
    PrefGlobal::Save();
    PrefGlobal::SaveImportFile();
    // LargeIcons and Mine were set before the failed writes and are not set again, so a failed
    // write must leave the values in memory alone.
    EXPECT_TRUE(readFile(AppIni()).contains("LargeIcons=1\n"));
    EXPECT_TRUE(readFile(formatsPath(App)).contains("Name=\"Mine\""));
    EXPECT_EQ(Messages.Boxes.size(), 2);
}

// Loading that cannot take the settings file whole keeps the original
// beside it before writing; a file it takes whole is never copied.
TEST_F(PrefTest, DamagedSettingsAreKeptBeforeTheFirstWrite)
{
    const QString copy = App + "/Vantrel.ini.damaged";
    struct Case
    {
        const char* Name;
        QByteArray Text;
        bool Damaged;
    };
    // Each text sets LargeIcons=1 beside its oddity, to show that the good lines are still taken
    // from a damaged file. 99999999999 is too large for a 32-bit integer, whose maximum is
    // 2147483647.
    const Case cases[] = {
        {"a value that is no number", "[Global]\nLargeIcons=1\nDebugLevel=abc\n", true},
        {"a number beyond its range", "[Global]\nLargeIcons=1\nDebugLevel=99999999999\n", true},
        {"a history line that does not parse",
         "[Global]\nLargeIcons=1\n[QuickSearch]\n\"1,1,kept\n\x01\x02junk\n", true},
        {"a dock without a name", "[Global]\nLargeIcons=1\n[SaveDocks.Dock0]\nX=3\n", true},
        {"a colour that is no number", "[Global]\nLargeIcons=1\n[ColorScheme]\n0=0xFF00FF00\n1=zz\n", true},
        {"a sound file by hand, with comments", "; mine\n[Global]\nLargeIcons=1 ; big\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        QFile::remove(copy);
        // An older copy already lies there, which must not keep the new one from being made.
        ASSERT_TRUE(writeFile(copy + ".old", "an older copy"));
        ASSERT_TRUE(writeFile(AppIni(), c.Text));
        // The cases share one log, so lines of the previous case would spoil the count.
        Messages.SystemLog.clear();
        PrefGlobal::Load();
        EXPECT_TRUE(PrefGlobal::LargeIcons);
        const QString line = "Settings file had damaged lines; the original is kept as " + copy;
        EXPECT_EQ(Messages.SystemLog.count(line), c.Damaged ? 1 : 0)
            << Messages.SystemLog.join("\n").toStdString();
        if (c.Damaged)
        {
            EXPECT_EQ(readFile(copy), c.Text); // byte for byte
        }
        else
        {
            EXPECT_FALSE(QFile::exists(copy));
        }
        EXPECT_NE(readFile(AppIni()), c.Text); // the start wrote the file anew

        // what the start wrote loads cleanly: no second copy, no line
        QFile::remove(copy);
        // The copy and the log are cleared so that whatever the second Load leaves is its own
        // doing.
        Messages.SystemLog.clear();
        PrefGlobal::Reset();
        PrefGlobal::Load();
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_EQ(Messages.SystemLog.filter("damaged").size(), 0);
        EXPECT_TRUE(PrefGlobal::LargeIcons);
        // Back to the defaults, or LargeIcons would still be true from this case and prove nothing
        // in the next.
        PrefGlobal::Reset();
        QFile::remove(copy + ".old");
    }
}
