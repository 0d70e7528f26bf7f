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
    // Entries up to Libs[4] are read below, so a shorter list has to stop the test here.
    ASSERT_GE(libs->Count, 5);
    EXPECT_EQ(libs->Libs[2].Library, &ScriptTqTable::ScriptObj);
    EXPECT_EQ(ScriptTqTable::LibIndex, 2);
    EXPECT_EQ(libs->Libs[3].Library, &ScriptTqView::ScriptObj);
    // The view library keeps its own copy of the table library's index, so both must change
    // together if the order of registration does.
    EXPECT_EQ(ScriptTqView::ScriptTqTable_Lib_Idx, 2);
    EXPECT_EQ(libs->Libs[4].Library, &ScriptBaseGui::ScriptObj);
    // Goes in as the library asked for, -1 for none, and comes out as the index of the library
    // that has the name. It is therefore set back before the next lookup.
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

TEST(ScriptLibsStartUp, NamedConstantsOfTheDataAndDialogLibraries)
{
    EXPECT_EQ(
        runScript("test.print(STIME); test.print(TEXT); test.print(NUM2); test.print(COLOR_GRAY);"
                  "test.print(COLOR_BROWN); test.print(CONVERSION_DATE_TIME); test.print(SEARCHMODE_SIMPLE);"
                  "test.print(DLG_INPUT_STRING); test.print(BUTTON_YES_NO);")
            .Text(),
        "0|18|24|12962493|14521425|8|2|2|1|# completed");
    // rfind with position 0 can match only at the start, so 0 means the output begins with this
    // text, whatever follows it.
    EXPECT_EQ(
        runScript("COLOR_RED = 1;").End.rfind("# error: Error: You can not assign value to constant", 0), 0u);
}
