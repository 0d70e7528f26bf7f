// The import-format editor's list work. Taking formats from another file: a
// file of 1,000 main formats with two sub-templates each against a present
// list of the same size (half Equal, a quarter Overlap, a quarter New);
// classification plus import take at most the time of reading that file
// (ratio goal 1). The editor's commands: 1,000 random commands on a list of
// 3,000 formats take at most 12 times those on 300 (ratio goal 12).
#include "BenchGoals.h"
#include "ImportMerge.h"
#include "ImportRules.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "tq.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace
{

using Clock = std::chrono::steady_clock;

// The trace classes the commands report to, writing to no channel.
void quietTrace()
{
    static bool done = false;
    if (done) return;
    done = true;
    quietTrace();
    tqGui.Construct(0);
    tqSysLog.Construct(0);
}

double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

ImportFormatData format(const std::string& name, int visual, const std::string& expression)
{
    ImportFormatData f;
    f.Name = name;
    f.Extension = "log,txt";
    f.Visual = visual;
    f.Fields = {{"TIME", 0, "(\\d+:\\d+:\\d+)\\s"}, {"LEVEL", 1, "(\\w+)\\s"}, {"TEXT", 2, expression}};
    return f;
}

// Main formats named prefix + number from first, each with two
// sub-templates, numbered from 1 after what list holds.
void appendFamilies(std::vector<ImportFormatData>& list, const std::string& prefix, int first, int count,
                    const std::string& expression)
{
    int visual = 1 + static_cast<int>(std::count_if(list.begin(), list.end(),
                                                    [](const ImportFormatData& f) { return !f.IsSub(); }));
    for (int n = first; n < first + count; ++n)
    {
        const std::string name = prefix + std::to_string(n);
        list.push_back(format(name, visual++, expression));
        list.push_back(format(name + " #1", 0, expression));
        list.push_back(format(name + " #2", 0, expression));
    }
}

void BM_LoadFormatsFromAnotherFile(benchmark::State& state)
{
    quietTrace();
    std::vector<ImportFormatData> foreign;
    appendFamilies(foreign, "F", 0, 1000, "(.*)");
    std::vector<ImportFormatData> present = ImportPredefinedFormats();
    appendFamilies(present, "F", 0, 500, "(.*)");    // Equal
    appendFamilies(present, "F", 500, 250, "x(.*)"); // Overlap
    appendFamilies(present, "P", 0, 250, "(.*)");    // absent there: foreign 750 ... are New
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/other.ini").toStdString();
    std::vector<ImportFormatData> file = ImportPredefinedFormats();
    file.insert(file.end(), foreign.begin(), foreign.end());
    SaveImportFile(path.c_str(), file);

    double read = 1e9, merge = 1e9;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        std::vector<ImportFormatData> loaded;
        LoadImportFile(path.c_str(), loaded, true, false);
        read = std::min(read, secondsSince(start));
        if (loaded.size() != foreign.size()) state.SkipWithError("the file did not read back");

        std::vector<ImportFormatData> list = present;
        start = Clock::now();
        QList<ExternImportData> entries;
        ClassifyExternFormats(list, loaded, entries, nullptr);
        MergeExternFormats(list, loaded, entries,
                           std::vector<bool>(static_cast<size_t>(entries.size()), true));
        merge = std::min(merge, secondsSince(start));
        if (list.size() != present.size() + 3 * 250) state.SkipWithError("unexpected import");
    }
    state.counters["read_file_s"] = read;
    state.counters["classify_import_s"] = merge;
    state.counters["ratio_goal_1"] = merge / read;
}

// 1,000 random editor commands on a copy of list; the list keeps its size
// about even (as many formats go as come).
double runCommands(const std::vector<ImportFormatData>& list)
{
    PrefGlobal::ImportModesList = list;
    std::mt19937 random(11);
    int names = 0;
    const Clock::time_point start = Clock::now();
    for (int step = 0; step < 1000; ++step)
    {
        const int size = static_cast<int>(PrefGlobal::ImportModesList.size());
        const int index = static_cast<int>(random() % static_cast<unsigned>(size));
        switch (random() % 8)
        {
            case 0:
                ImportRules::RenameMainImportData(ImportRules::AddNewImportData(),
                                                  QString("New%1").arg(++names), "n");
                break;
            case 1:
                ImportRules::DuplicateImportData(index);
                break;
            case 2:
                ImportRules::AddSubData(index, false);
                break;
            case 3:
                ImportRules::MoveImportData(index, true);
                break;
            case 4:
                ImportRules::MoveImportData(index, false);
                break;
            case 5:
                ImportRules::RenameMainImportData(index, QString("R%1").arg(++names), "r");
                break;
            default:
                ImportRules::RemoveImportData(index);
                break;
        }
    }
    return secondsSince(start);
}

void BM_EditorCommands(benchmark::State& state)
{
    quietTrace();
    std::vector<ImportFormatData> small = ImportPredefinedFormats();
    appendFamilies(small, "S", 0, 100, "(.*)");
    std::vector<ImportFormatData> large = ImportPredefinedFormats();
    appendFamilies(large, "L", 0, 1000, "(.*)");
    double onSmall = 1e9, onLarge = 1e9;
    for (auto _ : state)
    {
        onSmall = std::min(onSmall, runCommands(small));
        onLarge = std::min(onLarge, runCommands(large));
    }
    state.counters["commands_300_s"] = onSmall;
    state.counters["commands_3000_s"] = onLarge;
    state.counters["ratio_goal_12"] = onLarge / onSmall;
}

} // namespace

BENCHMARK(BM_LoadFormatsFromAnotherFile)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorCommands)->Iterations(5)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return benchRunWithGoals(argc, argv);
}
