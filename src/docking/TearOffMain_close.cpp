// Closing: all tabs of a window with the confirmation of changed documents,
// and the close of the main window at program end.
#include "TearOffMain.h"

#include "TearOffTabBar.h"
#include "TearOffTabDock.h"
#include "UserDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>

namespace
{

// The system panels keep the first two places of the tab dock list.
constexpr int FirstDocument = 2;

QList<QPointer<TearOffTabBar>> tabBarsUnder(QMainWindow* window)
{
    QList<QPointer<TearOffTabBar>> bars;
    for (TearOffTabBar* bar : window->findChildren<TearOffTabBar*>())
        bars.append(bar);
    return bars;
}

bool needsAttention(TearOffTabDock* dock)
{
    return dock->IsDocumentChanged() || !dock->ComparePrefs();
}

} // namespace

bool TearOffMain::AskAboutDock(TearOffTabDock* dock, bool offerToAll, int& remembered, bool& toAll)
{
    // (the tab has agreed to go: CloseWidgets asked it first)
    if (!toAll)
    {
        if (!dock->IsDocumentChanged())
        {
            // Only the view preferences differ: they are kept without a question.
            remembered = QMessageBox::Yes;
            return dock->SaveData();
        }
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        if (offerToAll) buttons |= QMessageBox::YesToAll | QMessageBox::NoToAll;
        remembered = UserDialogs::Current().Question(
            this, "Close confirmation",
            QString("Table \"%1\" was changed.\nDo you want to save it?").arg(dock->windowTitle()), buttons,
            QMessageBox::NoButton);
    }
    // A document the user wanted saved and that was not saved stays open,
    // and the close stops there, as after Cancel.
    switch (remembered)
    {
        case QMessageBox::Yes:
            if (!dock->SaveData()) return false;
            break;
        case QMessageBox::No:
            dock->NotSaveData();
            break;
        case QMessageBox::YesToAll:
            remembered = QMessageBox::Yes;
            toAll = true;
            if (!dock->SaveData()) return false;
            break;
        case QMessageBox::NoToAll:
            dock->NotSaveData();
            remembered = QMessageBox::No;
            toAll = true;
            break;
        case QMessageBox::Cancel:
            return false;
        default:
            break;
    }
    return true;
}

bool TearOffMain::CloseWidgets(QMainWindow* window, bool askOnly, bool keepPanels)
{
    TearOffTraceScope scope("TearOffMain::CloseWidgets");
    if (!window) return true;
    const QList<QPointer<TearOffTabBar>> bars = tabBarsUnder(window);

    int changed = 0;
    for (int i = FirstDocument; i < TabDockList.size(); ++i)
    {
        if (TabDockList.at(i)->IsDocumentChanged()) ++changed;
    }
    const bool offerToAll = changed > 1;
    int remembered = QMessageBox::No;
    bool toAll = false;

    for (const QPointer<TearOffTabBar>& bar : bars)
    {
        if (!bar) continue;
        const int steps = bar->count();
        int position = 0;
        for (int step = 0; step < steps && bar; ++step)
        {
            TearOffTabDock* dock = bar->TabWidget->DockAt(position);
            if (!dock || TabDockList.indexOf(dock) < FirstDocument)
            {
                ++position;
                continue;
            }
            // A tab that refuses to go (one being saved) stops the close and
            // the ask-only pass alike, asked about or not: after either the
            // program may end.
            if (!dock->CheckBeforCloseAsk()) return false;
            if (needsAttention(dock) && !AskAboutDock(dock, offerToAll, remembered, toAll)) return false;
            if (askOnly)
                ++position;
            else
                bar->DoTabClose(position, false);
        }
    }
    if (!askOnly && !keepPanels)
    {
        CloseRemainingTabs(window);
        if (window == this) CloseHiddenPanels();
    }
    QCoreApplication::processEvents();
    return true;
}

void TearOffMain::CloseRemainingTabs(QMainWindow* window)
{
    const bool programEnd = window == this;
    for (const QPointer<TearOffTabBar>& bar : tabBarsUnder(window))
    {
        const int tabs = bar ? bar->count() : 0;
        int position = 0;
        for (int i = 0; i < tabs && bar && position < bar->count(); ++i)
        {
            TearOffTabDock* dock = bar->TabWidget->DockAt(position);
            // A panel outlives the secondary windows; only the end of the
            // program closes it.
            if (!programEnd && dock && dock->IsSystemPanel() && TabDockList.contains(dock))
                GiveBackPanel(dock);
            else
                bar->DoTabClose(position, false);
        }
    }
}

void TearOffMain::GiveBackPanel(TearOffTabDock* panel)
{
    TearOffTabWidget* tabWidget = panel->TabWidget;
    panel->ShowOrHide(false, false);
    // Its place goes with the window: shown again, it is placed in the main window.
    panel->TabWidget = nullptr;
    panel->HiddenWindow = nullptr;
    DropIfEmpty(tabWidget);
    if (CurrentDock == panel) ActivateLastDocument(panel);
}

void TearOffMain::CloseHiddenPanels()
{
    for (TearOffTabDock* dock : QList<TearOffTabDock*>(TabDockList))
    {
        if (dock->IsPlaced()) continue;
        dock->CallBeforeClose();
        TabDockList.removeOne(dock);
        if (CurrentDock == dock) CurrentDock = nullptr;
        dock->deleteLater();
    }
}

void TearOffMain::closeEvent(QCloseEvent* event)
{
    CloseMain();
    if (CloseWidgets(this, false, false))
    {
        event->accept();
        AfterCloseAll();
    }
    else
    {
        event->ignore();
    }
}
