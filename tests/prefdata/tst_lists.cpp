/*
 * Checks that settings and lists survive being saved, forgotten and loaded again, and that older
 * or damaged settings files are repaired on loading. The tests change the static state of
 * PrefGlobal, pass it through the settings file and compare both the state in memory and the bytes
 * on disk. Because Load also writes the file back, several tests inspect the repaired file without
 * saving it themselves. That state is shared, so Reset must come between a save and the load that
 * is to prove it.
 */
#include "PrefFixture.h"

#include <QLocale>

namespace
{

// Saves, forgets everything and starts again from the file.
void restart()
{
    PrefGlobal::Save();
    // Must follow the Save, which would otherwise write the defaults. Without it, a value that
    // Load fails to read would keep its old content and the round trip would seem to work.
    PrefGlobal::Reset();
    PrefGlobal::Load();
}

// One "name:window,dock,tab" text per saved dock, in list order, so a comparison checks the
// sorting as well as the numbers.
QStringList dockOrder()
{
    QStringList order;
    for (const TearOffDockSaving& saving : PrefGlobal::SavedDocksList)
        order << QString("%1:%2,%3,%4")
                     .arg(QString::fromUtf8(saving.Name))
                     .arg(saving.Window_number)
                     .arg(saving.Dock_number)
                     .arg(saving.Tab_number);
    return order;
}

} // namespace

TEST_F(PrefTest, GlobalSettingsRoundTrip)
{
    PrefGlobal::Load();
    const QDateTime next(QDate(2031, 2, 3), QTime(4, 5, 6));
    // The accessor returns a reference, so the date is set through the call itself.
    PrefGlobal::NextUpgradeCheckDateTime() = next;
    PrefGlobal::AutoUpgrade = false;
    PrefGlobal::PanesStartDock = 2;
    PrefGlobal::MainMenuShown = false;
    PrefGlobal::MainToolbarShown = false;
    PrefGlobal::LargeIcons = true;
    PrefGlobal::PanelSystemLog = false;
    PrefGlobal::PanelDebug = false;
    PrefGlobal::ShowOnStartup = false;
    PrefGlobal::ForceUpgradeFromGui = 3;
    PrefGlobal::DebugLevel = 4;
    PrefGlobal::CreateLogFile = false;
    // Semicolons, quotes and a non-ASCII letter, because a semicolon can begin a comment in the
    // file and quotes can enclose a value. They must come back as part of the text.
    PrefGlobal::CompareProgramm = "meld --diff; echo \"done\" \xc3\xa9";
    PrefGlobal::DefaultSaveDir = Root.path() + "/saved; here \xc3\xa4/";
    PrefGlobal::ScriptDirectory = Root.path() + "/scripts";
    PrefGlobal::GlobalToolbars[3].Visible = false;
    PrefGlobal::BaseToolbars[0].Visible = true;
    PrefGlobal::BaseToolbars[8].Visible = false;
    PrefGlobal::ParamsTabTable.GridMode = 0;
    prefTqTable.Fields.format[FIELD_TIME] = FIELDFORMAT_SECONDS;
    restart();

    EXPECT_EQ(PrefGlobal::NextUpgradeCheckDateTime(), next);
    EXPECT_FALSE(PrefGlobal::AutoUpgrade);
    EXPECT_EQ(PrefGlobal::PanesStartDock, 2);
    // Set nowhere in this test: loading has to fill it along with PanesStartDock.
    EXPECT_EQ(PrefGlobal::PanesStartDockSaved, 2);
    EXPECT_FALSE(PrefGlobal::MainMenuShown);
    EXPECT_FALSE(PrefGlobal::MainToolbarShown);
    EXPECT_TRUE(PrefGlobal::LargeIcons);
    EXPECT_FALSE(PrefGlobal::PanelSystemLog);
    EXPECT_FALSE(PrefGlobal::PanelDebug);
    EXPECT_FALSE(PrefGlobal::ShowOnStartup);
    EXPECT_EQ(PrefGlobal::ForceUpgradeFromGui, 3);
    EXPECT_EQ(PrefGlobal::DebugLevel, 4);
    EXPECT_FALSE(PrefGlobal::CreateLogFile);
    EXPECT_EQ(PrefGlobal::CompareProgramm, "meld --diff; echo \"done\" \xc3\xa9");
    EXPECT_EQ(PrefGlobal::DefaultSaveDir, Root.path() + "/saved; here \xc3\xa4/");
    EXPECT_EQ(PrefGlobal::ScriptDirectory, Root.path() + "/scripts");
    EXPECT_FALSE(PrefGlobal::GlobalToolbars[3].Visible);
    // The name shows that the flag came back to the same toolbar and that loading left the table's
    // names in place.
    EXPECT_STREQ(PrefGlobal::GlobalToolbars[3].Name, "Script");
    EXPECT_TRUE(PrefGlobal::BaseToolbars[0].Visible);
    EXPECT_FALSE(PrefGlobal::BaseToolbars[8].Visible);
    EXPECT_STREQ(PrefGlobal::BaseToolbars[8].Name, "Informer");
    EXPECT_EQ(PrefGlobal::ParamsTabTable.GridMode, 0);
    EXPECT_EQ(prefTqTable.Fields.format[FIELD_TIME], FIELDFORMAT_SECONDS);
    // "RDebugMode" is read, never written.
    EXPECT_FALSE(readFile(AppIni()).contains("RDebugMode"));
}

