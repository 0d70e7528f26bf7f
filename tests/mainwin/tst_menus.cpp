// The menu bar and the main toolbars, walked and compared with their lists;
// the keys of the window's actions, each held by one action.
#include "ComActionId.h"
#include "WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>
#include <QTest>
#include <QToolBar>
#include <QWhatsThis>

using Menus = WindowFixture;

namespace
{
// A menu as one line per entry: "-" a separator, ">title" a submenu (with
// its entries indented), otherwise the action's object name.
void walk(const QList<QAction*>& actions, const QString& indent, QStringList& lines)
{
    for (QAction* action : actions)
    {
        if (action->isSeparator())
            lines << indent + "-";
        else if (QMenu* sub = action->menu())
        {
            lines << indent + ">" + sub->title();
            walk(sub->actions(), indent + "  ", lines);
        }
        else
            lines << indent + (action->objectName().isEmpty() ? action->text() : action->objectName());
    }
}
} // namespace

TEST_F(Menus, MenuBarHoldsTheListedCommands)
{
    Start();
    QStringList lines;
    walk(Window->MainMenuBar()->actions(), QString(), lines);
    const QStringList expected = {
        ">",
        "  &Bookmark",
        ">&File",
        "  &New Blank Document",
        "  &Open Document",
        "  -",
        "  &Close",
        "  &Close All",
        "  -",
        "  &Save",
        "  &Save As...",
        "  &Save All",
        "  -",
        "  &Import",
        "  >&Export",
        "    &Export to PDF",
        "    &Export to Excel",
        "    &Export to CSV",
        "    &Export to TXT",
        "  -",
        "  >Recent &Files",
        "  -",
        "  &Quit",
        ">&Edit",
        "  Copy",
        "  Paste",
        "  -",
        "  Erase",
        "  -",
        "  Select All",
        "  Clear Selection",
        ">&Search",
        "  &Find...",
        "  Find &Next",
        "  Find &Back",
        "  -",
        "  Previous Row/Point",
        "  Next Row/Point",
        "  Previous Stop-point",
        "  Next Stop-point",
        "  Jump to start",
        "  Jump to end",
        "  Previous Selection",
        "  Next Selection",
        "  Previous Bookmark",
        "  Next Bookmark",
        "  Previous Highlight",
        "  Next Highlight",
        "  Previous Error",
        "  Next Error",
        ">&View",
        "  Show Main Menu                    F10",
        "  Show Main Toolbar",
        "  >&Toolbar",
        "    Main",
        "    File",
        "    Edit",
        "    Script",
        "    View",
        "    Reports",
        "    Tools",
        "  >&Panel's Toolbar",
        "    File",
        "    Colorize",
        "    Find",
        "    Selection",
        "    Navigate",
        "    Copy",
        "    View",
        "    Reports",
        "    Informer",
        "  &Full Screen Mode",
        "  S&ystem Panels On/Off",
        "  -",
        "  >&Move/Clone window",
        "    Dock Horizontally",
        "    Dock Vertically",
        "    Detach from Panel",
        "    Clone",
        "    Attach to Main Panel",
        "    -",
        ">&Tools",
        "  Function Chains",
        "  Document Graph",
        "  -",
        "  &Import Formats",
        "  &Preferences",
        ">&Help",
        "  &Help",
        "  What's This?",
        "  -",
        "  Check for Updates",
        "  -",
        "  &About",
    };
    EXPECT_EQ(expected.join('\n').toStdString(), lines.join('\n').toStdString());
    EXPECT_FALSE(Window->MainMenuBar()->actions().first()->isVisible()) << "the bookmark menu never shows";
    EXPECT_TRUE(Window->Action(ShowMainMenuCommand)->isChecked());
    EXPECT_TRUE(Window->Action(SystemPanelsCommand)->isChecked());
}

TEST_F(Menus, ToolbarsHoldTheListedCommands)
{
    Start();
    const char* const expected[] = {
        "&New Blank Document|&Open Document|Online &Connection|Database &Query",
        "&Import|&Export to CSV|&Export to PDF|&Export to Excel|&Export to TXT|-|&Save|&Save As...|&Save All",
        "Copy|Paste|Erase",
        "Script On/Off|Run script|Stop script",
        "&Full Screen Mode|S&ystem Panels On/Off|Dock Horizontally|Dock Vertically|Detach from Panel|"
        "Attach to Main Panel",
        "Function Chains|Document Graph",
        "&Import Formats|&Preferences|-|&About|What's This?",
    };
    for (int i = 0; i < 7; ++i)
    {
        QToolBar* toolbar = Window->MainToolbar(i);
        EXPECT_EQ(QString::fromUtf8(PrefGlobal::GlobalToolbars[i].Name), toolbar->windowTitle());
        QStringList names;
        walk(toolbar->actions(), QString(), names);
        EXPECT_EQ(std::string(expected[i]), names.join('|').toStdString()) << i;
        EXPECT_TRUE(toolbar->isVisible()) << i;
    }
}

TEST_F(Menus, ContextMenuOffersTheBarsAndToolbars)
{
    Start();
    Window->CustomMainMenuRequested(QPoint(5, 5));
    ASSERT_EQ(1, Shell.Menus.size());
    EXPECT_EQ(
        "Show Main Menu                    F10|Show Main Toolbar|-|Main|File|Edit|Script|View|Reports|Tools",
        Shell.Menus[0].join('|').toStdString());
}

