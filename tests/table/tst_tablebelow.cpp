// What the table tabs build on below them: the table-fault helper, the one
// search object of a table, and the replaceable interface's answers for the
// tabs (the program's stand-ins and the scripted ones).
#include "Fields.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{
TqTable* tableOf(int n)
{
    auto* table = new TqTable("/data/run.tq", "run", prefTqTable);
    for (int i = 0; i < n; ++i)
        table->NewRecord()->ProcessLine4Client(false);
    table->ClearChanged();
    return table;
}

std::unique_ptr<TabTable> tabOver(TqTable* table)
{
    auto tab = std::make_unique<TabTable>(table, nullptr, nullptr);
    tab->PostConstruct();
    return tab;
}
} // namespace

TEST(TableGuard, ATableFaultIsLoggedTheViewRebuiltAndTheProgramGoesOn)
{
    ScriptedShell shell;
    TqTable* table = tableOf(6);
    std::unique_ptr<TabTable> tab = tabOver(table);
    table->SelRangeSet(1, 2, true, 5);
    // forged: row 4 claims a range that does not hold it
    table->GetRecordByOriginalIndex(4).Range = table->Ranges.First;
    QPointer<TabTableModel> before = tab->Model;
    const bool finished = TableGuard(*tab, "Deselect", [&] { table->SelRangeSet(4, 4, false, 0); });
    EXPECT_FALSE(finished);
    ASSERT_FALSE(shell.SystemLog.isEmpty());
    EXPECT_EQ(shell.SystemLog.last(),
              QStringLiteral("Deselect: TqTable 'run', Record #4: inconsistency in selection data"));
    EXPECT_TRUE(before.isNull()) << "the view was rebuilt";
    EXPECT_EQ(6, tab->Model->rowCount());
    table->GetRecordByOriginalIndex(4).Range = nullptr;

    int runs = 0;
    EXPECT_TRUE(TableGuard(*tab, [&] { ++runs; }));
    EXPECT_EQ(1, runs);
    EXPECT_EQ(tab->Model, tab->View->model());
}

TEST(TableSearchObject, EveryTabOverATableSeesOneSearch)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab = tabOver(tableOf(3));
    TabBase second(tab.get(), nullptr);
    TqTableSearch& search = TableSearchOf(*tab->Table);
    int mode = TqTableSearch::SEARCH_SIMPLE;
    search.SearchSetExpression(*tab->Table, "x", false, mode);
    EXPECT_EQ(&TableSearchOf(*second.Table), &search);
    EXPECT_EQ(TableSearchOf(*second.Table).SearchState, TqTableSearch::STATE_SIMPLE);
    EXPECT_EQ(2, tab->Table->RefCount);
}

TEST(TabDialogs, TheProgramsStandInsAnswerWithoutADialog)
{
    UserDialogs& dialogs = UserDialogs::Current();
    EXPECT_FALSE(dialogs.HasFindDialog());
    EXPECT_TRUE(dialogs.FindDialogAndChecked()) << "without a find dialog expressions join with AND";
    dialogs.SetFindDialogFilter(true);
    dialogs.FillFindDialog(QStringLiteral("TEXT == \"a\""), true);
    dialogs.FindDialogInitialData();
    dialogs.ShowFindDialog();
    EXPECT_FALSE(dialogs.HasFindDialog());
    EXPECT_EQ(0, dialogs.RunFieldsDialog(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, dialogs.RunAuxTreeDialog(nullptr, nullptr, nullptr));
    EXPECT_EQ(Qt::NoModifier, dialogs.KeyboardModifiers());

    QWidget owner;
    std::unique_ptr<UserProgress> progress =
        dialogs.OpenProgress(&owner, QStringLiteral("Export"), QStringLiteral("Stop"), 0, 10);
    EXPECT_FALSE(progress->SetValue(4));
    EXPECT_FALSE(progress->WasCanceled());
}

TEST(TabDialogs, ScriptedMenusProgressAndFindDialog)
{
    ScriptedShell shell;
    QMenu menu;
    QAction* first = menu.addAction(QStringLiteral("First"));
    menu.addSeparator();
    QAction* second = menu.addAction(QStringLiteral("Second"));
    second->setObjectName(QStringLiteral("second"));
    shell.MenuChoices = QStringList{QStringLiteral("second"), QStringLiteral("First")};
    EXPECT_EQ(second, UserDialogs::Current().ExecMenu(&menu, QPoint()));
    EXPECT_EQ(first, UserDialogs::Current().ExecMenu(&menu, QPoint()));
    EXPECT_EQ(nullptr, UserDialogs::Current().ExecMenu(&menu, QPoint())) << "none queued: none chosen";
    EXPECT_EQ(3, shell.Menus.size());

    shell.ProgressCancelAt = 3;
    {
        std::unique_ptr<UserProgress> progress = UserDialogs::Current().OpenProgress(
            nullptr, QStringLiteral("Pages"), QStringLiteral("Cancel"), 0, 9);
        EXPECT_FALSE(progress->SetValue(1));
        EXPECT_FALSE(progress->WasCanceled());
        EXPECT_TRUE(progress->SetValue(3));
        EXPECT_TRUE(progress->WasCanceled());
        EXPECT_TRUE(shell.Progresses.last().Open);
    }
    ASSERT_EQ(1, shell.Progresses.size());
    EXPECT_FALSE(shell.Progresses[0].Open);
    EXPECT_EQ(QStringLiteral("Pages"), shell.Progresses[0].Label);
    EXPECT_EQ((QList<int>{1, 3}), shell.Progresses[0].Values);

    shell.Modifiers = Qt::ShiftModifier;
    EXPECT_EQ(Qt::ShiftModifier, UserDialogs::Current().KeyboardModifiers());
    EXPECT_FALSE(UserDialogs::Current().HasFindDialog());
    UserDialogs::Current().FillFindDialog(QStringLiteral("a"), true);
    UserDialogs::Current().ShowFindDialog();
    EXPECT_TRUE(UserDialogs::Current().HasFindDialog());
    EXPECT_EQ((QStringList{QStringLiteral("fill:a|1"), QStringLiteral("show")}), shell.FindDialogCalls);
}
