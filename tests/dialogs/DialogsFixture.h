#pragma once
// What the tests of the columns, outline-levels and preferences dialogs
// share: the scripted shell, a settings directory of their own and every
// setting back at its default afterwards, and a docking main window with the
// two panels and document tabs that count their repaints.

#include "PrefData.h"
#include "ScriptedShell.h"
#include "ShellWindow.h"
#include "TabBase.h"
#include "DockHost.h"
#include "TearOffTabDock.h"
#include "TqTable.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class CountingTab : public TabBase
{
public:
    explicit CountingTab(const char* title, QWidget* parent = nullptr)
        : TabBase(new TqTable("/data/run.tq", title, prefTqTable), nullptr, parent)
    {
    }
    int Updates = 0;
    void UpdateBase() override { ++Updates; }
};

// The main window's part of the shell interface, recorded.
class RecordingShell : public ShellWindow
{
public:
    RecordingShell() { ShellWindow::Install(this); }
    ~RecordingShell() override { ShellWindow::Install(nullptr); }
    TearOffTabDock* Panels[2] = {};
    QWidget* Texts[2] = {};
    QWidget* FindBox = nullptr;
    QSize IconSize;
    int EditorsDestroyed = 0;
    TearOffTabDock* PanelDock(bool debug) override { return Panels[debug]; }
    QWidget* PanelTextBox(bool debug) override { return Texts[debug]; }
    void SetMainIconSize(QSize size) override { IconSize = size; }
    QWidget* FindExpressionBox() override { return FindBox; }
    void DestroyImportEditor() override { ++EditorsDestroyed; }
};

// Loads the settings from a directory of the test's own (the program
// directory, so IniFileLocation is 1) and puts every default back after.
class SettingsTest : public ::testing::Test
{
protected:
    ScriptedShell Shell;
    QTemporaryDir Settings;

    void SetUp() override
    {
        ASSERT_TRUE(Settings.isValid());
        PrefGlobal::SetProgramDirectory(Settings.path());
        PrefGlobal::Load();
        Shell.SystemLog.clear();
    }
    void TearDown() override { PrefGlobal::Reset(); }

    QString IniPath() const { return Settings.filePath("Vantrel.ini"); }
};
