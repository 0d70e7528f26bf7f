// The three binding lists as a golden text, the resolved tips, and every
// binding connecting when the window and a tab are built.
#include "TabTestPeer.h"
#include "ComActionBase.h"
#include "ComActionId.h"
#include "PaneDocks.h"
#include "Resources.h"
#include "WindowFixture.h"

#include <QAction>
#include <QFile>

namespace
{
QString dumpList(const char* owner, const ComActionBinding* list)
{
    QString text = QStringLiteral("%1 (%2 rows)\n").arg(owner).arg(ComActions::BindingCount(list));
    for (const ComActionBinding* row = list; row->Id != -1; ++row)
        text += QStringLiteral("%1 %2 %3\n")
                    .arg(row->Id, 3)
                    .arg(QString::fromUtf8(row->Slot + 1))
                    .arg(QString::fromUtf8(Resources::ComActionTable[row->Id].text));
    return text;
}
QString slotOf(const ComActionBinding* list, int id)
{
    for (const ComActionBinding* row = list; row->Id != -1; ++row)
        if (row->Id == id) return QString::fromUtf8(row->Slot + 1);
    return QStringLiteral("-");
}

// Per command id, as the table's last two columns give them: the main
// window's slot, the tab's slot, the pane's slot.
QString dumpPerCommand()
{
    QString text = QStringLiteral("Per command: main window | tab | pane\n");
    for (int id = 0; id < Resources::ComActionTableSize; ++id)
        text += QStringLiteral("%1 %2 | %3 | %4\n")
                    .arg(id, 3)
                    .arg(slotOf(MainWindow::ComActionList, id))
                    .arg(slotOf(TabBase::ComActionList, id))
                    .arg(slotOf(PaneDocks::ComActionList, id));
    return text;
}
} // namespace

TEST(Bindings, MatchTheGoldenLists)
{
    const QString dump = dumpList("MainWindow", MainWindow::ComActionList) +
                         dumpList("TabBase", TabBase::ComActionList) +
                         dumpList("PaneDocks", PaneDocks::ComActionList) + dumpPerCommand();
    QFile golden(VANTREL_TEST_DATA "/binding_lists.txt");
    if (qEnvironmentVariableIsSet("VANTREL_WRITE_GOLDEN"))
    {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        ASSERT_EQ(golden.write(dump.toUtf8()), dump.toUtf8().size());
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(golden.readAll()).toStdString(), dump.toStdString());
    EXPECT_EQ(65, ComActions::BindingCount(MainWindow::ComActionList));
    EXPECT_EQ(92, ComActions::BindingCount(TabBase::ComActionList));
    EXPECT_EQ(6, ComActions::BindingCount(PaneDocks::ComActionList));
}

// The tips as this platform resolves its standard keys: offscreen has no
// binding for Preferences, Save As and Quit, so their tips carry no shortcut
// and no lone tab. Clear Selection has its own key on every platform theme.
TEST(Bindings, TipsResolveThePlatformKeys)
{
    const struct
    {
        int Id;
        const char* Tip;
    } cases[] = {
        {PreferencesCommand, "User Preferences and Settings"},
        {SaveAsCommand, "Save current document as a new file"},
        {QuitCommand, "Quit the application"},
        {ClearSelectionCommand, "Clear all selection\tCtrl+Shift+A"},
        {FullScreenModeCommand, "Full Screen Mode On/Off\tF11"},
        {CloseCommand, "Close current Document Window\tCtrl+F4"},
        {SystemPanelsCommand, "System Panels On/Off"},
        {CopyCommand, "Copy all selected rows to the clipboard\tCtrl+C"},
        {BookmarkCommand, "Set/Clear Bookmark\tCtrl+F2"},
        {ShowMainMenuCommand, "Show Main Menu                    F10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.Tip), ComActions::TipText(c.Id).toStdString()) << "command " << c.Id;
}

using BindingsWindow = WindowFixture;

// Building the window and a tab connects every row of both lists (a row that
// does not connect is a toolkit warning, which fails the test) and gives
// each action its descriptor's look.
TEST_F(BindingsWindow, EveryActionIsMadeAndConnected)
{
    Start();
    FakeTab* tab = AddTab("connected");
    for (const ComActionBinding* row = MainWindow::ComActionList; row->Id != -1; ++row)
    {
        QAction* action = Window->Action(row->Id);
        ASSERT_NE(nullptr, action) << row->Id;
        EXPECT_EQ(QString::fromUtf8(Resources::ComActionTable[row->Id].text), action->objectName());
        EXPECT_EQ(Resources::ComActionTable[row->Id].checkable, action->isCheckable());
    }
    for (const ComActionBinding* row = TabBase::ComActionList; row->Id != -1; ++row)
    {
        QAction* action = tab->Action(row->Id);
        ASSERT_NE(nullptr, action) << row->Id;
        EXPECT_TRUE(action->shortcut().isEmpty()) << "a tab's action never carries its shortcut: " << row->Id;
    }
    EXPECT_EQ(QKeySequence(QKeySequence::Copy), Window->Action(CopyCommand)->shortcut());
    EXPECT_EQ(Qt::ApplicationShortcut, Window->Action(CopyCommand)->shortcutContext());
    EXPECT_EQ(nullptr, Window->Action(SidePanelsCommand)) << "the main window does not bind Side Panels";
    EXPECT_EQ(nullptr, tab->Action(NewBlankDocumentCommand)) << "a tab does not bind New Blank Document";
    // A connection that exists can be undone: every row was connected.
    for (const ComActionBinding* row = MainWindow::ComActionList; row->Id != -1; ++row)
        EXPECT_TRUE(QObject::disconnect(Window->Action(row->Id), SIGNAL(triggered()), Window, row->Slot))
            << row->Id;
    for (const ComActionBinding* row = TabBase::ComActionList; row->Id != -1; ++row)
        EXPECT_TRUE(QObject::disconnect(
            tab->Action(row->Id), SIGNAL(triggered()),
            ComActions::SlotReceiver(tab, &TabTestPeer::Commands(*tab), row->Slot), row->Slot))
            << row->Id;
}

TEST_F(BindingsWindow, NotImplementedCommandsAreHidden)
{
    Start();
    for (int id : {OnlineConnectionCommand, DatabaseQueryCommand, SaveAllCommand, ExportToExcelCommand,
                   CloneCommand, FullScreenModeCommand, MatchCaseCommand})
        EXPECT_FALSE(Window->Action(id)->isVisible()) << id;
    for (int id : {NewBlankDocumentCommand, OpenDocumentCommand, SystemPanelsCommand, CopyCommand})
        EXPECT_TRUE(Window->Action(id)->isVisible()) << id;
    FakeTab* tab = AddTab("hidden");
    EXPECT_FALSE(tab->Action(ExportToExcelCommand)->isVisible());
    EXPECT_FALSE(tab->Action(CloneCommand)->isVisible());
    EXPECT_TRUE(tab->Action(MatchCaseCommand)->isVisible())
        << "the tab binds Match Case to a slot of its own";
}