TEST_F(PrefTest, TextsOfOlderLatin1FilesStillLoad)
{
    // The byte E9 would begin a three-byte UTF-8 sequence, but a space follows, so the line is not
    // UTF-8. It is read as Latin-1 instead, where E9 is the letter U+00E9, and goes back to the
    // file as C3 A9.
    LoadWith("[Global]\nCompareProgramm=caf\xe9 -x\nRDebugMode=1\n");
    EXPECT_EQ(PrefGlobal::CompareProgramm, QString::fromUtf8("caf\xc3\xa9 -x"));
    EXPECT_TRUE(PrefGlobal::RDebugMode);
    // Written back in the one encoding of the file.
    EXPECT_TRUE(readFile(AppIni()).contains("CompareProgramm=caf\xc3\xa9 -x\n"));
}

TEST_F(PrefTest, FontsRoundTrip)
{
    PrefGlobal::Load();
    QFont font("DejaVu Sans Mono", 13);
    font.setBold(true);
    PrefGlobal::Fonts[2] = font;
    restart();
    EXPECT_EQ(PrefGlobal::Fonts[2].family(), "DejaVu Sans Mono");
    EXPECT_EQ(PrefGlobal::Fonts[2].pointSize(), 13);
    EXPECT_TRUE(PrefGlobal::Fonts[2].bold());
    // A font the test did not touch keeps its size of 8, so the change to entry 2 does not spill
    // over.
    EXPECT_EQ(PrefGlobal::Fonts[4].pointSize(), 8);
}

TEST_F(PrefTest, ScriptListRoundTrip)
{
    PrefGlobal::Load();
    const QDateTime start(QDate(2026, 12, 1), QTime(23, 59, 58));
    ScriptData longRun;
    longRun.Path = Root.path() + "/scripts/long; run \xc3\xbc.js";
    longRun.Counter = 12;
    longRun.DateTime = start;
    longRun.ExecTime = 3000000000LL; // beyond 2^31 microseconds
    longRun.Status = 3;
    ScriptData never;
    never.Path = "/never.js";
    // The same script twice: duplicates are kept as separate entries, which makes three sections.
    PrefGlobal::Scripts = {longRun, never, never};
    restart();
    ASSERT_EQ(PrefGlobal::Scripts.size(), 3);
    EXPECT_EQ(PrefGlobal::Scripts[0].Path, longRun.Path);
    EXPECT_EQ(PrefGlobal::Scripts[0].Counter, 12);
    EXPECT_EQ(PrefGlobal::Scripts[0].DateTime, start);
    EXPECT_EQ(PrefGlobal::Scripts[0].ExecTime, 3000000000LL);
    EXPECT_EQ(PrefGlobal::Scripts[0].Status, 3);
    // A script that never ran has no date, and must not come back with an invented one.
    EXPECT_FALSE(PrefGlobal::Scripts[1].DateTime.isValid());
    // Dates are written in ISO form, which reads the same under any locale.
    EXPECT_TRUE(readFile(AppIni()).contains("DateTime=2026-12-01T23:59:58\n"));

    // A shorter list leaves no section behind.
    PrefGlobal::Scripts.removeLast();
    // Only the first script remains, so both Script1 and Script2 have to leave the file.
    PrefGlobal::Scripts.removeLast();
    restart();
    EXPECT_EQ(PrefGlobal::Scripts.size(), 1);
    EXPECT_FALSE(readFile(AppIni()).contains("[Script1]"));
}

