#pragma once
// A host for the cursor, mark, bookmark and information tests: it records
// every routed operation and applies selections and bookmarks to the shared
// table as the graph tab's fallback does once the source tab is gone.

#include "ComActionId.h"
#include "GraphTestUtil.h"
#include "ScriptedShell.h"

#include <QAction>
#include <QTreeWidget>

#include <map>
#include <memory>

class OpsHost : public FakeHost
{
public:
    TqTable* Table = nullptr;
    // "sel 3-7 on", "bkm 4 off" ... in order
    QStringList Calls;
    QList<int> LoggedRows;
    int SourceRow = -1;
    int GoToRow = -1;
    QTreeWidget* Tree = nullptr;
    QColor BackColour = Qt::darkBlue;
    bool BackColourOn = true;
    mutable std::map<int, std::unique_ptr<QAction>> Actions;

    void AddOrRemoveRowSelection(int from, int to, bool on) override
    {
        Calls << QStringLiteral("sel %1-%2 %3").arg(from).arg(to).arg(on ? "on" : "off");
        Table->SelRangeSet(std::min(from, to), std::max(from, to), on, 0xff0000);
    }
    void SetTableBookmark(int row, bool on) override
    {
        Calls << QStringLiteral("bkm %1 %2").arg(row).arg(on ? "on" : "off");
        if (((*Table)[row].Bkmark != nullptr) != on) Table->BookmarkSet(row, on);
    }
    void CurrentRowInfoToLog(int row) override { LoggedRows << row; }
    void SetSourceCurrentRow(int row) override { SourceRow = row; }
    void ShowGoToRow(int row) override { GoToRow = row; }
    QAction* GraphAction(int command) const override
    {
        std::unique_ptr<QAction>& a = Actions[command];
        if (!a)
        {
            a = std::make_unique<QAction>(QStringLiteral("command %1").arg(command));
            a->setObjectName(QStringLiteral("a%1").arg(command));
            a->setCheckable(command == BookmarkCommand || command == GridCommand ||
                            command == ShowPresentationErrorsCommand);
        }
        return a.get();
    }
    QTreeWidget* SourceAuxTree() const override { return Tree; }
    QColor GraphBackColor() const override { return BackColour; }
    bool GraphBackColorOn() const override { return BackColourOn; }
    void SetGraphBackColor(const QColor& c) override { BackColour = c; }
};

// A built and painted view over a table with the recording host and the
// scripted boxes.
struct OpsFixture
{
    TablePtr Table;
    OpsHost Host;
    RecordedMessages Messages;
    ScriptedShell Shell;
    std::unique_ptr<QSimpleGraph> View;

    explicit OpsFixture(TablePtr table, int width = 800, int height = 400);
    QSimpleGraph& V() { return *View; }
    void Paint();
    // The pixel column of a time in the current window.
    int X(int64_t t) const { return View->Scale.X(t); }
    // The table's selection ranges as "first+count" texts.
    QStringList Ranges() const;
    QList<int> Bookmarks() const;
};
