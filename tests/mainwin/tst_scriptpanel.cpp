// The Scripts panel's list: reading the scripts' headers, the rows of an
// entry, and adding, deleting, copying and clearing entries.
#include "ComActionId.h"
#include "MainwinFixture.h"
#include "ScriptFixture.h"
#include "file_permissions.h"

#include "flush_events.h"

#include "flush_events.h"
#include "TabInfoPane.h"
#include "TabOutlinePane.h"
#include "TabSidePanes.h"

#include <QClipboard>
#include <QHeaderView>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

using ScriptList = ScriptFixture;

// Each case goes straight to FillScriptData without Start, so neither a window nor a settings file
// takes part. The first comment line gives the name, and only if no code stands before it; the
// comment lines after it give the description.
TEST_F(ScriptList, ReadsTheHeaderOfAScript)
{
    // One character over the limit: left(30) is the name expected, and the cut must be traced
    // once.
    const QString tooLong(31, 'T');
    // In "six comment lines" the T becomes the name, 1 to 5 fill the description and 6 is dropped.
    // In "code first" the name stays empty because x = 1 precedes the comments; c and d are
    // collected, and e, after the second line of code, is not. Each collected line is followed by
    // one space, hence "c d ".
    const struct
    {
        const char* Case;
        QByteArray Content;
        QString Name; // empty: the path
        QString Description;
    } cases[] = {
        {"empty file", "", "", ""},
        {"blank lines only", "\n  \n\t\n", "", ""},
        {"title and two lines", "\n//  My tool \n// a\n//b\nx = 1;\n", "My tool", "a b "},
        {"31-character title", "//" + tooLong.toUtf8() + "\n", tooLong.left(30), ""},
        {"six comment lines", "// T\n//1\n//2\n//3\n//4\n//5\n//6\n", "T", "1 2 3 4 5 "},
        {"code first", "x = 1;\n// c\n// d\ny = 2;\n// e\n", "", "c d "},
        {"binary",
         QByteArray("\x7f"
                    "ELF\0\0\x01\x02\n\xff\xfe",
                    12),
         "", ""},
        {"a megabyte on one line", "// " + QByteArray(1 << 20, 'm') + "\n// d\n", QString(30, 'm'), "d "},
        {"comment ends the file", "// last", "last", ""},
    };
    for (const auto& c : cases)
    {
        // A new recorder for each case keeps the truncation count below from including earlier
        // cases.
        TraceRecorder trace;
        ScriptData data;
        data.Path = Write("header.js", c.Content);
        ScriptEntry entry;
        ScriptPanel::FillScriptData(data, entry);
        EXPECT_TRUE(entry.Exists) << c.Case;
        EXPECT_EQ("header.js", entry.FileName) << c.Case;
        EXPECT_EQ(c.Name.isEmpty() ? data.Path : c.Name, data.Name) << c.Case;
        EXPECT_EQ(c.Description, data.Description) << c.Case;
        // A 30-character expected name marks the cases that were cut, the row of T and the
        // megabyte line: one trace each. "My tool" has 7 characters and expects none.
        EXPECT_EQ(c.Name.size() == 30 ? 1 : 0, trace.With("Name too long - truncated").size()) << c.Case;
    }
}

// Three kinds of path that cannot be read as a script: a file that is absent, one without
// permissions, and a directory. All must stay in the list, disabled.
TEST_F(ScriptList, MissingAndUnreadableFilesAreDisabled)
{
    const QString unreadable = Write("locked.js", "// Locked\n");
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    const QString missing = Dir + "/missing.js";
    {
        // Permission bits do not hold back a privileged account, so the test goes on only if the
        // guard says they bind. Start must run inside this scope, as that is when the files are
        // read; the checks after it look only at entries already built.
        vtltest::FilePermissionsBind asAnyUser;
        ASSERT_TRUE(asAnyUser.Holds());
        Start(ScriptsIni({missing, unreadable, Dir}));
    }
    for (int i = 0; i < 3; ++i)
    {
        ScriptEntry& entry = Entry(i);
        EXPECT_FALSE(entry.Exists) << i;
        EXPECT_TRUE(entry.Top->isDisabled()) << i;
        // The button counts as unusable when either it or the widget around it is disabled.
        EXPECT_FALSE(entry.RunButton->isEnabled() && entry.RunButton->parentWidget()->isEnabled()) << i;
        EXPECT_EQ(Data(i).Path, entry.Top->text(1)) << "named by its path";
    }
}

