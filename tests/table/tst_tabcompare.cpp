// Comparing two documents or two ranges: the files written into the
// temporary directory, the order of the compare program's arguments, the
// row-number column while writing, the reports of a program that did not
// start, and one real start.
#include "ComActionId.h"
#include "ExternalPrograms.h"
#include "ShellMessages.h"
#include "ShellWindow.h"
#include "UserDialogs.h"
#include "TabTestPeer.h"
#include "TabDockFixture.h"
#include "TabOutlinePane.h"
#include "TearOffTabBar.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDevice>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tabsave;

namespace
{
// Keeps every start and answers as told.
class StartRecorder : public ExternalPrograms
{
public:
    StartRecorder() { ExternalPrograms::Install(this); }
    ~StartRecorder() override { ExternalPrograms::Install(nullptr); }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        Starts << QStringList{program} + arguments;
        return Started;
    }
    QList<QStringList> Starts;
    bool Started = true;
};

struct CompareFixture : DockFixture
{
    StartRecorder Programs;
    QString SavedDirectory = PrefGlobal::TempFileDirectory;
    QString SavedProgram = PrefGlobal::CompareProgramm;
    QString Temp = Path("cmp") + "/";
    CompareFixture()
    {
        PrefGlobal::TempFileDirectory = Temp;
        PrefGlobal::CompareProgramm = QStringLiteral("/opt/my diff/bin/meld");
    }
    ~CompareFixture()
    {
        PrefGlobal::TempFileDirectory = SavedDirectory;
        PrefGlobal::CompareProgramm = SavedProgram;
    }
    void Select(std::initializer_list<TearOffTabDock*> docks)
    {
        Host->SelectedTabList.clear();
        for (TearOffTabDock* dock : docks)
            Host->SelectedTabList.append({dock, QRect(), nullptr});
    }
    QStringList LastArguments() const
    {
        return Programs.Starts.isEmpty() ? QStringList() : Programs.Starts.last().mid(1);
    }
};
} // namespace

TEST(TabCompare, FileNamesAndArgumentOrder)
{
    {
        SCOPED_TRACE("side by side, the right one selected first");
        CompareFixture f;
        TabTable* left = f.Place("run1.tql");
        TabTable* right = f.Place("run2.tql", left);
        right->DockHorizontally();
        flushEvents();
        ASSERT_LT(left->mapToGlobal(left->pos()).x(), right->mapToGlobal(right->pos()).x());
        f.Select({right, left});
        right->CompareTabs();
        EXPECT_EQ(QStringList({f.Temp + "run1.txt", f.Temp + "run2.txt"}), f.LastArguments());
        ASSERT_FALSE(f.Programs.Starts.isEmpty());
        EXPECT_EQ(QStringLiteral("/opt/my diff/bin/meld"), f.Programs.Starts.last().first());
        struct stat info = {};
        ASSERT_EQ(0, stat(QFile::encodeName(f.Temp).constData(), &info));
        EXPECT_EQ(0700u, info.st_mode & 0777u) << "the temporary directory is made private";
    }
    {
        SCOPED_TRACE("one tab widget: the lower index first");
        CompareFixture f;
        TabTable* first = f.Place("alpha.tql");
        TabTable* second = f.Place("beta.tql", first);
        f.Select({second, first});
        first->CompareTabs();
        EXPECT_EQ(QStringList({f.Temp + "alpha.txt", f.Temp + "beta.txt"}), f.LastArguments());
    }
    {
        SCOPED_TRACE("the same base name, a graph tab for its table tab");
        CompareFixture f;
        TabTable* one = f.Place("log.tql");
        TabTable* other = f.Place("log.txt", one);
        TabBase graph(other, nullptr);
        TabTestPeer::SetGraphSource(graph, other);
        f.Select({one, &graph});
        one->CompareTabs();
        EXPECT_EQ(QStringList({f.Temp + "log.txt", f.Temp + "log(2).txt"}), f.LastArguments());
        TabTestPeer::SetGraphSource(graph, nullptr);
    }
    {
        SCOPED_TRACE("ranges 0 and 3");
        CompareFixture f;
        TabTable* tab = f.Place("log.tql");
        tab->OutlinePane().SelectedRanges() = {{0, 0, 0, 0}, {2, 2, 3, 0}};
        tab->CompareTwoRanges();
        EXPECT_EQ(QStringList({f.Temp + "log-range#0.txt", f.Temp + "log-range#3.txt"}), f.LastArguments());
        ASSERT_EQ(1u, tab->OutlinePane().SelectedRanges().size());
        EXPECT_EQ(3, tab->OutlinePane().SelectedRanges()[0].outlineRow);
        tab->OutlinePane().SelectedRanges() = {{0, 0, 0, 0}};
        tab->CompareTwoRanges();
        EXPECT_EQ(1, f.Programs.Starts.size()) << "fewer than two ranges compare nothing";
    }
}

