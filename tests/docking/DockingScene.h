#pragma once
// A docking scene for the tests: a host main window that implements the four
// hooks, tab docks that record what the framework calls on them, scripted
// answers for every question, and mouse helpers that hold the left button.

#include "ScreenCoverWidget.h"
#include "ScriptedShell.h"
#include "TearOffMain.h"
#include "TearOffSecondary.h"
#include "TearOffTabBar.h"
#include "TearOffTabDock.h"
#include "flush_events.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

class HostWindow : public TearOffMain
{
public:
    explicit HostWindow(QStringList& log)
        : TearOffMain(qobject_cast<QApplication*>(QCoreApplication::instance())), Log(log)
    {
    }

    int SecondaryWindowsCreated = 0;
    int ChangeActiveCalls = 0;

    TearOffSecondary* CreateSecondaryWindow() override
    {
        ++SecondaryWindowsCreated;
        return TearOffMain::CreateSecondaryWindow();
    }
    void CloseMain() override { Log << "CloseMain"; }
    void AfterCloseAll() override { Log << "AfterCloseAll"; }
    void ChangeActive() override { ++ChangeActiveCalls; }

private:
    QStringList& Log;
};

class TestDock : public TearOffTabDock
{
public:
    explicit TestDock(QStringList& log) : Log(log) {}

    bool Changed = false;
    bool PrefsEqual = true;
    bool MayClose = true;
    QString Path;
    int Role = 0;

    bool IsDocumentChanged() override { return Changed; }
    bool ComparePrefs() override { return PrefsEqual; }
    bool CheckBeforCloseAsk() override { return MayClose; }
    void CallBeforeClose() override { Log << "close " + objectName(); }
    bool SaveFails = false;
    bool SaveData() override
    {
        Log << "save " + objectName();
        return !SaveFails;
    }
    void NotSaveData() override { Log << "discard " + objectName(); }
    void ChangeActive(bool active) override { Log << QString("active %1 %2").arg(objectName()).arg(active); }
    QString DocumentPath() const override { return Path; }
    int GraphRole() const override { return Role; }

private:
    QStringList& Log;
};

// A main window with the two system panels tabbed together at the bottom
// (tab dock list places 0 and 1), as the shell builds it.
class DockingScene
{
public:
    DockingScene()
    {
        Host = std::make_unique<HostWindow>(Log);
        Host->setGeometry(10, 10, 700, 560);
        Host->show();
        System = new TestDock(Log);
        Debug = new TestDock(Log);
        Debug->Kind = 1;
        Host->AddTearOffDock(Qt::BottomDockWidgetArea, System, 1);
        Host->TabifyTearOffDock(System, Debug);
        flushEvents();
        Log.clear();
    }

    ~DockingScene()
    {
        flushEvents();
        Host.reset();
        flushEvents();
    }

    DockingScene(const DockingScene&) = delete;
    DockingScene& operator=(const DockingScene&) = delete;

    TestDock* NewDoc(Qt::DockWidgetArea area = Qt::LeftDockWidgetArea)
    {
        auto* doc = new TestDock(Log);
        Host->AddTearOffDock(area, doc, 0);
        return doc;
    }

    TestDock* NewDocTabbedWith(TearOffTabDock* target)
    {
        auto* doc = new TestDock(Log);
        Host->TabifyTearOffDock(target, doc);
        return doc;
    }

    // A document moved into a secondary window of its own.
    TestDock* NewDocInSecondary()
    {
        TestDock* doc = NewDoc();
        Host->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, doc, 0);
        flushEvents();
        return doc;
    }

    // The secondary window of a dock, its frame-drag state as just built
    // (whatever showing it caused).
    static TearOffSecondary* WindowReadyToDrag(TearOffTabDock* dock)
    {
        auto* window = qobject_cast<TearOffSecondary*>(dock->GetTearOffWindow(nullptr));
        if (window) window->Drag = WindowDragTracker();
        return window;
    }

    bool PlaceholderShown() const { return !Host->Placeholder->isHidden(); }

    QStringList Log;
    ScriptedShell Dialogs;
    std::unique_ptr<HostWindow> Host;
    TestDock* System = nullptr;
    TestDock* Debug = nullptr;
};

// Mouse events with the left button held, sent straight to the widget; the
// framework reads the global position from the event.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void pressLeft(QWidget* widget, QPoint local, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, modifiers);
}

inline void moveHeld(QWidget* widget, QPoint local)
{
    sendMouse(widget, QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton);
}

inline void moveHeldToGlobal(QWidget* widget, QPoint global)
{
    moveHeld(widget, widget->mapFromGlobal(global));
}

inline void releaseLeft(QWidget* widget, QPoint local)
{
    sendMouse(widget, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
}

inline TearOffTabBar* barOf(TearOffTabDock* dock)
{
    return dock->TabWidget->TabBar;
}

inline QRect globalFrame(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Every tab dock with its dock widget (by its place in the list), its place
// in its tab widget and its window; the secondary windows shown and where;
// the active dock.
inline QStringList layoutOf(const DockingScene& scene)
{
    TearOffMain* main = scene.Host.get();
    QStringList lines;
    for (TearOffTabDock* dock : main->TabDockList)
    {
        QMainWindow* window = dock->GetTearOffWindow(nullptr);
        lines << QString("%1: dock widget %2, tab %3 of %4, in %5")
                     .arg(dock->objectName())
                     .arg(main->DockList.indexOf(dock->DockWidget()))
                     .arg(dock->TabWidget ? dock->TabWidget->indexOf(dock) : -1)
                     .arg(dock->TabWidget ? dock->TabWidget->count() : 0)
                     .arg(window ? window->objectName() : QString("no window"));
    }
    lines << QString("%1 dock widgets").arg(main->DockList.size());
    for (const TearOffSecondary* window : main->findChildren<TearOffSecondary*>())
        if (window->isVisible())
            lines << QString("%1 shown at %2,%3").arg(window->objectName()).arg(window->x()).arg(window->y());
    lines << "active " +
                 (TearOffMain::CurrentDock ? TearOffMain::CurrentDock->objectName() : QString("none"));
    return lines;
}
