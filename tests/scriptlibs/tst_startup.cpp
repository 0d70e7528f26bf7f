// The program registers the table, view and dialog libraries after math and
// CSV, at the indices the view library relies on.
#include "CodeParserBase.h"
#include "ScriptBaseGui.h"
#include "ScriptLibsFixture.h"
#include "ScriptTqTable.h"
#include "ScriptTqView.h"

#include <gtest/gtest.h>

TEST(ScriptLibsStartUp, RegistersDataViewAndDialogLibrariesAtTwoThreeFour)
{
    installTestLibraries();
    const ScriptBase* libs = CodeParserBase::ActiveLibs;
    ASSERT_GE(libs->Count, 5);
    EXPECT_EQ(libs->Libs[2].Library, &ScriptTqTable::ScriptObj);
    EXPECT_EQ(ScriptTqTable::LibIndex, 2);
    EXPECT_EQ(libs->Libs[3].Library, &ScriptTqView::ScriptObj);
    EXPECT_EQ(ScriptTqView::ScriptTqTable_Lib_Idx, 2);
    EXPECT_EQ(libs->Libs[4].Library, &ScriptBaseGui::ScriptObj);
    int library = -1;
    EXPECT_EQ(libs->FindLibFunc("tqrow.get_value", library), 29);
    EXPECT_EQ(library, 2);
    // Without a handler the first library that has a name wins.
    library = -1;
    EXPECT_EQ(libs->FindLibFunc("tqtable.size", library), 1);
    EXPECT_EQ(library, 2);
    library = 3;
    EXPECT_GE(libs->FindLibFunc("tqtable.size", library), 0);
    library = -1;
    EXPECT_EQ(libs->FindLibFunc("gui.message", library), 1);
    EXPECT_EQ(library, 4);
}