TEST_F(PrefTest, ScriptSectionsOfOlderAndDamagedFiles)
{
    const QDateTime start(QDate(2024, 5, 6), QTime(7, 8));
    // Date text in the current locale's short format, which loading must accept beside the ISO
    // form. That format can drop the seconds and shorten the year to two digits, so only month,
    // day, hour and minute are compared below.
    const QByteArray localeText = QLocale().toString(start, QLocale::ShortFormat).toUtf8();
    LoadWith("[Script0]\nPath=/a.js\nDateTime=" + localeText +
             "\nStatus=9\nExecTime=abc\nCounter=x\n"
             "[Script1]\nPath=/b.js\nStatus=-1\n[Script3]\nPath=/d.js\n");
    // Script2 is missing, so reading ends there and Script3 is never reached. Damaged values do
    // not cost a script its place: Status 9 and -1 become 0, as do the unreadable ExecTime and
    // Counter.
    ASSERT_EQ(PrefGlobal::Scripts.size(), 2);
    EXPECT_EQ(PrefGlobal::Scripts[0].DateTime.date().month(), 5);
    EXPECT_EQ(PrefGlobal::Scripts[0].DateTime.date().day(), 6);
    EXPECT_EQ(PrefGlobal::Scripts[0].DateTime.time().hour(), 7);
    EXPECT_EQ(PrefGlobal::Scripts[0].DateTime.time().minute(), 8);
    EXPECT_EQ(PrefGlobal::Scripts[0].Status, 0);
    EXPECT_EQ(PrefGlobal::Scripts[1].Status, 0);
    EXPECT_EQ(PrefGlobal::Scripts[0].ExecTime, 0);
    EXPECT_EQ(PrefGlobal::Scripts[0].Counter, 0);
    EXPECT_TRUE(Warnings.Holds("has Status 9")) << Warnings.Lines.join("\n").toStdString();
    // The section behind the gap is gone after the save of Load.
    EXPECT_FALSE(readFile(AppIni()).contains("[Script3]"));
}

TEST_F(PrefTest, SearchHistoryRoundTrip)
{
    PrefGlobal::Load();
    PrefGlobal::SearchHistory.append({1, false, "TEXT =~ \"a;b\" && LEVEL = 2"});
    // The leading spaces belong to the text and must not be trimmed on reading.
    PrefGlobal::SearchHistory.append({3, true, "  x = y ; z"});
    PrefGlobal::SearchHistory.append({1, false, "TEXT =~ \"a;b\" && LEVEL = 2"}); // written once
    restart();
    // The empty start entry and two texts: the repeated one is written at its first place only, so
    // it still stands before the other.
    ASSERT_EQ(PrefGlobal::SearchHistory.size(), 3);
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, "");
    EXPECT_EQ(PrefGlobal::SearchHistory[1].Mode, 1);
    EXPECT_FALSE(PrefGlobal::SearchHistory[1].MatchCase);
    EXPECT_EQ(PrefGlobal::SearchHistory[1].Text, "TEXT =~ \"a;b\" && LEVEL = 2");
    EXPECT_EQ(PrefGlobal::SearchHistory[2].Mode, 3);
    EXPECT_TRUE(PrefGlobal::SearchHistory[2].MatchCase);
    EXPECT_EQ(PrefGlobal::SearchHistory[2].Text, "  x = y ; z");
}

