#pragma once
// The view library's harness: a host window with the System Log and Debug
// panels first, a shell that opens files through the document loader and
// places tabs as the program does, the scripted user interface, a settings
// directory of its own, and scripts run in-process.

#include "DockHost.h"
#include "DocLoader.h"
#include "DocumentType.h"
#include "GraphLink.h"
#include "PrefData.h"
#include "ScriptTableOpener.h"
#include "ScriptedShell.h"
#include "ShellWindow.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TearOffTabDock.h"
#include "TqGenerator.h"
#include "TqTable.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>
#include <string>

namespace viewtest
{

// Opens files as the main window does, through the document loader.
class LoaderShell : public ShellWindow, public ScriptTableOpener
{
public:
    TearOffMain* Host = nullptr;
    // Every open as "<path>|<recent flag as the open found it>".
    QStringList Opens;

    // Only a table tab counts as the current document.
    TearOffTabDock* CurrentDocumentDock() override;
    TabTable* CreateNewTabTableFromFile(const QString& path, QMainWindow* parent, int maxRows,
                                        int need) override;
    void SetNewDockPosition(TearOffTabDock* dock) override;
};

// The graph tab as the graph library makes it, over the table tab's table.
class FakeGraphTab : public TabBase
{
public:
    FakeGraphTab(TabTable* source, QWidget* parent) : TabBase(source, parent) {}
};

class ViewFixture : public ::testing::Test
{
protected:
    ScriptedShell Shell;
    vtltest::TempDir Dir;
    std::unique_ptr<DockHost> Host;
    LoaderShell Window;

    void SetUp() override;
    void TearDown() override;

    // A generated raw trace file of `records` records.
    QString Generate(const char* name, int records, const char* scenario = "mixed");
    // Opens path as the user would and makes its tab current.
    TabTable* Open(const QString& path);
    void MakeCurrent(TearOffTabDock* dock);

    // Runs the script: the System Log lines it wrote, joined by "|", then
    // "# completed" or "# error: <text>".
    std::string Run(const std::string& script);
    // The last status-bar text.
    QString LastStatus() const { return Shell.StatusBar.isEmpty() ? QString() : Shell.StatusBar.last(); }
};

} // namespace viewtest