// The files carry no row numbers; each tab's setting is back afterwards,
// also when a write failed (then nothing is started).
TEST(TabCompare, RowNumbersAreOffWhileWritingAndBackAfterwards)
{
    CompareFixture f;
    TabTable* a = f.Place("a.tql");
    TabTable* b = f.Place("b.tql", a);
    TabTestPeer::ChangeablePrefs(*a).ExportRowNumbColumn = true;
    TabTestPeer::ChangeablePrefs(*b).ExportRowNumbColumn = true;
    f.Select({a, b});
    a->CompareTabs();
    EXPECT_TRUE(a->ViewPrefs().ExportRowNumbColumn);
    EXPECT_TRUE(b->ViewPrefs().ExportRowNumbColumn);
    const QByteArray written = readBytes(f.Temp + "a.txt");
    // the column header and the three rows, none of them numbered
    const QList<QByteArray> lines = written.split('\n');
    ASSERT_EQ(5, lines.size()) << written.constData(); // the last one empty
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(lines[i].startsWith(QByteArray::number(i) + ' ')) << written.constData();
    EXPECT_EQ(1, f.Programs.Starts.size());

    ASSERT_TRUE(QFile::remove(f.Temp + "b.txt"));
    ASSERT_TRUE(QDir().mkpath(f.Temp + "b.txt")); // a directory stands where the file goes
    f.Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    f.Select({a, b}); // the first comparison took the marks
    a->CompareTabs();
    EXPECT_TRUE(a->ViewPrefs().ExportRowNumbColumn);
    EXPECT_TRUE(b->ViewPrefs().ExportRowNumbColumn);
    EXPECT_EQ(1, f.Programs.Starts.size());
    EXPECT_TRUE(f.Shell.Answers.isEmpty());
}

TEST(TabCompare, AProgramThatDidNotStartIsReported)
{
    struct Case
    {
        const char* Program;
        bool Started;
        QString Report; // empty: none
    } cases[] = {
        {"", true, QStringLiteral("External diff program is not set")},
        {"/no/such dir/diff", false, QStringLiteral("Diff execution error:\n/no/such dir/diff")},
        {"/usr/bin/diff", true, QString()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Program);
        CompareFixture f;
        PrefGlobal::CompareProgramm = QString::fromUtf8(c.Program);
        f.Programs.Started = c.Started;
        TabTable* tab = f.Place("log.tql");
        tab->OutlinePane().SelectedRanges() = {{0, 0, 0, 0}, {1, 2, 1, 0}};
        if (!c.Report.isEmpty()) f.Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
        tab->CompareTwoRanges();
        EXPECT_TRUE(QFile::exists(f.Temp + "log-range#1.txt")) << "both files come first";
        const QStringList reports = f.Shell.SystemLog.filter(QStringLiteral("iff"));
        EXPECT_EQ(c.Report.isEmpty() ? QStringList() : QStringList{c.Report}, reports);
    }
}

// A real compare program: a script that copies its two arguments and the
// first line of each file into a result file.
TEST(TabCompare, StartsTheRealProgramDetached)
{
    ExternalPrograms::Install(nullptr);
    CompareFixture f;
    ExternalPrograms::Install(nullptr);
    const QString script = f.Path("compare.sh");
    const QString result = f.Path("result.txt");
    writeAll(script,
             QStringLiteral("#!/bin/sh\n{ echo \"$1\"; echo \"$2\"; head -n 1 \"$1\"; head -n 1 \"$2\"; } "
                            "> \"%1.part\" && mv \"%1.part\" \"%1\"\n")
                 .arg(result)
                 .toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    PrefGlobal::CompareProgramm = script;
    TabTable* tab = f.Place("log.tql");
    tab->OutlinePane().SelectedRanges() = {{0, 0, 0, 0}, {2, 2, 3, 0}};
    tab->CompareTwoRanges();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(result) && waited.elapsed() < 10000)
        QTest::qWait(20);
    const QList<QByteArray> lines = readBytes(result).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(QFile::encodeName(f.Temp + "log-range#0.txt"), lines[0]);
    EXPECT_EQ(QFile::encodeName(f.Temp + "log-range#3.txt"), lines[1]);
    EXPECT_EQ(readBytes(f.Temp + "log-range#0.txt").split('\n').first(), lines[2]);
    EXPECT_EQ(readBytes(f.Temp + "log-range#3.txt").split('\n').first(), lines[3]);
    EXPECT_TRUE(f.Shell.SystemLog.filter(QStringLiteral("iff")).isEmpty());
}

namespace
{
// The user's choice in a menu takes effect as the menu's own run would
// give it.
class ChoosingShell : public ScriptedShell
{
public:
    QAction* ExecMenu(QMenu* menu, const QPoint& globalPos) override
    {
        QAction* chosen = ScriptedShell::ExecMenu(menu, globalPos);
        if (chosen) chosen->trigger();
        return chosen;
    }
};

// The main window as the tab sees it: which document is current.
class CurrentShell : public ShellWindow
{
public:
    CurrentShell() { ShellWindow::Install(this); }
    ~CurrentShell() override { ShellWindow::Install(nullptr); }
    TearOffTabDock* CurrentDocumentDock() override { return Current; }
    TearOffTabDock* Current = nullptr;
};

// Counts the context-menu events that reach a window, and takes them, so
// that no menu of the window's own opens in the test.
class ContextMenuCounter : public QObject
{
public:
    int Reached = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu) return false;
        ++Reached;
        return true;
    }
};
} // namespace

