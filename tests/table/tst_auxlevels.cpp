// The tab's "Select Levels" command: the outline-levels dialog of the
// replaceable interface over the table's pair, the tree rebuilt only on 1.
#include "PrefData.h"
#include "ScriptedShell.h"
#include "TabBase.h"
#include "TqTable.h"

#include <gtest/gtest.h>

TEST(TabBaseLevels, RebuildsTheTreeOnlyWhenTheDialogChangedThePair)
{
    ScriptedShell shell;
    TabBase tab(new TqTable("/data/run.tq", "levels", prefTqTable), nullptr, nullptr);
    tab.RecordTable()->Prefs.AuxTree = {FIELD_TNAME, -1};
    tab.RecordTable()->AuxTreeRebuild();
    shell.AuxTreeAnswers <<
        [](PrefTqTableAuxTree* pair)
    {
        EXPECT_EQ(FIELD_TNAME, pair->TreeLevel1Field);
        return 0;
    }
                         << [](PrefTqTableAuxTree* pair)
    {
        *pair = {FIELD_PID, FIELD_TID};
        return 1;
    };
    tab.PrefChooseAuxTreeLevels();
    EXPECT_EQ(FIELD_TNAME, tab.RecordTable()->AuxTree.Field1);
    tab.PrefChooseAuxTreeLevels();
    EXPECT_EQ((QStringList{"T:levels", "T:levels"}), shell.Boxes);
    EXPECT_EQ(FIELD_PID, tab.RecordTable()->AuxTree.Field1);
    EXPECT_EQ(FIELD_TID, tab.RecordTable()->AuxTree.Field2);
}
