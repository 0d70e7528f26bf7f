/*
 * Builds the System Log and Debug panels as tab docks around plain text boxes and publishes them,
 * with the window's status bar, through static pointers. Those pointers are null before
 * construction and after ClearMembers, so users must allow for null.
 */
#include "MessagePanels.h"

#include "TearOffMain.h"
#include "TearOffTabDock.h"

#include <QPlainTextEdit>
#include <QStatusBar>

TearOffTabDock* MessagePanels::DockSystem = nullptr;
QPlainTextEdit* MessagePanels::TxeditSystem = nullptr;
TearOffTabDock* MessagePanels::DockDebug = nullptr;
QPlainTextEdit* MessagePanels::TxeditDebug = nullptr;
QStatusBar* MessagePanels::StatusBar = nullptr;

MessagePanels::MessagePanels(TearOffMain* window, QAction*) : QObject(window)
{
    StatusBar = window->statusBar();
    DockSystem = new TearOffTabDock(window);
    DockSystem->setWindowTitle("System Log");
    DockSystem->Kind = 1;
    TxeditSystem = new QPlainTextEdit;
    DockSystem->setCentralWidget(TxeditSystem);
    DockDebug = new TearOffTabDock(window);
    DockDebug->setWindowTitle("Debug");
    DockDebug->Kind = 1;
    TxeditDebug = new QPlainTextEdit;
    DockDebug->setCentralWidget(TxeditDebug);
}

MessagePanels::~MessagePanels() = default;

// Only forgets the pointers and deletes no widget. The destructor doesn't call it, so it must be
// called separately.
void MessagePanels::ClearMembers()
{
    DockSystem = nullptr;
    TxeditSystem = nullptr;
    DockDebug = nullptr;
    TxeditDebug = nullptr;
    StatusBar = nullptr;
}
