/*
 * Holds the message panels' widgets in static members, shared by the whole program, so a second
 * instance would overwrite the pointers of the first.
 */
#pragma once
// INTERIM: replaced by the panels of the messages branch.
#include <QObject>

class QAction;
class QPlainTextEdit;
class QStatusBar;
class TearOffMain;
class TearOffTabDock;

class MessagePanels : public QObject
{
    Q_OBJECT
public:
    MessagePanels(TearOffMain* window, QAction* openInTable);
    ~MessagePanels() override;
    // Does nothing here; callers may call it at any time.
    void StartConsole() {}
    static void ClearMembers();
    static TearOffTabDock* DockSystem;
    static QPlainTextEdit* TxeditSystem;
    static TearOffTabDock* DockDebug;
    static QPlainTextEdit* TxeditDebug;
    static QStatusBar* StatusBar;
};