TEST_F(PrefTest, SearchHistoryKeepsTheNewestTwentyInOrder)
{
    PrefGlobal::Load();
    // Mode and case flag vary with i, so entries that swapped their attributes would be noticed.
    for (int i = 1; i <= 25; ++i)
        PrefGlobal::RecordSearchText({i % 2, i % 3 == 0, QString("t%1").arg(i)});
    // Each text goes to the front and the oldest falls off the end: after 25 calls t25 is first,
    // t6 is last, and t1 to t5 are gone.
    ASSERT_EQ(PrefGlobal::SearchHistory.size(), 20);
    EXPECT_EQ(PrefGlobal::SearchHistory.front().Text, "t25");
    EXPECT_EQ(PrefGlobal::SearchHistory.back().Text, "t6");
    // Copied because restart replaces the list.
    const QList<SearchHistStruct> before = PrefGlobal::SearchHistory;
    PrefGlobal::Save();
    EXPECT_FALSE(readFile(AppIni()).contains(",t5\n"));
    restart();
    // The empty entry the box starts with, then the same twenty.
    ASSERT_EQ(PrefGlobal::SearchHistory.size(), 21);
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, "");
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(PrefGlobal::SearchHistory[i + 1].Text, before[i].Text) << i;
        EXPECT_EQ(PrefGlobal::SearchHistory[i + 1].Mode, before[i].Mode) << i;
        EXPECT_EQ(PrefGlobal::SearchHistory[i + 1].MatchCase, before[i].MatchCase) << i;
    }
}

TEST_F(PrefTest, RecordingMovesToTheFrontAndOverwrites)
{
    PrefGlobal::Reset();
    PrefGlobal::RecordSearchText({0, true, "a"});
    PrefGlobal::RecordSearchText({0, true, "b"});
    PrefGlobal::RecordSearchText({1, false, "a"});
    PrefGlobal::RecordSearchText({0, true, ""});    // ignored
    ASSERT_EQ(PrefGlobal::SearchHistory.size(), 2); // the empty start entry dropped
    // Recording "a" again moves it ahead of "b" and replaces its mode and case flag with the new
    // ones, instead of adding a second entry.
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, "a");
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Mode, 1);
    EXPECT_FALSE(PrefGlobal::SearchHistory[0].MatchCase);
    EXPECT_EQ(PrefGlobal::SearchHistory[1].Text, "b");
    PrefGlobal::RecordSearchText({0, true, "A"}); // another text: case counts
    EXPECT_EQ(PrefGlobal::SearchHistory.size(), 3);
}

TEST_F(PrefTest, SearchHistoryLinesOfTheWrongShapeAreSkipped)
{
    PrefGlobal::Reset();
    // A history line is an opening quote, the mode, the case flag and the text, separated by
    // commas and with no closing quote. Only "good" fits: the others have a mode that is not
    // accepted, no quote, no number, no text field, an empty text or a key in front.
    LoadWith(
        "[QuickSearch]\n\"2,1,bad mode\n0,1,no quote\n\"x,1,bad\n\"1,1\n\"1,0,\n\"1,0,good\nkey=\"1,0,v\n");
    ASSERT_EQ(PrefGlobal::SearchHistory.size(), 2);
    EXPECT_EQ(PrefGlobal::SearchHistory[1].Text, "good");
    EXPECT_TRUE(Warnings.Holds("search mode 2 is skipped"));
}

// At most the section's first twenty lines are read, the unreadable ones
// counted: two bad lines then twenty-two good ones give eighteen texts.
TEST_F(PrefTest, SearchHistoryReadsTheFirstTwentyLinesOnly)
{
    PrefGlobal::Reset();
    QByteArray section = "[QuickSearch]\n\"x,1,bad\n0,1,no quote\n";
    for (int i = 1; i <= 22; ++i)
        section += "\"1,0,t" + QByteArray::number(i) + "\n";
    LoadWith(section);
    ASSERT_EQ(PrefGlobal::SearchHistory.size(), 1 + 18) << "the empty start entry and eighteen texts";
    EXPECT_EQ(PrefGlobal::SearchHistory[1].Text, "t1");
    // Two of the twenty lines went to unreadable entries, so t18 is the last one reached and t19
    // to t22 stay unread.
    EXPECT_EQ(PrefGlobal::SearchHistory.back().Text, "t18");
}

