// The program registers the table, view and dialog libraries after math and
// CSV, at the indices the view library relies on.
#include "CodeParserBase.h"
#include "ScriptBaseGui.h"
#include "ScriptLibsFixture.h"
#include "ScriptTqTable.h"

#include <gtest/gtest.h>

TEST(ScriptLibsStartUp, RegistersDataViewAndDialogLibrariesAtTwoThreeFour)
{
    installTestLibraries();
    const ScriptBase* libs = CodeParserBase::ActiveLibs;
    ASSERT_GE(libs->Count, 5);
    EXPECT_EQ(libs->Libs[2].Library, &ScriptTqTable::ScriptObj);
    EXPECT_EQ(ScriptTqTable::LibIndex, 2);
    EXPECT_EQ(libs->Libs[4].Library, &ScriptBaseGui::ScriptObj);
    int library = -1;
    EXPECT_EQ(libs->FindLibFunc("tqrow.get_value", library), 29);
    EXPECT_EQ(library, 2);
    library = -1;
    EXPECT_EQ(libs->FindLibFunc("gui.message", library), 1);
    EXPECT_EQ(library, 4);
}
