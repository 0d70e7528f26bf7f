// A field read of a record fetched in the same expression,
// tqrow.get_value(tqtable.get_record(k, i), FIELD), through the handlers of
// both table libraries: the data library reads such a field without making
// the record value, the view library's records go through their value.
// Each case runs beside the same loop with the record kept in a variable.
#include "ViewFixture.h"

#include <algorithm>
#include <string>

using namespace viewtest;

namespace
{

class FieldReadTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_NE(nullptr, Open(Generate("doc.tq", 20)));
        Shell.SystemLog.clear();
    }
};

struct ReadCase
{
    const char* Name;
    // Run first in every pass of the loop over rows 1 to Last.
    const char* Before;
    int Last;
    const char* End;
};

// k starts as the view handler h; l is a data-level handler of the same
// table.
std::string readLoop(const ReadCase& c, const std::string& read)
{
    return "var h = tqtable.get_cur_table(); var l = tqtable.get_cur_table_ll(); var k = h;\n"
           "for (var i = 1; i <= " +
           std::to_string(c.Last) + "; i++) {\n" + c.Before + "\n" + read + " }";
}

} // namespace

TEST_F(FieldReadTest, ARecordOfEitherLibraryReadsAsThroughItsValue)
{
    const ReadCase cases[] = {
        {"a view handler", "", 20, "# completed"},
        {"the data and view handlers in turn", "if (i % 3 == 0) { k = h; } else { k = l; }", 20,
         "# completed"},
        {"a data handler, then a view handler", "if (i > 10) { k = h; } else { k = l; }", 20, "# completed"},
        {"a view handler past the end", "", 21, "# error: Row number 21 out of range 1..20"},
        {"a handler that stops being one", "if (i == 4) { k = 7; }", 20,
         "# error: Error: Argument 0 has incorrect type INTEGER TYPE in function"},
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string joined =
            Run(readLoop(c, "print(tqrow.get_value(tqtable.get_record(k, i), TEXT)); print(i);"));
        const std::string apart =
            Run(readLoop(c, "var r = tqtable.get_record(k, i); print(tqrow.get_value(r, TEXT)); print(i);"));
        EXPECT_EQ(apart, joined);
        const std::string end = joined.substr(joined.rfind("|#") + 1);
        EXPECT_EQ(c.End, end.substr(0, std::string(c.End).size())) << end;
        EXPECT_GE(std::count(joined.begin(), joined.end(), '|'), 6) << joined;
    }
}