// An entry has seven child rows. Three show before the first run, and the four about runs appear
// with it.
TEST_F(ScriptList, RowsBeforeAndAfterTheFirstRun)
{
    const QString path = Write("rows.js", "// Rows\n// what it does\n");
    const QString bare = Write("bare.js", "// Bare\n");
    Start(ScriptsIni({path, bare}));
    ScriptEntry& entry = Entry(0);
    // One digit for each child row in the order of Rows, 1 for shown and 0 for hidden, so a single
    // comparison covers them all.
    const auto visible = [&entry]
    {
        QString rows;
        for (QTreeWidgetItem* row : entry.Rows)
            rows += row->isHidden() ? '0' : '1';
        return rows;
    };
    EXPECT_EQ("1110000", visible());
    // bare.js has a title line and nothing after it, which leaves the description empty and its
    // row hidden.
    EXPECT_TRUE(Entry(1).Rows[ScriptEntry::DescriptionRow]->isHidden()) << "no description";
    EXPECT_EQ("   what it does ", RowText(entry, ScriptEntry::DescriptionRow));
    EXPECT_EQ("   File: rows.js", RowText(entry, ScriptEntry::FileRow));
    EXPECT_EQ("   Path: " + path, RowText(entry, ScriptEntry::PathRow));
    EXPECT_EQ(path, entry.Rows[ScriptEntry::PathRow]->toolTip(1));

    // The signal is emitted directly, and the fake run ends before the call returns, so the rows
    // can be checked at once.
    entry.RunButton->pressed();
    EXPECT_EQ("1111111", visible());
    EXPECT_EQ("   Run count: 1", RowText(entry, ScriptEntry::CountRow));
    EXPECT_EQ("   Status: Completed", RowText(entry, ScriptEntry::StatusRow));
    const QString start = Data(0).DateTime.toString("hh:mm:ss dddd d MMMM yyyy");
    EXPECT_EQ("   Last start: " + start, RowText(entry, ScriptEntry::StartRow));
    // An invalid QDateTime formats to an empty string, which could match an equally empty row;
    // parsing the text back rules that out.
    EXPECT_TRUE(QDateTime::fromString(start, "hh:mm:ss dddd d MMMM yyyy").isValid()) << start.toStdString();
    EXPECT_EQ("   Execution time: " + ScriptPanel::FormatExecTime(Data(0).ExecTime),
              RowText(entry, ScriptEntry::TimeRow));
}

// The argument counts millionths: 1234567 is 1 whole and 234567 millionths.
TEST(ScriptExecTime, HasSixDecimals)
{
    EXPECT_EQ("1.234567", ScriptPanel::FormatExecTime(1234567));
    EXPECT_EQ("0.000000", ScriptPanel::FormatExecTime(0));
    EXPECT_EQ("-2.000001", ScriptPanel::FormatExecTime(-2000001));
    // The whole part is 0 and carries no sign, so the minus has to come from the value itself.
    EXPECT_EQ("-0.000005", ScriptPanel::FormatExecTime(-5));
    // The magnitude of INT64_MIN is one more than INT64_MAX, so negating it in 64 signed bits
    // would overflow.
    EXPECT_EQ("-9223372036854.775808", ScriptPanel::FormatExecTime(INT64_MIN));
}

