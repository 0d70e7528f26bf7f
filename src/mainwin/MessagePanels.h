#pragma once
// The main window's two text panels, System Log and Debug, and everything
// that reaches them: the window's side of the message services (System Log
// entries, status-bar texts, boxes), the console lines of the trace client
// (the Debug panel, and a "Vantrel Error" box for error lines) and the
// panels' context menus.
//
// The main window uses it with four calls:
//   - constructor, where the panels are made (after the menus, toolbars and
//     status bar exist):
//         Panels = new MessagePanels(this, action of OpenInTableViewCommand);
//     it sets the five members below (both docks have Kind 1, not yet
//     placed: the layout walk places them) and installs itself as the
//     program's ShellMessages;
//   - once the window is built (end of the constructor):
//         Panels->StartConsole();   // trace lines now reach the Debug panel
//   - AfterCloseAll:
//         MessagePanels::ClearMembers();  // late messages go to the trace only
//   - first thing in the destructor:
//         delete Panels;   // console sink and ShellMessages removed, members cleared
// The docks themselves belong to the docking base, which deletes them.

#include "ShellMessages.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class SystemLogPlainText;
class TearOffMain;
class TearOffTabDock;

using cchar = const char;

class MessagePanels : public QObject, public ShellMessages
{
    Q_OBJECT

public:
    MessagePanels(TearOffMain* window, QAction* openTraceCommand);
    ~MessagePanels() override;
    MessagePanels(const MessagePanels&) = delete;
    MessagePanels& operator=(const MessagePanels&) = delete;

    // Null until the panels are made, and again after ClearMembers.
    static TearOffTabDock* DockSystem;
    static SystemLogPlainText* TxeditSystem;
    static TearOffTabDock* DockDebug;
    static QPlainTextEdit* TxeditDebug;
    static QStatusBar* StatusBar;

    void StartConsole();
    static void ClearMembers();

    // ShellMessages, shown in the panels and the status bar.
    void PrintToSystemLog(const QString& text) override;
    void PrintToSystemLogNoTimestamp(const QString& text) override;
    void PrintToStatusBar(const QString& text, bool beep) override;
    int Information(const QString& text, bool warning) override;

    // The context menus as they pop up (owned by the caller).
    QMenu* MakeSystemLogMenu();
    QMenu* MakeDebugMenu();

    // The box text of critical console lines: shows a box, or adds the text
    // to the box already open.
    void ShowCritical(const QString& text);

    // Whether the Debug panel exists and is switched on (GUI thread).
    static bool DebugPanelTakesLines();
    // Asks for a delivery of the queued console lines from the event loop,
    // behind the paints already asked for (any thread).
    void PostDelivery();

signals:
    void SignalAddStringToDebugPanel(cchar* text);
    void SignalInformation(cchar* text);

public slots:
    void AddStringToDebugPanel(cchar* text);
    void OnSignalInformation(cchar* text);
    void SystemLogCustomMenuRequested(const QPoint& pos);
    void DebugWidgetCustomMenuRequested(const QPoint& pos);
    void CopySystemLog();
    void CopyDebug();
    void ClearSystemLog();
    void ClearDebug();
    // Appends queued console lines to the Debug panel: a slice of them, and
    // asks for another delivery for the rest, so the window still repaints
    // while a thread floods the trace.
    void DeliverQueuedLines();

protected:
    bool event(QEvent* event) override;

private:
    void MakeSystemLog();
    void MakeDebug();
    void AddDebugText(const QString& text);
    void DeliverAllQueuedLines();
    void Popup(QMenu* menu, QWidget* from, const QPoint& pos);

    TearOffMain* Window;
    QPointer<QAction> OpenTraceCommand;
    // The icon beside every timed entry, loaded once.
    QIcon EntryIcon;

    bool CriticalOpen = false;
    QString CriticalText;
    int CriticalCount = 0;
    // Lines taken from the console queue, delivered from Backlog[BacklogNext] on.
    QStringList Backlog;
    int BacklogNext = 0;
};
