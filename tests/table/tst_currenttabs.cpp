// The current document as this library's tabs: the shell hands over a dock,
// and only a tab of the kind asked for comes back.
#include "CurrentTabs.h"
#include "ScriptedShell.h"
#include "ShellWindow.h"
#include "SmallTables.h"
#include "TabTable.h"
#include "TearOffTabDock.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The main window's answer to "which document is current".
class DocumentShell : public ShellWindow
{
public:
    DocumentShell() { ShellWindow::Install(this); }
    ~DocumentShell() override { ShellWindow::Install(nullptr); }
    TearOffTabDock* Current = nullptr;
    TearOffTabDock* CurrentDocumentDock() override { return Current; }
};

// A document tab that is no table tab, as the graph tab is.
class OtherTab : public TabBase
{
public:
    explicit OtherTab(TabTable* source) : TabBase(source, nullptr) {}
};
} // namespace

// Catches a cast that hands a graph tab or a bare dock over as a table tab,
// or that loses a tab of the right kind.
TEST(CurrentTabs, EachKindOfCurrentDockGivesTheTabsItIs)
{
    ScriptedShell messages;
    std::unique_ptr<TabTable> table = shellTabOver(blankTable(3));
    OtherTab other(table.get());
    TearOffTabDock bare(nullptr);

    EXPECT_EQ(nullptr, CurrentTab()) << "the stand-in has no current document";
    EXPECT_EQ(nullptr, CurrentTableTab());

    DocumentShell shell;
    const struct
    {
        const char* Name;
        TearOffTabDock* Dock;
        TabBase* Tab;
        TabTable* Table;
    } cases[] = {
        {"no document", nullptr, nullptr, nullptr},
        {"a dock that is no tab", &bare, nullptr, nullptr},
        {"a tab of another kind", &other, &other, nullptr},
        {"a table tab", table.get(), table.get(), table.get()},
    };
    for (const auto& c : cases)
    {
        shell.Current = c.Dock;
        EXPECT_EQ(c.Tab, CurrentTab()) << c.Name;
        EXPECT_EQ(c.Table, CurrentTableTab()) << c.Name;
    }
}
