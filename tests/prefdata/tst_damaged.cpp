// Settings and import-format files that a start would write back with less
// than they held: the file as found is kept beside them first, a copy is
// never replaced, and without the copy the file is not written.
#include "PrefFixture.h"
#include "PrefTestTexts.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace
{

const QString DamagedLine = "Settings file had damaged lines; the original is kept as ";

struct SettingsCase
{
    const char* Name;
    QByteArray Text;
    bool Damaged;
    int DebugLevel; // as the start takes it
};

QList<SettingsCase> settingsCases()
{
    return {
        {"a NUL inside a key", bytes("[Global]\nLargeIcons=1\nDebug\0Level=3\n"), true, 1},
        {"text after the header's ']'", "[Global]DebugLevel=3\nLargeIcons=1\n", true, 1},
        {"line ends of a carriage return alone", "[Global]\rLargeIcons=1\rDebugLevel=3\r", false, 3},
        {"carriage returns alone and a bad value", "[Global]\rLargeIcons=1\rDebugLevel=abc\r", true, 1},
        {"a section named twice", "[Global]\nLargeIcons=1\n[Global]\nDebugLevel=3\n", true, 1},
        {"a value that is no number", "[Global]\nLargeIcons=1\nDebugLevel=abc\n", true, 1},
        {"binary junk", bytes("[Global]\nLargeIcons=1\n\x7f\0\xff\xfe[\x01]\x02=\0\x03\n\xc3\x28\n"), true,
         1},
        {"free text holding ';'", "[Global]\nLargeIcons=1\nCompareProgramm=meld ; --diff\n", false, 1},
        {"a file by hand: comments, CR LF, blanks, hexadecimal",
         "; mine\r\n[Global] ; look\r\n  LargeIcons = 1 ; big\r\nDebugLevel=0x3\r\n\r\n", false, 3},
    };
}

// The lines of a text in order: a rewrite may move a section.
QList<QByteArray> sortedLines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// Every case, at a first start and at the start after it: the copy holds the
// file as found, byte for byte, the System Log says so once, and the second
// start (reading what the first wrote) neither copies nor touches the copy.
TEST_F(PrefTest, DamagedSettingsFilesAreKeptOnceAsFound)
{
    const QString copy = AppIni() + ".damaged";
    for (const SettingsCase& c : settingsCases())
    {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(writeFile(AppIni(), c.Text));
        Messages.SystemLog.clear();
        PrefGlobal::Load();
        EXPECT_TRUE(PrefGlobal::LargeIcons);
        EXPECT_EQ(PrefGlobal::DebugLevel, c.DebugLevel);
        EXPECT_EQ(damagedLines(Messages.SystemLog),
                  c.Damaged ? QStringList{DamagedLine + copy} : QStringList());
        if (c.Damaged)
        {
            EXPECT_EQ(readFile(copy), c.Text);
        }
        else
        {
            EXPECT_FALSE(QFile::exists(copy));
        }
        EXPECT_NE(readFile(AppIni()), c.Text); // written anew, with every default
        EXPECT_TRUE(Messages.Boxes.isEmpty()) << Messages.Boxes.join("\n").toStdString();

        const QByteArray firstWrite = readFile(AppIni());
        PrefGlobal::Reset();
        Messages.SystemLog.clear();
        PrefGlobal::Load();
        EXPECT_EQ(damagedLines(Messages.SystemLog), QStringList());
        EXPECT_FALSE(QFile::exists(copy + ".1"));
        if (c.Damaged)
        {
            EXPECT_EQ(readFile(copy), c.Text);
        }
        else
        {
            EXPECT_FALSE(QFile::exists(copy));
        }
        EXPECT_TRUE(PrefGlobal::LargeIcons);
        EXPECT_EQ(PrefGlobal::DebugLevel, c.DebugLevel);
        // what the program wrote is what it writes again: nothing to find
        EXPECT_EQ(sortedLines(readFile(AppIni())), sortedLines(firstWrite));
        PrefGlobal::Reset();
        QFile::remove(copy);
    }
}

// A copy there already is the user's, whoever's damage it holds: a new one
// gets the next number.
TEST_F(PrefTest, AFurtherCopyGetsANumber)
{
    const QString copy = AppIni() + ".damaged";
    ASSERT_TRUE(writeFile(copy, "an older copy"));
    const QByteArray first = "[Global]\nLargeIcons=1\nDebugLevel=abc\n";
    const QByteArray second = "[Global]\nLargeIcons=1\nDebugLevel=xyz\n";
    LoadWith(first);
    PrefGlobal::Reset();
    LoadWith(second);
    EXPECT_EQ(readFile(copy), "an older copy");
    EXPECT_EQ(readFile(copy + ".1"), first);
    EXPECT_EQ(readFile(copy + ".2"), second);
    EXPECT_EQ(damagedLines(Messages.SystemLog),
              (QStringList{DamagedLine + copy + ".1", DamagedLine + copy + ".2"}));

    // the same damage again (a file put back by hand) is kept already
    PrefGlobal::Reset();
    LoadWith(first);
    EXPECT_FALSE(QFile::exists(copy + ".3"));
    EXPECT_EQ(damagedLines(Messages.SystemLog).size(), 2);
}

// When the copy cannot be made, the damaged file is not written in this run:
// the settings stay in memory, and the user is told where they were not saved.
TEST_F(PrefTest, ADamagedFileWhoseCopyIsBlockedIsNotWritten)
{
    const QString copy = AppIni() + ".damaged";
    const QString elsewhere = Root.path() + "/elsewhere";
    const QByteArray damaged = "; mine\n[Global]\nLargeIcons=1\nDebugLevel=abc\n";
    struct Block
    {
        const char* Name;
        std::function<bool()> Make;
        const char* Reason;
    };
    const Block blocks[] = {
        {"a directory of its name", [&] { return QDir().mkpath(copy); }, "Is a directory"},
        {"a link to a missing file",
         [&] {
             return symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(copy).constData()) ==
                    0;
         },
         "File exists"},
        {"a link to a file",
         [&]
         {
             return writeFile(elsewhere, "not mine") && symlink(QFile::encodeName(elsewhere).constData(),
                                                                QFile::encodeName(copy).constData()) == 0;
         },
         "File exists"},
    };
    for (const Block& block : blocks)
    {
        SCOPED_TRACE(block.Name);
        ASSERT_TRUE(block.Make());
        Messages.SystemLog.clear();
        Messages.Boxes.clear();
        LoadWith(damaged);
        EXPECT_TRUE(PrefGlobal::LargeIcons); // this run's settings are taken
        const QString message = QString("The damaged settings file cannot be kept as %1: %2; the settings of "
                                        "this run are not saved to %3")
                                    .arg(copy, block.Reason, AppIni());
        EXPECT_EQ(Messages.Boxes, QStringList{"W:" + message});
        EXPECT_EQ(Messages.SystemLog, QStringList{message});
        EXPECT_EQ(readFile(AppIni()), damaged);

        // later saves keep off the file too, without a message each time
        PrefGlobal::DebugLevel = 4;
        PrefGlobal::Save();
        EXPECT_EQ(readFile(AppIni()), damaged);
        EXPECT_EQ(Messages.Boxes.size(), 1) << Messages.Boxes.join("\n").toStdString();
        // nor are the files moved away from it
        PrefGlobal::SetWorkingDir(0);
        ASSERT_EQ(Messages.Boxes.size(), 2);
        EXPECT_TRUE(Messages.Boxes.last().contains("is not written in this run"));
        EXPECT_EQ(PrefGlobal::IniFileLocation, 1);
        EXPECT_FALSE(QFile::exists(HomeIni()));
        PrefGlobal::Reset();
        EXPECT_EQ(readFile(AppIni()), damaged);
        EXPECT_FALSE(QFile::exists(copy + ".1"));
        EXPECT_NE(readFile(elsewhere), damaged);

        // once the way is clear, the next start keeps the copy and writes
        ASSERT_TRUE(QFileInfo(copy).isSymLink() ? QFile::remove(copy) : QDir(copy).removeRecursively());
        QFile::remove(elsewhere);
        LoadWith(damaged);
        EXPECT_EQ(readFile(copy), damaged);
        EXPECT_NE(readFile(AppIni()), damaged);
        PrefGlobal::Reset();
        QFile::remove(copy);
    }
}