TEST_F(ScriptList, CopyAndClearCounterUseTheRightClickedRow)
{
    StartWithTools(2, {4, 0});
    ScriptEntry& entry = Entry(0);
    // The menu commands find their row through this static pointer, which the test sets in place
    // of a right click. ScriptCopy uses it once and leaves it null.
    MainWindow::ScriptCustomMenuItem = entry.Top;
    Window->ScriptCopy();
    // A top-level row copies as its name followed by every child row, one to a line, whether or
    // not the row is hidden.
    QString expected = "Tool 0\n";
    for (QTreeWidgetItem* row : entry.Rows)
        expected += "   " + row->text(1) + '\n';
    EXPECT_EQ(expected, QApplication::clipboard()->text());
    EXPECT_EQ(nullptr, MainWindow::ScriptCustomMenuItem);

    MainWindow::ScriptCustomMenuItem = entry.Rows[ScriptEntry::PathRow];
    Window->ScriptCopy();
    EXPECT_EQ(RowText(entry, ScriptEntry::PathRow), QApplication::clipboard()->text()) << "a child row alone";

    // The copy before has reset the pointer, so this call has no row to work on and the counter
    // must stay 4.
    Window->ScriptClearCounter(); // over empty space
    EXPECT_EQ(4, Data(0).Counter);
    MainWindow::ScriptCustomMenuItem = entry.Rows[ScriptEntry::FileRow];
    Window->ScriptClearCounter();
    EXPECT_EQ(0, Data(0).Counter);
    EXPECT_EQ("   Run count: 0", RowText(entry, ScriptEntry::CountRow));
    // Column 2 of the top row holds the number the list is sorted by. Clearing changes the counter
    // and its row but not this key, so 4 remains here beside a counter of 0.
    EXPECT_EQ(4, entry.Top->data(2, Qt::DisplayRole).toInt()) << "the sort key stays";
    EXPECT_FALSE(entry.Rows[ScriptEntry::CountRow]->isHidden());
}

TEST_F(ScriptList, AddingTwiceWarnsAndKeepsTheList)
{
    const QString path = Write("new.js", "// New one\n");
    Start();
    // Answers are taken in order: the first add gets the file, the second gets the same file and
    // then OK for the warning, and the third gets an empty name, which stands for a cancelled
    // dialog.
    Shell.Answers << ScriptedAnswer::File(path) << ScriptedAnswer::File(path)
                  << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning) << ScriptedAnswer::File(QString());
    Window->ScriptAdd();
    ASSERT_EQ(1, PrefGlobal::Scripts.size());
    EXPECT_EQ("New one", Entry(0).Top->text(1));
    EXPECT_EQ(Entry(0).Top, MainWindow::WdgScript->currentItem());
    EXPECT_EQ(Dir, PrefGlobal::ScriptDirectory);
    Window->ScriptAdd();
    Window->ScriptAdd(); // cancelled
    EXPECT_EQ(1, PrefGlobal::Scripts.size());
    EXPECT_TRUE(Shell.Boxes.contains("W:This script file is already present in the list"));
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ("Open Script File", Shell.Shown[0].Title);
    EXPECT_EQ("Script files (*.js);;All files (*.*);;", Shell.Shown[0].Filter);
}

// Deleting entry 0 shifts the others down by one, so every index kept outside the list must shift
// too: the last-run index goes from 2 to 1.
TEST_F(ScriptList, DeletingTheFirstLeavesTheOthersRunnable)
{
    const QStringList paths = StartWithTools(3, {0, 0, 5});
    EXPECT_EQ(2, MainWindow::LastRunnedScriptInd) << "the most-run entry";
    MainWindow::ScriptCustomMenuItem = Entry(0).Top; // as "Delete script" from the context menu
    Window->ScriptDel();
    ASSERT_EQ(2, PrefGlobal::Scripts.size());
    EXPECT_EQ(1, MainWindow::LastRunnedScriptInd) << "lowered with the deletion";
    for (int i = 0; i < 2; ++i)
    {
        // The button and the top row each keep their own copy of the index. A stale one would run
        // the wrong script, or point past the end of the shorter list.
        EXPECT_EQ(i, Entry(i).RunButton->property("Script_index").toInt());
        EXPECT_EQ(i, Entry(i).Top->data(1, Qt::UserRole).toInt());
        Entry(i).RunButton->pressed();
        ASSERT_FALSE(Runner.Created.isEmpty());
        EXPECT_EQ(paths[i + 1], Runner.Created.last());
    }
    // The counts began at 0 and 5 for the two survivors, so 1 and 6 show that each press reached
    // its own data.
    EXPECT_EQ(1, Data(0).Counter);
    EXPECT_EQ(6, Data(1).Counter);

    // The settings on disk hold the shorter list.
    PrefGlobal::Reset();
    // Reset has emptied the list in memory, so what is read here comes from the file. The test
    // never calls Save itself.
    PrefGlobal::Load();
    ASSERT_EQ(2, PrefGlobal::Scripts.size());
    EXPECT_EQ(paths[1], PrefGlobal::Scripts[0].Path);
}

