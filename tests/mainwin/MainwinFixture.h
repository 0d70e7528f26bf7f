#pragma once
// What the main window's tests share: a host window for the docking base,
// the message panels on it with scripted dialogs, a recorder of trace lines,
// and event flushing.

#include "MessagePanels.h"
#include "ScriptedShell.h"
#include "SystemLogPlainText.h"
#include "TearOffMain.h"
#include "TearOffTabDock.h"
#include "conprint.h"
#include "flush_events.h"
#include "tq.h"

#include <QApplication>
#include <QMutex>
#include <QPlainTextEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class HostWindow : public TearOffMain
{
public:
    HostWindow() : TearOffMain(qobject_cast<QApplication*>(QCoreApplication::instance())) {}
    void CloseMain() override {}
    void AfterCloseAll() override { MessagePanels::ClearMembers(); }
    void ChangeActive() override {}
};

// Console lines of the trace client while it lives: the shell's classes
// write to the console channel, and the lines are recorded instead of
// printed.
class TraceRecorder : public Halvo::ConpSink
{
public:
    TraceRecorder()
    {
        for (Halvo::TQCLASS* c : Classes())
            c->Mask = 1;
        Previous = Halvo::conpSetSink(this);
    }
    ~TraceRecorder() override
    {
        for (Halvo::TQCLASS* c : Classes())
            c->Mask = 0;
        Halvo::conpSetSink(Previous);
    }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    void Output(const char* text) override
    {
        QMutexLocker locker(&Lock);
        Lines << QString::fromUtf8(text);
    }
    void OutCritical(const char*) override {}

    // The lines holding `part`.
    QStringList With(const QString& part)
    {
        QMutexLocker locker(&Lock);
        return Lines.filter(part);
    }

    QStringList Lines;

private:
    static QList<Halvo::TQCLASS*> Classes() { return {&tqTear, &tqGui, &tqSysLog}; }
    Halvo::ConpSink* Previous = nullptr;
    QMutex Lock;
};

// A main window with its message panels, both panels placed in its bottom
// area as the layout walk of a first start places them.
class PanelsScene
{
public:
    explicit PanelsScene(QAction* openTraceCommand = nullptr)
    {
        Window = std::make_unique<HostWindow>();
        Window->setGeometry(10, 10, 900, 600);
        Panels = new MessagePanels(Window.get(), openTraceCommand);
        Window->AddTearOffDock(Qt::BottomDockWidgetArea, MessagePanels::DockSystem, 1);
        Window->TabifyTearOffDock(MessagePanels::DockSystem, MessagePanels::DockDebug);
        Window->show();
        Panels->StartConsole();
        flushEvents();
    }
    ~PanelsScene()
    {
        delete Panels;
        flushEvents();
        Window.reset();
        flushEvents();
    }
    PanelsScene(const PanelsScene&) = delete;
    PanelsScene& operator=(const PanelsScene&) = delete;

    static SystemLogPlainText* Log() { return MessagePanels::TxeditSystem; }
    static QPlainTextEdit* Debug() { return MessagePanels::TxeditDebug; }

    ScriptedShell Shell;
    std::unique_ptr<HostWindow> Window;
    MessagePanels* Panels = nullptr;
};
