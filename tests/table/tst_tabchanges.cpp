// The document's changed state as a tab shows it: the asterisk, the close
// question and the records' own flag after each kind of change; a save
// that did not happen; "Set Time = 0 here".
#include "GraphLink.h"
#include "TabTestPeer.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "TabDockFixture.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TableContextMenus.h"
#include "TqTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tabsave;

namespace
{
struct ChangeCase
{
    const char* Name;
    std::function<void(TqTable&)> Act;
    bool Changed; // asterisk and close question
    bool Records; // the records' own flag
};
} // namespace

TEST(TabChanges, MarksAloneMakeADocumentChangedButNotItsRecords)
{
    ScriptedShell shell;
    const ChangeCase cases[] = {
        {"loaded", [](TqTable&) {}, false, false},
        {"selection", [](TqTable& t) { t.SelRangeSet(1, 2, true, 3); }, true, false},
        {"bookmark", [](TqTable& t) { t.BookmarkSet(3, true); }, true, false},
        {"filter",
         [](TqTable& t) {
             t.FilterOnRows({OriginalIndex(0), OriginalIndex(2)});
         },
         true, false},
        {"paste",
         [](TqTable& t)
         {
             TqTable* source = loadedTable(2);
             source->CopyAllRecords(t, 1);
             source->Release();
         },
         true, true},
        {"delete", [](TqTable& t) { t.DelRecord(0); }, true, true},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(5), -2);
        c.Act(*tab->RecordTable());
        tab->CheckWasEditForAsterisk();
        tab->CheckWasEditForAsterisk();
        EXPECT_EQ(c.Changed ? QStringLiteral("doc*") : QStringLiteral("doc"), tab->windowTitle());
        EXPECT_EQ(c.Changed, tab->IsDocumentChanged());
        EXPECT_EQ(c.Records, tab->RecordTable()->Changed);
        tab->ClearChandges();
        tab->CheckWasEditForAsterisk();
        EXPECT_EQ(QStringLiteral("doc"), tab->windowTitle());
        EXPECT_FALSE(tab->IsDocumentChanged());
    }
}

// A list file stores the tab's view settings: it asks when they changed,
// and a file opened untouched asks nothing.
TEST(TabChanges, AListFileAsksWhenItsStoredViewChangedAndAGraphTabNever)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> list = shellTabOver(loadedTable(3, "/data/a.tql"), -1);
    list->CheckWasEditForAsterisk();
    EXPECT_EQ(QStringLiteral("doc"), list->windowTitle()) << "clean after loading";
    EXPECT_FALSE(list->IsDocumentChanged());
    TabTestPeer::ChangeablePrefs(*list).GridMode = (list->ViewPrefs().GridMode + 1) % 5;
    EXPECT_TRUE(list->IsDocumentChanged());
    list->NotSaveData();
    EXPECT_FALSE(list->IsDocumentChanged());
    pinPhrase(*list, "row", QColor(Qt::red));
    EXPECT_TRUE(list->IsDocumentChanged());
    // an imported document stores no view: only its records and marks count
    std::unique_ptr<TabTable> imported = shellTabOver(loadedTable(3, "/data/a.tq"), -2);
    TabTestPeer::ChangeablePrefs(*imported).GridMode = (imported->ViewPrefs().GridMode + 1) % 5;
    EXPECT_FALSE(imported->IsDocumentChanged());
    TabBase graph(list.get(), nullptr);
    TabTestPeer::SetGraphRole(graph, 1);
    list->RecordTable()->SelectAll(4);
    EXPECT_FALSE(graph.IsDocumentChanged());
}