TEST_F(PrefTest, ConnectionListsRoundTrip)
{
    // Unlike with the script sections, a gap does not end the reading: IP3 is found without IP0 to
    // IP2. IP25 lies beyond the numbers that are read, and the empty QUERY0 adds nothing to its
    // list.
    LoadWith("[ConnectionIp]\nIP3=10.0.0.3\nIP25=10.0.0.25\n[ConnectionQuery]\nQUERY0=\nQUERY1=level; 2\n"
             "[Connections]\nFirstPort=99\n");
    EXPECT_EQ(PrefGlobal::ConnectIpList, QStringList{"10.0.0.3"});
    EXPECT_EQ(PrefGlobal::ConnectQueryList, QStringList{"level; 2"});
    EXPECT_EQ(PrefGlobal::FirstPort, "99");
    // The file has no SecondPort, so this is the default.
    EXPECT_EQ(PrefGlobal::SecondPort, "1410");

    PrefGlobal::ConnectIpList = QStringList{"a", "b"};
    restart();
    EXPECT_EQ(PrefGlobal::ConnectIpList, (QStringList{"a", "b"}));
    EXPECT_EQ(PrefGlobal::ConnectQueryList, QStringList{"level; 2"});
    // Entries are numbered from 0 on writing, whatever numbers they were read under.
    EXPECT_TRUE(readFile(AppIni()).contains("[ConnectionIp]\nIP0=a\nIP1=b\n"));
}

TEST_F(PrefTest, SavedLayoutIsSortedAndRepaired)
{
    // The sections are out of order on purpose; the list must come out by window, then dock, then
    // tab. Dock3 has no name and is skipped while reading goes on to Dock4, but the missing Dock5
    // ends it, so Dock6 is not seen.
    LoadWith("[SaveDocks.Dock0]\nName=/w1.tq\nWindow_number=1\nTab_number=1\nDock_area=2\n"
             "[SaveDocks.Dock1]\nName=systemdock\nMAX=0\nX=5\nDock_area=1\n"
             "[SaveDocks.Dock2]\nName=/w0d1.tq\nDock_number=1\nDock_area=4\n"
             "[SaveDocks.Dock3]\nX=7\n"
             "[SaveDocks.Dock4]\nName=/w0d0.tq\nTab_number=2\nDock_area=3\n"
             "[SaveDocks.Dock6]\nName=/beyond-the-gap.tq\n");
    // "systemdock" takes on the panel's proper spelling, and DockDebug, which the file lacks, is
    // added at 0,0,1.
    ASSERT_EQ(dockOrder(), (QStringList{"SystemDock:0,0,0", "DockDebug:0,0,1", "/w0d0.tq:0,0,2",
                                        "/w0d1.tq:0,1,0", "/w1.tq:1,0,1"}));
    const TearOffDockSaving& system = PrefGlobal::SavedDocksList[0];
    EXPECT_FALSE(system.MAX);
    EXPECT_EQ(system.X, 5);
    EXPECT_EQ(system.Dock_area, 1);
    EXPECT_TRUE(PrefGlobal::SavedDocksList[1].MAX); // the default of a panel the file does not hold
    EXPECT_EQ(PrefGlobal::SavedDocksList[1].Dock_area, 8);
    // The area 3 in the file is not accepted and becomes 8.
    EXPECT_EQ(PrefGlobal::SavedDocksList[2].Dock_area, 8);
    EXPECT_TRUE(Warnings.Holds("[SaveDocks.Dock3] has no Name"));
    EXPECT_TRUE(Warnings.Holds("has Dock_area 3, taking 8"));
}