namespace
{
// One holder of a key: an action or a shortcut.
struct KeyHolder
{
    QString Name;
    QObject* Widget = nullptr; // set for a key that works only while this widget has the focus
};

// Every key of an enabled action or shortcut that `roots` (and their
// children) hold, as "key: holder, holder" for each key that two holders can
// answer at the same time; the toolkit then runs neither. A key bound to a
// widget's focus is shared only with a holder that is not, or with another
// of the same widget.
QStringList sharedKeys(const QList<QWidget*>& roots)
{
    QSet<QObject*> seen;
    QMap<QString, QList<KeyHolder>> holders;
    const auto add = [&](QObject* holder, bool enabled, const QList<QKeySequence>& keys,
                         Qt::ShortcutContext context, const QString& name)
    {
        if (seen.contains(holder)) return;
        seen.insert(holder);
        if (!enabled) return;
        for (const QKeySequence& key : keys)
            if (!key.isEmpty())
                holders[key.toString(QKeySequence::PortableText)]
                    << KeyHolder{name, context == Qt::WidgetShortcut ? holder->parent() : nullptr};
    };
    const auto addAction = [&](QAction* action)
    {
        const QString name = action->objectName().isEmpty() ? action->text() : action->objectName();
        add(action, action->isEnabled(), action->shortcuts(), action->shortcutContext(), name);
    };
    for (QWidget* root : roots)
    {
        for (QAction* action : root->findChildren<QAction*>())
            addAction(action);
        for (QAction* action : root->actions())
            addAction(action);
        for (QWidget* widget : root->findChildren<QWidget*>())
            for (QAction* action : widget->actions())
                addAction(action);
        for (QShortcut* shortcut : root->findChildren<QShortcut*>())
            add(shortcut, shortcut->isEnabled(), {shortcut->key()}, shortcut->context(),
                QStringLiteral("shortcut of ") + shortcut->parent()->metaObject()->className());
    }
    QStringList shared;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it)
    {
        const QList<KeyHolder>& list = it.value();
        bool clash = false;
        for (int i = 0; i < list.size() && !clash; ++i)
            for (int j = i + 1; j < list.size() && !clash; ++j)
                clash = !list[i].Widget || !list[j].Widget || list[i].Widget == list[j].Widget;
        if (!clash) continue;
        QStringList names;
        for (const KeyHolder& holder : list)
            names << holder.Name;
        shared << it.key() + ": " + names.join(", ");
    }
    return shared;
}
} // namespace

// The toolkit runs no action whose key another enabled action of the same
// window holds: each key must belong to one action, in the main window with
// a table tab and in a secondary window, where the main window's keys work
// as well.
TEST_F(Menus, NoTwoEnabledActionsShareAKey)
{
    Start();
    TabTable* first = AddTableTab(5);
    TabTable* second = AddTableTab(5);
    ASSERT_NE(nullptr, first->TableView());
    EXPECT_EQ("", sharedKeys({Window}).join('\n').toStdString());
    ASSERT_GE(Window->findChildren<QAction*>().size(), 100) << "the walk sees the commands";

    Window->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, second, 0);
    int isSecondary = 0;
    QMainWindow* secondary = second->GetTearOffWindow(&isSecondary);
    ASSERT_TRUE(secondary && isSecondary);
    EXPECT_EQ("", sharedKeys({secondary, Window}).join('\n').toStdString());
}

// Shift+F1 enters What's This mode, from the main window and with its menu
// bar hidden.
TEST_F(Menus, ShiftF1EntersWhatsThisMode)
{
    Start();
    AddTableTab(3);
    QApplication::setActiveWindow(Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    for (bool menuShown : {true, false})
    {
        SCOPED_TRACE(menuShown ? "menu bar shown" : "menu bar hidden");
        if (Window->MainMenuBar()->isVisible() != menuShown) Window->MainMenuShowHide();
        QTest::keyClick(Window, Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        QWhatsThis::leaveWhatsThisMode();
    }
}

// Clear Selection has Ctrl+Shift+A whatever the platform theme binds to the
// standard Deselect key: its Edit menu entry shows it, and the key clears the
// current tab's selections, with the menu bar hidden as well.
TEST_F(Menus, CtrlShiftAClearsTheSelection)
{
    Start();
    TabTable* tab = AddTableTab(6);
    QApplication::setActiveWindow(Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    QAction* clear = Window->Action(ClearSelectionCommand);
    ASSERT_NE(nullptr, clear);
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), clear->shortcut());
    EXPECT_EQ(Qt::ApplicationShortcut, clear->shortcutContext());
    for (bool menuShown : {true, false})
    {
        SCOPED_TRACE(menuShown ? "menu bar shown" : "menu bar hidden");
        if (Window->MainMenuBar()->isVisible() != menuShown) Window->MainMenuShowHide();
        tab->RecordTable()->SelRangeSet(1, 3, true, 0xFF0000);
        tab->RecalculatePressedButtons();
        ASSERT_EQ(3, tab->RecordTable()->NumSelected);
        QTest::keyClick(Window, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(0, tab->RecordTable()->NumSelected);
    }
}