// With the list empty the last-run index is -1, and the run command must accept that without
// creating an interpreter.
TEST_F(ScriptList, RunScriptAfterTheLastEntryWentDoesNothing)
{
    StartWithTools(1, {2});
    EXPECT_EQ(0, MainWindow::LastRunnedScriptInd);
    // No row was right-clicked here, so ScriptDel falls back to the current one.
    MainWindow::WdgScript->setCurrentItem(Entry(0).Top);
    Window->ScriptDel();
    EXPECT_EQ(-1, MainWindow::LastRunnedScriptInd);
    Window->ScriptRun();
    EXPECT_TRUE(Runner.Created.isEmpty());
}

TEST_F(ScriptList, DeleteAfterADismissedMenuRemovesTheCurrentRow)
{
    StartWithTools(3);
    MainWindow::WdgScript->setCurrentItem(Entry(1).Top);
    // The menu opens over entry 2 while entry 1 is current. Once it is dismissed, the deletion
    // must take Tool 1 and not the row the menu was over.
    const QPoint over = MainWindow::WdgScript->visualItemRect(Entry(2).Top).center();
    emit MainWindow::WdgScript->customContextMenuRequested(over);
    ASSERT_EQ(1, Shell.Menus.size());
    EXPECT_EQ(nullptr, MainWindow::ScriptCustomMenuItem);
    Window->ScriptDel();
    ASSERT_EQ(2, PrefGlobal::Scripts.size());
    EXPECT_EQ("Tool 0", PrefGlobal::Scripts[0].Name);
    EXPECT_EQ("Tool 2", PrefGlobal::Scripts[1].Name);
}

TEST_F(ScriptList, MostRunFirstByNumber)
{
    // Compared as text, 9 would come before 10; compared as numbers, the order is 10, 9, 2.
    StartWithTools(3, {9, 10, 2});
    QTreeWidget* tree = MainWindow::WdgScript;
    EXPECT_EQ("Tool 1", tree->topLevelItem(0)->text(1));
    EXPECT_EQ("Tool 0", tree->topLevelItem(1)->text(1));
    EXPECT_EQ("Tool 2", tree->topLevelItem(2)->text(1));
    // This is an index into the list of scripts, not a position in the sorted tree, where Tool 1
    // is at 0.
    EXPECT_EQ(1, MainWindow::LastRunnedScriptInd);
}

TEST_F(ScriptList, DoubleClickOpensAnExistingFile)
{
    const QString path = Write("open.js", "// Open\n");
    const QString missing = Dir + "/gone.js";
    Start(ScriptsIni({path, missing}));
    emit MainWindow::WdgScript->itemDoubleClicked(Entry(0).Rows[ScriptEntry::FileRow], 1);
    EXPECT_TRUE(Shell.DesktopOpens.isEmpty()) << "only a top-level row opens";
    emit MainWindow::WdgScript->itemDoubleClicked(Entry(0).Top, 1);
    EXPECT_EQ(QStringList{path}, Shell.DesktopOpens);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    emit MainWindow::WdgScript->itemDoubleClicked(Entry(1).Top, 1);
    // Still the one open from before: the missing file is reported in the log and in a box but not
    // handed to the desktop.
    EXPECT_EQ(1, Shell.DesktopOpens.size());
    EXPECT_TRUE(Shell.SystemLog.contains("File " + missing + " does not exist"));
    EXPECT_TRUE(Shell.Boxes.contains("W:File " + missing + " does not exist"));
}

// Loading is more lenient than adding: a path listed twice gives two working entries, and an empty
// path gives a disabled one. Unreadable numbers and dates must not stop the panel from being built
// or the script from running.
TEST_F(ScriptList, BadSettingsStillBuildThePanel)
{
    const QString path = Write("dup.js", "// Dup\n");
    Start("[Script0]\nPath=" + QFile::encodeName(path) +
          "\nCounter=-4\nDateTime=yesterday\nExecTime=x\n"
          "[Script1]\nPath=" +
          QFile::encodeName(path) + "\nStatus=9\n[Script2]\nPath=\n");
    ASSERT_EQ(3, PrefGlobal::Scripts.size());
    EXPECT_TRUE(Entry(0).Exists);
    EXPECT_TRUE(Entry(1).Exists);
    EXPECT_FALSE(Entry(2).Exists);
    EXPECT_TRUE(Entry(0).Rows[ScriptEntry::CountRow]->isHidden()) << "a negative counter counts as never run";
    Entry(0).RunButton->pressed();
    EXPECT_EQ("   Status: Completed", RowText(Entry(0), ScriptEntry::StatusRow));
}

