/*
 * Keeps one dock as a tab that can leave its tab widget and come back later. A dock enters the
 * main window's TabDockList when built and drops out of it, with its marks, when destroyed.
 * ShowOrHide passes on to Show or Hide; Hide keeps the TabWidget pointer and records HiddenWindow,
 * and Show reads both to put the dock back into the same tab widget. The two window lookups go
 * from the dock widget's inner window to the outer one by object name. TearOffMain::Me may be null
 * and is tested before use.
 */
#include "TearOffTabDock.h"

#include "TearOffMain.h"
#include "TearOffSecondary.h"
#include "TearOffTabBar.h"

#include <QVariant>

#include <cstdint>

TearOffTabDock::TearOffTabDock(QWidget* parent) : QMainWindow(parent)
{
    Key = reinterpret_cast<uintptr_t>(this);
    TearOffMain* main = TearOffMain::Me;
    // The counter is read here and raised only once the dock is listed: at 3 the dock becomes
    // "LRTabBase3" and the next one "LRTabBase4". With no main window the number is 0.
    const QString name = QString("LRTabBase%1").arg(main ? main->TabDockCounter : 0);
    setWindowTitle(name);
    setObjectName(name);
    // Taken once named, so that the instance traces say which dock they mean.
    Name = name.toLatin1();
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    Halvo::TQ::CtrlTrace(tqTear, Key, 0x4000, "NEW INSTANCE: %s, KEY=%lX", Name.constData(),
                         static_cast<unsigned long>(Key));
    if (main)
    {
        main->TabDockList.append(this);
        ++main->TabDockCounter;
    }
    setWindowFlags(Qt::WindowFlags());
}

TearOffTabDock::~TearOffTabDock()
{
    Halvo::TQ::CtrlTrace(tqTear, Key, 0x8000, "DEL INSTANCE: %s, KEY=%lX", Name.constData(),
                         static_cast<unsigned long>(Key));
    // Closing takes a dock out of the lists first; a dock destroyed any other
    // way must not stay behind in them.
    if (TearOffMain* main = TearOffMain::Me)
    {
        main->TabDockList.removeAll(this);
        if (TearOffMain::CurrentDock == this) TearOffMain::CurrentDock = nullptr;
        // Backwards, because removeAt shifts later entries down: with entry 2 of 0 to 3 removed,
        // entry 3 moves to 2, and it has already been looked at.
        for (int i = main->SelectedTabList.size() - 1; i >= 0; --i)
        {
            const SelectedTabStruct& mark = main->SelectedTabList.at(i);
            if (mark.Dock != this) continue;
            // The mark is drawn over the dock's tab; it must not outlive it.
            if (mark.Cover) mark.Cover->deleteLater();
            main->SelectedTabList.removeAt(i);
        }
    }
}

void TearOffTabDock::TabContextMenu(QPoint pos)
{
    // pos is global, while the signal carries a point in the central widget's own coordinates,
    // hence the mapping. A dock with no central widget shows nothing.
    if (QWidget* central = centralWidget())
        emit central->customContextMenuRequested(central->mapFromGlobal(pos));
}

bool TearOffTabDock::IsDocumentChanged()
{
    return false;
}
// True here and false from IsDocumentChanged together let TearOffTabBar::ConfirmClose return at
// once, without a question or a save.
bool TearOffTabDock::ComparePrefs()
{
    return true;
}
bool TearOffTabDock::CheckBeforCloseAsk()
{
    return true;
}
void TearOffTabDock::CallBeforeClose() {}
bool TearOffTabDock::SaveData()
{
    return true;
}
void TearOffTabDock::NotSaveData() {}
void TearOffTabDock::SetTabDockFocus()
{
    setFocus(Qt::OtherFocusReason);
}
void TearOffTabDock::ChangeActive(bool) {}
QString TearOffTabDock::DocumentPath() const
{
    return QString();
}
int TearOffTabDock::GraphRole() const
{
    return 0;
}
QByteArray TearOffTabDock::ImportFormat() const
{
    return QByteArray();
}

bool TearOffTabDock::IsPlaced() const
{
    // TabWidget alone does not tell, since a hidden dock keeps it after its tab is removed.
    return TabWidget && TabWidget->indexOf(const_cast<TearOffTabDock*>(this)) >= 0;
}