TEST_F(PrefTest, SavedLayoutWritesAndTrims)
{
    PrefGlobal::Load();
    QList<TearOffDockSaving> three;
    for (const char* name : {"SystemDock", "", "/a.tq", " \t", "/b.tq"})
    {
        TearOffDockSaving saving;
        saving.Name = name;
        // The position in the whole list, blanks included, so /a.tq gets tab 2 although it will be
        // the second section written.
        saving.Tab_number = three.size();
        saving.Dock_area = 2;
        three << saving;
    }
    // tables never saved (blank names) are left out without a gap
    PrefGlobal::SaveDocks(three);
    // Three of the five names are not blank, so they fill Dock0 to Dock2 and /b.tq is the last.
    EXPECT_TRUE(PrefGlobal::Ini().FindSection("SaveDocks.Dock2"));
    EXPECT_FALSE(PrefGlobal::Ini().FindSection("SaveDocks.Dock3"));
    EXPECT_STREQ(PrefGlobal::Ini().GetStr("SaveDocks.Dock2", "Name"), "/b.tq");
    // The first three entries hold one blank name, which leaves two sections. Dock2 from the
    // previous call must be removed, not just left unwritten.
    PrefGlobal::SaveDocks(three.mid(0, 3));
    restart();
    EXPECT_EQ(dockOrder(), (QStringList{"SystemDock:0,0,0", "DockDebug:0,0,1", "/a.tq:0,0,2"}));
    EXPECT_FALSE(readFile(AppIni()).contains("[SaveDocks.Dock2]"));

    // Switched off: neither written nor read.
    PrefGlobal::OpenInSavedWindows = false;
    // With the switch on, an empty list would clear the saved sections. Here Dock1 must still be
    // in the file after the restart, while its table is missing from the loaded list.
    PrefGlobal::SaveDocks({});
    restart();
    EXPECT_TRUE(readFile(AppIni()).contains("[SaveDocks.Dock1]"));
    EXPECT_EQ(dockOrder(), (QStringList{"SystemDock:0,0,0", "DockDebug:0,0,1"}));
}

// The import format a document was read with is kept beside its name, and
// only for such a document; a section without the key reads with none.
TEST_F(PrefTest, SavedLayoutKeepsTheImportFormat)
{
    PrefGlobal::Load();
    QList<TearOffDockSaving> savings;
    for (const auto& [name, format] :
         {std::pair<const char*, const char*>{"SystemDock", ""}, {"/pairs.csv", "Words"}, {"/trace.tq", ""}})
    {
        TearOffDockSaving saving;
        saving.Name = name;
        saving.Format = format;
        saving.Tab_number = savings.size();
        saving.Dock_area = 4;
        savings << saving;
    }
    PrefGlobal::SaveDocks(savings);
    restart();
    const QByteArray file = readFile(AppIni());
    // Matched as one run of bytes, so the order of the keys in the section counts too.
    EXPECT_TRUE(file.contains("[SaveDocks.Dock1]\nName=/pairs.csv\nImportFormat=Words\nMAX=0\n"))
        << file.constData();
    // The two entries with an empty format write no key at all.
    EXPECT_EQ(file.count("ImportFormat="), 1);
    ASSERT_EQ(PrefGlobal::SavedDocksList.size(), 4);
    // DockDebug is added on loading and also has the position 0,0,1, yet it stands before
    // /pairs.csv, which therefore has index 2.
    EXPECT_EQ(PrefGlobal::SavedDocksList[2].Name, "/pairs.csv");
    EXPECT_EQ(PrefGlobal::SavedDocksList[2].Format, "Words");
    EXPECT_EQ(PrefGlobal::SavedDocksList[3].Format, "");

    // Clears the layout of the first half, so that the three entries below come from the new text
    // and the two built-in panels.
    PrefGlobal::Reset();
    LoadWith("[SaveDocks.Dock0]\nName=/old.csv\nDock_area=4\n");
    ASSERT_EQ(PrefGlobal::SavedDocksList.size(), 3);
    EXPECT_EQ(PrefGlobal::SavedDocksList[2].Name, "/old.csv");
    EXPECT_TRUE(PrefGlobal::SavedDocksList[2].Format.isEmpty());
}

