// Speed of the table data library: a script loop over every row of a
// generated 1,000,000-record table reading TEXT through a data-level
// handler, beside the same loop calling math.floor once per row, measured in
// the same run. Goal: at most 2 x the math.floor loop, and under 5 s. The
// loop under test makes two library calls of two arguments each and reads a
// record from memory per row; the reference makes one call of one argument.

#include "BenchGoals.h"
#include "BenchTables.h"
#include "BenchScripts.h"
#include "CodeParser.h"
#include "ScriptLibsStartUp.h"
#include "ScriptTqTable.h"
#include "ScriptTracer.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

TqTable* benchTable = nullptr;

// "bench.table()": a data-level handler of the benchmark's table.
class BenchLibrary : public ScriptLibRun
{
public:
    int Run(VarTypeValue& result, int, int& library, int, VarArgs*) override
    {
        ScriptTqTable::MakeHandler(result, library, benchTable);
        return 1;
    }
};

BenchLibrary benchLibrary;
LibsFuncsData benchRow[1];

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (Halvo::TQCLASS* cls : {&TqTable::Tq, &tqScript})
        cls->Construct(0);
    ScriptLibrariesStartUp();
    benchRow[0].Name = "bench.table";
    benchRow[0].ResultType = VAR_TYPE_HANDLER;
    CodeParserBase::ActiveLibs->RegisterLibrary(&benchLibrary, benchRow, 1);

    char dir[] = "/tmp/vantrel_bench_scriptdata_XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string path = std::string(dir) + "/rows.tq";
    BenchTablePtr table = benchGenerateNative(path, 1000000);
    unlink(path.c_str());
    rmdir(dir);
    if (!table) return 1;
    benchTable = table.get();

    const std::string head = "var h = bench.table(); var n = tqtable.size(h); var t = 0;\n"
                             "for (var i = 1; i <= n; i++) { ";
    // The best of five runs each, taken in turns, so that a busy moment of
    // the machine does not fall on one of the two alone.
    double floorLoop = 1e9, textLoop = 1e9;
    for (int round = 0; round < 5; ++round)
    {
        floorLoop = std::min(floorLoop, benchScriptSeconds(head + "t = math.floor(1.5); }"));
        textLoop = std::min(
            textLoop, benchScriptSeconds(head + "t = tqrow.get_value(tqtable.get_record(h, i), TEXT); }"));
    }
    printf("%d rows\n", table->Size);
    printf("%-52s %8.3f s   reference\n", "loop calling math.floor once per row", floorLoop);
    printf("%-52s %8.3f s   %5.2f x   goal <= 2 x and < 5 s\n",
           "loop reading TEXT through a data-level handler", textLoop, textLoop / floorLoop);
    benchAtMost("TEXT through a data-level handler beside math.floor", textLoop / floorLoop, 2, " x");
    benchAtMost("TEXT through a data-level handler", textLoop, 5, " s");
    return benchGoalsExit();
}