TearOffDockWidget* TearOffTabDock::DockWidget() const
{
    return TabWidget ? TabWidget->DockWidget.data() : nullptr;
}

QSize TearOffTabDock::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), IsSystemPanel() ? 100 : 1000);
}

void TearOffTabDock::ShowOrHide(bool show, bool markOnly)
{
    Halvo::TQ::Print(tqTear, Key, 1, "ShowOrHide", "TearOffTabDock::ShowOrHide: %d", show ? 1 : 0);
    if (show)
        Show(markOnly);
    else
        Hide(markOnly);
    emit CallShowOrHide(show);
}

void TearOffTabDock::Show(bool markOnly)
{
    if (IsPlaced()) return;
    QPointer<QWidget> window = HiddenWindow;
    HiddenWindow = nullptr;
    TearOffDockWidget* dockWidget = DockWidget();
    if (!dockWidget)
    {
        // The tab widget went while this dock was hidden: it is placed anew.
        if (window && markOnly) window->setProperty("HIDE", QVariant());
        TabWidget = nullptr;
        if (TearOffMain::Me) TearOffMain::Me->AddTearOffDock(Qt::BottomDockWidgetArea, this, Kind);
        return;
    }
    dockWidget->show();
    TabWidget->AddTearOffTab(this, windowTitle());
    // Made the shown tab rather than shown over the tab in front.
    TabWidget->setCurrentWidget(this);
    if (window)
    {
        if (markOnly)
            window->setProperty("HIDE", QVariant());
        else
            window->show();
    }
}

void TearOffTabDock::Hide(bool markOnly)
{
    if (!IsPlaced()) return;
    // Asked before the tab is removed: the answer needs this dock to be placed as the only tab and
    // its dock widget not yet hidden, so after the next steps it would be null.
    TearOffSecondary* window = CheckIfWinNeedClose();
    TearOffTabWidget* tabWidget = TabWidget;
    TearOffDockWidget* dockWidget = tabWidget->DockWidget;
    if (tabWidget->count() == 1 && dockWidget) dockWidget->hide();
    tabWidget->removeTab(tabWidget->indexOf(this));
    // Kept by the main window, so that its tab widget can go without it.
    if (TearOffMain::Me) setParent(TearOffMain::Me);
    hide();
    if (window)
    {
        if (markOnly)
            window->setProperty("HIDE", 1);
        else
            window->hide();
    }
    HiddenWindow = dockWidget ? dockWidget->OuterWindow.data() : nullptr;
}

TearOffSecondary* TearOffTabDock::CheckIfWinNeedClose()
{
    TearOffMain* main = TearOffMain::Me;
    TearOffDockWidget* dockWidget = DockWidget();
    if (!main || !dockWidget || !dockWidget->InnerWindow ||
        dockWidget->InnerWindow == TearOffMain::MainInnerWindow)
        return nullptr;
    if (!IsPlaced() || TabWidget->count() != 1) return nullptr;
    int visible = 0;
    for (const TearOffDockWidget* other : main->DockList)
    {
        // isHidden is true only for an explicit hide, so dock widgets still count while their
        // whole window is out of sight. This dock's own widget counts too; a second one makes 2
        // and the window stays.
        if (other->InnerWindow == dockWidget->InnerWindow && !other->isHidden()) ++visible;
    }
    if (visible != 1) return nullptr;
    QString name = dockWidget->InnerWindow->objectName();
    name.replace("LRTabWin", "LRCtmWin");
    return main->findChild<TearOffSecondary*>(name);
}

QMainWindow* TearOffTabDock::GetTearOffWindow(int* isSecondary)
{
    if (isSecondary) *isSecondary = 0;
    TearOffMain* main = TearOffMain::Me;
    TearOffDockWidget* dockWidget = DockWidget();
    if (!main || !dockWidget || !dockWidget->InnerWindow) return nullptr;
    const QString inner = dockWidget->InnerWindow->objectName();
    // Skips the eight letters of "LRTabWin": "LRTabWin2" gives 2, a secondary window. No digits,
    // or text that is no number, gives 0 and so the main window.
    if (inner.mid(8).toInt() == 0) return main;
    if (isSecondary) *isSecondary = 1;
    QString name = inner;
    name.replace("LRTabWin", "LRCtmWin");
    return main->findChild<TearOffSecondary*>(name);
}