TEST_F(PrefTest, DamagedSettingsFileLoadsWhatIsGood)
{
    QByteArray content =
        "garbage before any section\n"
        "[Global]\nLargeIcons=yes\nMainMenuShown=0\nDebugLevel=0x2\nPanesStartDock=99999999999\n"
        "=no key\n[Upgrade\nNextUpgradeCheck=not a date\nAutoUpgrade=0\n";
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end at once. It counts four raw bytes, a space, the six letters of "binary" and the
    // line break.
    content += QByteArray("\x00\xff\xfe\x01 binary\n", 12);
    // The text breaks off inside a section header, as a file cut short would.
    content +=
        "[TabTable]\nGrid=-1\nColorize=1\n[ColorScheme]\n0=0xFF0000\n1=0x00FF00\n2=garbage\n3=0x0000FF\n"
        "[SaveDocks.Dock0]\nName=/a.tq\nDock_area=99\n[Script0]\nPath=/s.js\nStatus=9\n"
        "[Columns.Sequence]\nTEXT\n[Scri";
    // One second earlier than now, so that a time kept in whole seconds still compares as not
    // before it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    LoadWith(content);
    EXPECT_FALSE(PrefGlobal::LargeIcons);
    EXPECT_FALSE(PrefGlobal::MainMenuShown);
    // Numbers may be written in hexadecimal: 0x2 is read as 2.
    EXPECT_EQ(PrefGlobal::DebugLevel, 2);
    EXPECT_EQ(PrefGlobal::PanesStartDock, 0);
    EXPECT_FALSE(PrefGlobal::AutoUpgrade);
    // The unreadable date gives way to a time no earlier than the load, not to an invalid one.
    EXPECT_GE(PrefGlobal::NextUpgradeCheckDateTime(), before);
    // Grid=-1 is out of range and becomes 3, while Colorize in the same section is still taken.
    EXPECT_EQ(PrefGlobal::ParamsTabTable.GridMode, 3);
    EXPECT_TRUE(PrefGlobal::ParamsTabTable.Colorize);
    EXPECT_EQ(PrefGlobal::ParamsTabTable.Fields.Count, 1);
    // Five colours come out although the section has four lines, one of them unreadable. Entry 1,
    // 0x00FF00, is pure green.
    ASSERT_EQ(PrefGlobal::ColorsList.size(), 5);
    EXPECT_EQ(PrefGlobal::ColorsList[1], QColor(0, 255, 0));
    ASSERT_EQ(PrefGlobal::SavedDocksList.size(), 3);
    EXPECT_EQ(PrefGlobal::SavedDocksList[2].Dock_area, 8);
    ASSERT_EQ(PrefGlobal::Scripts.size(), 1);
    EXPECT_EQ(PrefGlobal::Scripts[0].Status, 0);
    // Written back whole and readable.
    PrefGlobal::Reset();
    // No Save is called here: this reads what the first load wrote back, so the repaired values
    // must already be on disk.
    PrefGlobal::Load();
    EXPECT_EQ(PrefGlobal::DebugLevel, 2);
    EXPECT_EQ(PrefGlobal::ColorsList.size(), 5);
}

TEST_F(PrefTest, DefaultSaveDirIsOfferedAgain)
{
    PrefGlobal::Load();
    // With no directory chosen, loading falls back to one below the home directory and creates it.
    EXPECT_EQ(PrefGlobal::DefaultSaveDir, Home + "/Documents/Vantrel/");
    EXPECT_TRUE(QDir(Home + "/Documents/Vantrel").exists());
    PrefGlobal::DefaultSaveDir = Root.path() + "/exports/";
    restart();
    // A chosen directory survives the restart and is not replaced by the default, although this
    // test never creates it.
    EXPECT_EQ(PrefGlobal::DefaultSaveDir, Root.path() + "/exports/");
}
