// Settings that start the window in an odd state: each still gives a
// working window, with the menu bar shown, and F10 and the window's context
// menu bring everything back.
#include "ComActionId.h"
#include "VantrelSecondary.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>

using BadSettings = WindowFixture;

namespace
{
QByteArray panelSection(int n, const char* name, int window, int dock, const char* geometry)
{
    return "[SaveDocks.Dock" + QByteArray::number(n) + "]\nName=" + name + "\nMAX=0\nMIN=0\n" + geometry +
           "\nWindow_number=" + QByteArray::number(window) + "\nDock_number=" + QByteArray::number(dock) +
           "\nTab_number=0\nDock_area=8\n";
}

QByteArray allHidden()
{
    QByteArray text = "[Global]\nMainMenuShown=0\nMainToolbarShown=0\nPanelSystemLog=0\nPanelDebug=0\n";
    for (int i = 0; i < 7; ++i)
        text += "GlobalToolbars" + QByteArray::number(i) + "=0\n";
    return text;
}
} // namespace

TEST_F(BadSettings, EveryOddStateGivesAWorkingWindow)
{
    const struct
    {
        const char* Name;
        QByteArray Ini;
    } cases[] = {
        {"toolbars, panels and menu bar hidden", allHidden()},
        {"large icons", "[Global]\nLargeIcons=1\n"},
        {"unknown font names",
         "[Fonts]\nSystem Log=No Such Font Family,10,-1,5,50,0,0,0,0,0\nTable View=,,,\n"},
        {"a panel in a secondary window", panelSection(0, "SystemDock", 0, 0, "X=0\nY=0\nH=500\nW=700") +
                                              panelSection(1, "DockDebug", 1, 0, "X=50\nY=50\nH=300\nW=400")},
        {"saved dock numbers of -1", panelSection(0, "SystemDock", 0, -1, "X=0\nY=0\nH=500\nW=700") +
                                         panelSection(1, "DockDebug", 0, -1, "X=0\nY=0\nH=500\nW=700")},
        {"a geometry of zero size", panelSection(0, "SystemDock", 0, 0, "X=0\nY=0\nH=0\nW=0") +
                                        panelSection(1, "DockDebug", 0, 0, "X=0\nY=0\nH=0\nW=0")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Start(c.Ini);
        EXPECT_FALSE(Window->MainMenuBar()->isHidden()) << "the menu bar shows at start";
        EXPECT_GT(Window->width(), 0);
        ASSERT_NE(nullptr, MessagePanels::DockSystem);
        ASSERT_NE(nullptr, MessagePanels::DockDebug);

        // F10 twice: hidden, then shown again.
        for (int i = 0; i < 2; ++i)
        {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
            QApplication::sendEvent(Window, &release);
        }
        EXPECT_FALSE(Window->MainMenuBar()->isHidden());
        // The context menu offers every toolbar; the panels come back by
        // their command.
        Window->CustomMainMenuRequested(QPoint(1, 1));
        ASSERT_FALSE(Shell.Menus.isEmpty());
        EXPECT_EQ(10, Shell.Menus.last().size());
        for (int i = 0; i < 7; ++i)
        {
            QAction* toggle = Window->MainToolbar(i)->toggleViewAction();
            if (!toggle->isChecked()) toggle->trigger();
        }
        for (int i = 0; i < 7; ++i)
            EXPECT_FALSE(Window->MainToolbar(i)->isHidden()) << i;
        PrefGlobal::PanelSystemLog = true;
        PrefGlobal::PanelDebug = true;
        Window->Action(SystemPanelsCommand)->setChecked(true);
        Window->SysPanelsOnOff();
        EXPECT_TRUE(MessagePanels::DockSystem->IsPlaced());
        EXPECT_TRUE(MessagePanels::DockDebug->IsPlaced());

        delete Window;
        Window = nullptr;
        PrefGlobal::Reset();
        QFile::remove(App + "/Vantrel.ini");
    }
}

// A saved dock number of -1 never tabifies a panel beside nothing: the
// first panel of a window is added as a dock of its own, the second joins
// it.
TEST_F(BadSettings, DockNumberMinusOneStillPlacesBothPanels)
{
    Start(panelSection(0, "SystemDock", 0, -1, "X=0\nY=0\nH=500\nW=700") +
          panelSection(1, "DockDebug", 0, -1, "X=0\nY=0\nH=500\nW=700"));
    ASSERT_TRUE(MessagePanels::DockSystem->IsPlaced());
    ASSERT_TRUE(MessagePanels::DockDebug->IsPlaced());
    EXPECT_EQ(MessagePanels::DockSystem->TabWidget, MessagePanels::DockDebug->TabWidget);
}

// A panel saved in window 1 reopens in a secondary window of its own, with
// the saved size; the other stays in the main window, which takes the
// geometry saved for it.
TEST_F(BadSettings, APanelSavedInASecondaryWindowReopensThere)
{
    Start(panelSection(0, "SystemDock", 0, 0, "X=0\nY=0\nH=500\nW=700") +
          panelSection(1, "DockDebug", 1, 0, "X=50\nY=60\nH=300\nW=400"));
    int secondary = 0;
    QMainWindow* window = MessagePanels::DockDebug->GetTearOffWindow(&secondary);
    ASSERT_TRUE(secondary);
    EXPECT_NE(nullptr, qobject_cast<VantrelSecondary*>(window));
    EXPECT_EQ(QSize(400, 300), window->size());
    MessagePanels::DockSystem->GetTearOffWindow(&secondary);
    EXPECT_FALSE(secondary);
    EXPECT_EQ(QSize(700, 500), Window->size()) << "the main window takes the geometry of window 0";
}
