// The menu bar and the main toolbars, walked and compared with their lists.
#include "WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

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
    EXPECT_TRUE(Window->Action(10)->isChecked());
    EXPECT_TRUE(Window->Action(12)->isChecked());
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