// An import format the loader cannot read is kept in the copy of the
// formats file, and the System Log names it; what the start wrote loads
// cleanly the next time.
TEST_F(PrefTest, DamagedFormatsFilesAreKeptAndTheFormatNamed)
{
    const QString formats = App + "/TqFormats.ini";
    const QString copy = formats + ".damaged";
    const QByteArray good = "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n"
                            "[Format2]\nName=\"Kept\"\nExtension=k\nEnabled=1\nVisual=3\nJavaException=0\n"
                            "Delimiter=\" \"\nMode=1\nTEXT=0,\"(.*)\"\n";
    struct Case
    {
        const char* Name;
        QByteArray Text;
        QString Named; // in the System Log
        QStringList Loaded;
    };
    const Case cases[] = {
        {"a NUL in a format's Name line",
         "[Format1]\n" + bytes("Na\0me=\"Lost\"\nExtension=x\nVisual=2\nTEXT=0,\"(.*)\"\n"),
         "[Format1] Na?me=\"Lost\"",
         {"SysLog", "Kept"}},
        {"a NUL in a field's key",
         "[Format1]\nName=\"Half\"\nExtension=h\nVisual=2\nTIME=0,\"(\\d+)\"\n" +
             bytes("TE\0XT=1,\"(.*)\"\n"),
         "\"Half\" [Format1]",
         {"SysLog", "Half", "Kept"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        QByteArray text = good;
        text.insert(text.indexOf("[Format2]"), c.Text);
        ASSERT_TRUE(writeFile(formats, text));
        Messages.SystemLog.clear();
        PrefGlobal::Load();
        QStringList names;
        for (const ImportFormatData& format : PrefGlobal::ImportModesList)
            names << QString::fromStdString(format.Name);
        EXPECT_EQ(names, c.Loaded);
        EXPECT_EQ(readFile(copy), text);
        EXPECT_EQ(damagedLines(Messages.SystemLog),
                  QStringList{"Import formats file had damaged lines; the original is kept as " + copy +
                              "; not read whole: " + c.Named});
        const QByteArray written = readFile(formats);
        EXPECT_NE(written, text); // written back as loaded
        EXPECT_TRUE(written.contains("Name=\"Kept\"")) << written.toStdString();

        PrefGlobal::Reset();
        Messages.SystemLog.clear();
        PrefGlobal::Load();
        EXPECT_EQ(damagedLines(Messages.SystemLog), QStringList());
        EXPECT_FALSE(QFile::exists(copy + ".1"));
        EXPECT_EQ(readFile(copy), text);
        EXPECT_EQ(readFile(formats), written);
        PrefGlobal::Reset();
        QFile::remove(copy);
    }
}

// A formats file whose numbers the loader repairs, and one the program
// wrote, lose nothing: no copy.
TEST_F(PrefTest, RepairedFormatNumbersAreNoDamage)
{
    const QString formats = App + "/TqFormats.ini";
    ASSERT_TRUE(writeFile(formats, "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n"
                                   "[Format1]\nName=\"Zeta\"\nExtension=z\nVisual=1\n"
                                   "[Format2]\nName=\"Alpha\"\nExtension=a\nVisual=1\nEnabled=0\n"));
    PrefGlobal::Load();
    EXPECT_TRUE(readFile(formats).contains("[Format1]\nName=\"Alpha\""));
    EXPECT_FALSE(QFile::exists(formats + ".damaged"));
    EXPECT_EQ(damagedLines(Messages.SystemLog), QStringList());

    // what the editor saves, ';' and quotes in its texts, reads back whole
    ImportFormatData format;
    format.Name = "Semi;colon";
    format.Extension = "*.a,*.b";
    format.Delimiter = ";";
    format.Mode = 0;
    format.Visual = static_cast<int>(PrefGlobal::ImportModesList.size()) + 1;
    format.Fields.push_back({"TIME", 0, "(\\d+);x"});
    format.Fields.push_back({"TEXT", 1, "\"(.*)\""});
    PrefGlobal::ImportModesList.push_back(format);
    ASSERT_TRUE(PrefGlobal::SaveImportFile());
    const QByteArray saved = readFile(formats);
    PrefGlobal::Reset();
    PrefGlobal::Load();
    EXPECT_FALSE(QFile::exists(formats + ".damaged"));
    EXPECT_EQ(damagedLines(Messages.SystemLog), QStringList());
    EXPECT_EQ(readFile(formats), saved);
    ASSERT_EQ(PrefGlobal::ImportModesList.size(), 4u);
    EXPECT_EQ(PrefGlobal::ImportModesList.back().Name, "Semi;colon");
}
