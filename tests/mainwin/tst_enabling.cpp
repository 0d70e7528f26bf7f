// The enabling pass: which commands the current dock leaves enabled, in the
// main window and in the tab.
#include "ComActionId.h"
#include "WindowFixture.h"

#include <QAction>

using Enabling = WindowFixture;

namespace
{
// '1' enabled, '0' disabled, '-' no action; per command 3, 17, 33, 47, 65, 124.
constexpr int SampledCommands[] = {OpenDocumentCommand, SaveCommand, DocumentGraphCommand,
                                   JumpToStartCommand,  CopyCommand, BackgroundColorCommand};

// One character per entry of SampledCommands, in that order: "11010-" means 3, 17 and 47 enabled,
// 33 and 65 disabled, and no action for 124.
std::string states(const VantrelComActions& owner)
{
    std::string text;
    for (int id : SampledCommands)
    {
        const QAction* action = owner.Action(id);
        text += action ? (action->isEnabled() ? '1' : '0') : '-';
    }
    return text;
}
} // namespace

TEST_F(Enabling, FollowsTheCurrentDock)
{
    Start();
    FakeTab* table = AddTab("table");
    FakeTab* graph = AddTab("graph", 1);
    const struct
    {
        const char* Current;
        TearOffTabDock* Dock;
        const char* Main;
        FakeTab* Tab;
        const char* InTab;
    } cases[] = {
        {"none", nullptr, "11010-", nullptr, ""},
        {"System Log", MessagePanels::DockSystem, "10000-", nullptr, ""},
        {"Debug", MessagePanels::DockDebug, "10000-", nullptr, ""},
        {"table tab", table, "11111-", table, "-11-10"},
        {"graph tab", graph, "11010-", graph, "-10-01"},
    };
    // The cases run on one window, each starting from the state the one before left, so commands
    // must go off again as well as on.
    for (const auto& c : cases)
    {
        if (c.Dock)
        {
            Window->SetTabActive(c.Dock, false);
        }
        else
        {
            // There is no dock to pass to SetTabActive(), so the current one is cleared by hand
            // and the enabling pass is started directly.
            TearOffMain::CurrentDock = nullptr;
            Window->ChangeActive();
        }
        EXPECT_EQ(std::string(c.Main), states(*Window)) << c.Current;
        if (c.Tab)
        {
            EXPECT_EQ(std::string(c.InTab), states(*c.Tab)) << c.Current;
        }
    }
}

TEST_F(Enabling, RecalculatesTheTabsButtons)
{
    Start();
    FakeTab* tab = AddTab("buttons");
    // Calls recorded while the tab was added must not count; from here the list holds just those
    // of the two switches below.
    tab->Calls.clear();
    // Leaves the tab first, so that activating it next is a real change of dock.
    Window->SetTabActive(MessagePanels::DockSystem, false);
    Window->SetTabActive(tab, false);
    EXPECT_TRUE(tab->Calls.contains("RecalculatePressedButtons"));
    EXPECT_TRUE(Window->Action(CheckForUpdatesCommand)->isEnabled())
        << "Check for Updates comes back with the first pass";
}
