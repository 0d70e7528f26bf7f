#pragma once
// What the graph tests share: tables made from rows, a fake host tab, a
// scripted progress, recorded System Log lines, and a view built over a table.

#include "GraphBuild.h"
#include "GraphHost.h"
#include "PrefData.h"
#include "PrefTable.h"
#include "QSimpleGraph.h"
#include "ShellMessages.h"
#include "TqTable.h"
#include "case_printer.h"
#include "table_ptr.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

// One row of a test table.
struct GraphRow
{
    uint64_t Tid;
    int64_t Time;
    int Nest = 0;
    uint32_t Flags = 0;
    uint32_t Error = 0;
};

inline void PrintTo(const GraphRow& r, std::ostream* out)
{
    vtltest::CasePrinter{out}("Tid", r.Tid)("Time", r.Time)("Nest", r.Nest)("Flags", r.Flags)("Error",
                                                                                              r.Error);
}

constexpr uint32_t LEAVE = 4;

// The rows in order; their threads enter the thread list in order of
// arrival, then the extra threads; TIDs in refused are left out of the list,
// as a full list leaves them.
TablePtr makeGraphTable(const std::vector<GraphRow>& rows, const std::vector<uint64_t>& extra = {},
                        const std::vector<uint64_t>& refused = {});

class FakeHost : public GraphHost
{
public:
    QStringList Status;
    std::map<int, bool> Enabled;
    PrefTable Prefs;
    int Home = 0;
    int End = 0;
    int SliderRepaints = 0;
    int CurrentRow = -1;

    void PrintToStatusBar(const QString& text) override { Status.append(text); }
    void SetActionEnabled(int action, bool enabled) override { Enabled[action] = enabled; }
    const PrefTable& TablePrefs() const override { return Prefs; }
    void JumpToHome() override { ++Home; }
    void JumpToEnd() override { ++End; }
    void RepaintSlider() override { ++SliderRepaints; }
    void SetTableCurrentRow(int row) override { CurrentRow = row; }
};

class FakeProgress : public GraphBuildProgress
{
public:
    bool Shown = false;
    bool Closed = false;
    QString Label;
    std::vector<int> Values;
    int Events = 0;
    int CancelAtValue = -1; // a cancel once this value was shown

    void Show(const QString& label, const QString&) override
    {
        Shown = true;
        Label = label;
    }
    void SetValue(int value) override { Values.push_back(value); }
    bool WasCanceled() override
    {
        return CancelAtValue > 0 && !Values.empty() && Values.back() >= CancelAtValue;
    }
    void ProcessEvents() override { ++Events; }
    void Close() override { Closed = true; }
};

class RecordedMessages : public ShellMessages
{
public:
    QStringList Log;
    RecordedMessages() { ShellMessages::Install(this); }
    ~RecordedMessages() override { ShellMessages::Install(nullptr); }
    void PrintToSystemLog(const QString& text) override { Log.append(text); }
    int Information(const QString& text, bool) override
    {
        Log.append(text);
        return 0;
    }
};

// A view of a table, built and shown at a size.
struct GraphFixture
{
    TablePtr Table;
    FakeHost Host;
    RecordedMessages Messages;
    std::unique_ptr<QSimpleGraph> View;

    explicit GraphFixture(TablePtr table, int width = 800, int height = 400);
    // The view as the screen shows it now.
    QImage Picture();
};

// Every element as "TID: x,y,kind,row ..." lines, in list order.
std::vector<std::string> dumpElements(const GraphModel& model);
// The index as "time:{TID/index/row ...}" with entries of one time sorted.
std::string dumpIndex(const GraphModel& model);
// The points the last paint drew, one line each.
std::vector<std::string> dumpDrawn(const QSimpleGraph& view);