// Ctrl+click marks the other tab; a right press on its mark opens the tab's
// menu, where "Compare Selected Tabs" runs the comparison. Afterwards the mark
// is gone from the screen, and the context-menu event that the platform
// sends after the press opens nothing more: no menu of the window over the
// tabs.
TEST(TabCompare, TheCommandClearsTheMarkAndOpensNoOtherMenu)
{
    CompareFixture f;
    TabTable* first = f.Place("one.tql");
    TabTable* second = f.Place("two.tql", first);
    ASSERT_NE(first->TabWidget, nullptr);
    auto* bar = qobject_cast<TearOffTabBar*>(first->TabWidget->tabBar());
    ASSERT_NE(bar, nullptr);
    const int index = first->TabWidget->indexOf(first);
    ASSERT_GE(index, 0);
    ASSERT_EQ(TearOffMain::CurrentDock, second);
    CurrentShell current;
    current.Current = second;
    QTest::mousePress(bar, Qt::LeftButton, Qt::ControlModifier, bar->tabRect(index).center());
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::ControlModifier, bar->tabRect(index).center());
    ASSERT_EQ(1, f.Host->SelectedTabList.size());
    QPointer<TabCoverWidget> cover = f.Host->SelectedTabList[0].Cover;
    ASSERT_FALSE(cover.isNull());
    ASSERT_TRUE(cover->isVisible());

    const QAction* compare = first->Action(CompareSelectedTabsCommand);
    ASSERT_NE(compare, nullptr);
    const QString compareName = compare->objectName().isEmpty() ? compare->text() : compare->objectName();
    ContextMenuCounter window;
    QList<QStringList> menus;
    {
        ChoosingShell shell;
        shell.MenuChoices << compareName;
        f.Host->installEventFilter(&window);
        const QPoint at(4, 4);
        QTest::mousePress(cover, Qt::RightButton, Qt::NoModifier, at);
        // the platform's context-menu event, sent after the right press
        if (!cover.isNull())
        {
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, cover->mapToGlobal(at));
            QApplication::sendEvent(cover, &menuEvent);
        }
        f.Host->removeEventFilter(&window);
        menus = shell.Menus;
    }
    UserDialogs::Install(&f.Shell);
    ShellMessages::Install(&f.Shell);

    ASSERT_EQ(1, menus.size()) << "the tab's menu";
    EXPECT_TRUE(menus[0].contains(compareName)) << menus[0].join('|').toStdString();
    EXPECT_EQ(1, f.Programs.Starts.size()) << "the comparison ran";
    EXPECT_EQ(0, window.Reached) << "the window's own menu would open over the tabs";
    EXPECT_TRUE(f.Host->SelectedTabList.isEmpty());
    EXPECT_TRUE(cover.isNull() || !cover->isVisible()) << "the mark stays on the screen";
    flushEvents();
    EXPECT_TRUE(cover.isNull());
}

// The command from the current tab's own menu (the other tab marked) clears
// the mark as well, and so does a comparison that cannot be made.
TEST(TabCompare, EveryRunOfTheCommandClearsTheMarks)
{
    for (bool directoryUsable : {true, false})
    {
        SCOPED_TRACE(directoryUsable ? "compared" : "no temporary directory");
        CompareFixture f;
        TabTable* first = f.Place("one.tql");
        TabTable* second = f.Place("two.tql", first);
        if (!directoryUsable)
        {
            PrefGlobal::TempFileDirectory = f.Path("file-not-dir");
            QFile file(PrefGlobal::TempFileDirectory);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        auto* bar = qobject_cast<TearOffTabBar*>(first->TabWidget->tabBar());
        ASSERT_NE(bar, nullptr);
        const QPoint tab = bar->tabRect(first->TabWidget->indexOf(first)).center();
        QTest::mousePress(bar, Qt::LeftButton, Qt::ControlModifier, tab);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::ControlModifier, tab);
        ASSERT_EQ(1, f.Host->SelectedTabList.size());
        QPointer<TabCoverWidget> cover = f.Host->SelectedTabList[0].Cover;
        second->CompareTabs();
        EXPECT_EQ(directoryUsable ? 1 : 0, f.Programs.Starts.size());
        EXPECT_TRUE(f.Host->SelectedTabList.isEmpty());
        EXPECT_TRUE(cover.isNull() || !cover->isVisible());
        EXPECT_EQ(directoryUsable ? 0 : 1,
                  f.Shell.Boxes.filter(QStringLiteral("W:Can't create file: ")).size())
            << f.Shell.Boxes.join('|').toStdString();
    }
}