// A list file's pins are restored as its tab is built, and restoring them
// sets the highlight colour to the last pin's: all of it is the file's own
// state, so the tab opens unchanged; a later change of the pins is one.
TEST(TabChanges, AListFileOpensUnchangedWithItsPinsRestored)
{
    ScriptedShell shell;
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.ColorHighlight = 0x00B4B4;
    prefs.Pinned = {{QStringLiteral("row"), 0x123456u, 0, false}};
    auto tab = std::make_unique<TabTable>(loadedTable(3, "/data/a.tql"), &prefs, nullptr);
    tab->SetSourceKind(-1);
    tab->PostConstruct();
    ASSERT_EQ(1, tab->Pins().Phrases().size());
    EXPECT_EQ(0x123456u, tab->ViewPrefs().ColorHighlight) << "the colour of the pin restored";
    EXPECT_FALSE(tab->IsDocumentChanged()) << "restoring the pins is no change of the user's";
    pinPhrase(*tab, "other", QColor(Qt::red));
    EXPECT_TRUE(tab->IsDocumentChanged());
}

TEST(TabChanges, ACancelledSaveKeepsTheChangeAndDiscardingClearsIt)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(3, "/data/run.tq"), -2);
    tab->RecordTable()->BookmarkSet(0, true);
    shell.Answers << ScriptedAnswer::File(QString());
    EXPECT_FALSE(tab->SaveData());
    ASSERT_EQ(1, shell.Shown.size());
    EXPECT_EQ(QStringLiteral("Choose TQL file to save"), shell.Shown[0].Title);
    EXPECT_EQ(QStringLiteral("TQL Files *.tql"), shell.Shown[0].Filter);
    EXPECT_EQ(QStringLiteral("tql"), shell.Shown[0].DefaultSuffix);
    EXPECT_TRUE(tab->IsDocumentChanged());
    tab->NotSaveData();
    EXPECT_FALSE(tab->IsDocumentChanged());
}

namespace
{
class TimeWidget : public GraphWidgetLink
{
public:
    QList<int64_t> Times;
    void SetHereCurrentValueFromRow(int, bool, bool) override {}
    int64_t CursorTime() const override { return 0; }
    void DoRRealCenterScroll(int64_t) override {}
    void RecalculateTime(int64_t time) override { Times << time; }
    void ShowOrHideRElements(const QList<QTreeWidgetItem*>&, bool) override {}
};
} // namespace

TEST(TabChanges, TimeZeroHereTakesTheMenuRowInViewOnly)
{
    ScriptedShell shell;
    TqTable* table = loadedTable(4);
    table->Prefs.NormalizeTime = false;
    std::unique_ptr<TabTable> tab = shellTabOver(table, -2);
    tab->ContextMenus().SetMenuCell(tab->TableModel()->index(2, 0));
    shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    tab->PrefTime0Here();
    EXPECT_EQ(QStringList{QStringLiteral("W:To enable this feature you should switch time to relative mode")},
              shell.Boxes);
    EXPECT_EQ(30u, (*table)[2].Time);

    table->Prefs.NormalizeTime = true;
    TabBase graph(tab.get(), nullptr);
    TimeWidget widget;
    tab->LinkGraph(&graph, &widget);
    TabTestPeer::SetGraphRole(*tab, 2);
    tab->PrefTime0Here();
    EXPECT_EQ(2, table->Prefs.Time0Index);
    EXPECT_EQ(0u, (*table)[2].Time);
    EXPECT_EQ(10u, (*table)[3].Time);
    EXPECT_EQ(QList<int64_t>{30}, widget.Times);

    // a menu cell left from a larger row set, and none at all
    tab->ContextMenus().SetMenuCell(tab->TableModel()->index(3, 0));
    table->DelRecord(3);
    table->DelRecord(2);
    tab->RecalculateBase();
    tab->PrefTime0Here();
    tab->ContextMenus().SetMenuCell(QModelIndex());
    tab->PrefTime0Here();
    EXPECT_EQ(2, table->Prefs.Time0Index);
    EXPECT_EQ(1, widget.Times.size());
    tab->LinkGraph(nullptr, nullptr);
    TabTestPeer::SetGraphRole(*tab, 0);
}