TEST_F(ScriptList, RunStatisticsSurviveSaving)
{
    const QStringList paths = StartWithTools(2);
    Entry(1).RunButton->pressed();
    Data(0).ExecTime = -17;
    Data(0).Status = 3;
    // A copy, because Reset discards the list that Data refers to.
    const ScriptData before = Data(1);
    PrefGlobal::Save();
    PrefGlobal::Reset();
    PrefGlobal::Load();
    ASSERT_EQ(2, PrefGlobal::Scripts.size());
    EXPECT_EQ(paths[1], Data(1).Path);
    EXPECT_EQ(1, Data(1).Counter);
    // Qt::ISODate has no milliseconds, so the times are compared to the whole second.
    EXPECT_EQ(before.DateTime.toString(Qt::ISODate), Data(1).DateTime.toString(Qt::ISODate));
    EXPECT_EQ(before.ExecTime, Data(1).ExecTime);
    EXPECT_EQ(0, Data(1).Status);
    EXPECT_EQ(-17, Data(0).ExecTime);
    EXPECT_EQ(3, Data(0).Status);
}

namespace
{
// Every tab of the tab's panel bars shown whole, no scroll arrow needed.
void expectTabsWhole(TabBase& tab)
{
    int bars = 0;
    // QMainWindow keeps the tab bars of its tabified docks as direct children; bars deeper inside
    // the panels are not meant here.
    for (QTabBar* bar : tab.findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
    {
        if (!bar->isVisible()) continue;
        ++bars;
        EXPECT_GE(bar->width(), bar->sizeHint().width());
        for (int i = 0; i < bar->count(); ++i)
            EXPECT_GT(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                << bar->tabText(i).toStdString();
        for (QToolButton* arrow : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(arrow->isVisible()) << "scroll arrow";
    }
    // Without this count the checks would also pass when no bar is visible at all.
    EXPECT_EQ(1, bars);
}
} // namespace

// At the default layout a table tab's side panels and the Scripts panel show
// their tab titles, the info labels and a script's 30-character name whole.
TEST_F(ScriptList, PanelsOpenWideEnoughForTitlesAndNames)
{
    // Names are cut at 30 characters, so this is the longest ordinary name; the row of W below is
    // about the widest.
    const QString name = "Nightly regression summary 042";
    const QString wide = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    ASSERT_EQ(30, name.size());
    ASSERT_EQ(30, wide.size());
    Start(ScriptsIni(
        {Write("wide.js", "// " + wide.toUtf8() + "\n"), Write("plain.js", "// " + name.toUtf8() + "\n")}));
    TabTable* tab = AddTableTab(5);
    flushEvents();
    // Tabified docks show only the front one, so any of the three being visible will do.
    ASSERT_TRUE(tab->OutlinePane().Dock()->isVisible() || tab->SidePanes().InfoDock()->isVisible() ||
                tab->SidePanes().HistoryDock()->isVisible());
    {
        SCOPED_TRACE("side panels");
        expectTabsWhole(*tab);
    }
    const QTableWidget* info = tab->InfoPane().Table();
    for (int row = 0; row < info->rowCount(); ++row)
        EXPECT_GT(info->columnWidth(0), info->fontMetrics().horizontalAdvance(info->item(row, 0)->text()))
            << "info label " << row;
    Window->Action(ScriptOnOffCommand)->trigger();
    flushEvents();
    ASSERT_TRUE(MainWindow::DockScript->isVisible());
    {
        SCOPED_TRACE("with the Scripts panel");
        expectTabsWhole(*tab);
    }
    QTreeWidget* tree = MainWindow::WdgScript;
    const QFontMetrics metrics(tree->font());
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        SCOPED_TRACE(top->text(1).toStdString());
        ASSERT_FALSE(tree->visualItemRect(top).isEmpty());
        const int left = tree->header()->sectionViewportPosition(1);
        // The part of column 1 that can be seen: its right edge or the viewport's, whichever comes
        // first, less its left edge. With left 20, a section of 300 and a viewport of 250, that is
        // 250 - 20 = 230.
        const int room = std::min(left + tree->header()->sectionSize(1), tree->viewport()->width()) - left;
        EXPECT_GE(room, metrics.horizontalAdvance(top->text(1)) + 6);
    }
}
