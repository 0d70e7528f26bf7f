#include "TearOffTabBar.h"

#include "ScreenCoverWidget.h"
#include "TearOffMain.h"
#include "TearOffSecondary.h"
#include "TearOffTabDock.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTab>
#include <QToolTip>

TearOffTabBar::TearOffTabBar(TearOffTabWidget* tabWidget) : QTabBar(tabWidget), TabWidget(tabWidget)
{
    // The start and the end of a file name tell documents apart.
    setElideMode(Qt::ElideMiddle);
}

QSize TearOffTabBar::tabSizeHint(int index) const
{
    QSize hint = QTabBar::tabSizeHint(index);
    const int text = fontMetrics().size(Qt::TextShowMnemonic, tabText(index)).width();
    const int limit = fontMetrics().averageCharWidth() * TitleChars;
    // the bar elides the text to what is left of the tab
    if (text > limit) hint.setWidth(hint.width() - text + limit);
    return hint;
}

// The toolkit's narrowest tab keeps the first and the last letter of the
// title around "...", which is wider than a title of four letters or so
// ("lift", "flip"). The tab widget gives the bar the width of its tabs
// with their whole titles; a bar whose tabs' narrowest widths add up to
// more than that shows its scroll arrows over the whole of it, and no tab.
// A tab at its narrowest is never wider than with its whole title.
QSize TearOffTabBar::minimumTabSizeHint(int index) const
{
    return QTabBar::minimumTabSizeHint(index).boundedTo(tabSizeHint(index));
}

QRect TearOffTabBar::LabelRect(int index) const
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    return style()->subElementRect(QStyle::SE_TabBarTabText, &option, this);
}

QString TearOffTabBar::ShownLabel(int index) const
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    return option.text;
}

QString TearOffTabBar::FullTitle(int index) const
{
    if (const TearOffTabDock* dock = TabWidget->DockAt(index)) return dock->windowTitle();
    return tabText(index).replace(QLatin1String("&&"), QLatin1String("&"));
}

bool TearOffTabBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabAt(help->pos());
        if (index >= 0 && tabToolTip(index).isEmpty())
        {
            QToolTip::showText(help->globalPos(), FullTitle(index), this, tabRect(index));
            return true;
        }
    }
    return QTabBar::event(event);
}

void TearOffTabBar::onTabCloseRequested(int index)
{
    DoTabClose(index, true);
}

void TearOffTabBar::showContextMenu(const QPoint& point)
{
    if (point == QPoint(0, 0)) return;
    const int index = tabAt(point);
    if (index < 0) return;
    if (TearOffTabDock* dock = TabWidget->DockAt(index)) dock->TabContextMenu(mapToGlobal(point));
}

void TearOffTabBar::DoTabClose(int index, bool ask)
{
    TearOffTraceScope scope("TearOffTabBar::DoTabClose", 1);
    TearOffMain* main = TearOffMain::Me;
    if (!main || index < 0 || index >= count()) return;
    QPointer<TearOffTabWidget> tabWidget = TabWidget;
    TearOffTabDock* dock = TabWidget->DockAt(index);
    TearOffSecondary* window = dock ? dock->CheckIfWinNeedClose() : nullptr;

    if (dock && ask && dock->IsSystemPanel())
    {
        // A panel is only hidden; the end of the program closes it.
        dock->ShowOrHide(false, false);
        if (window) window->hide();
    }
    else
    {
        // A tab that refuses to go (one being saved) stays, whether or not
        // it would be asked about.
        if (dock && !dock->CheckBeforCloseAsk()) return;
        if (dock && ask && !ConfirmClose(dock)) return;
        RemoveClosedTab(index, dock);
        // An emptied secondary window is hidden, not destroyed.
        if (window) window->hide();
    }

    const TearOffDockWidget* dockWidget = tabWidget ? tabWidget->DockWidget.data() : nullptr;
    if (!dockWidget || dockWidget->isHidden()) main->ActivateLastDocument(nullptr);
    main->CheckCentralWidgetVisibility();
}

bool TearOffTabBar::ConfirmClose(TearOffTabDock* dock)
{
    // (the tab has agreed to go: DoTabClose asked it first)
    if (!dock->IsDocumentChanged() && dock->ComparePrefs()) return true;
    if (!dock->IsDocumentChanged())
    {
        // Only the view preferences differ: they are kept without a question.
        return dock->SaveData();
    }
    const QMessageBox::StandardButton answer = UserDialogs::Current().Question(
        this, "Close confirmation",
        QString("Table \"%1\" was changed.\nDo you want to save it?").arg(dock->windowTitle()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Cancel) return false;
    // A document the user wanted saved and that was not saved stays open.
    if (answer == QMessageBox::Yes) return dock->SaveData();
    if (answer == QMessageBox::No) dock->NotSaveData();
    return true;
}

void TearOffTabBar::RemoveClosedTab(int index, TearOffTabDock* dock)
{
    TearOffMain* main = TearOffMain::Me;
    TabWidget->removeTab(index);
    if (TabWidget->count() == 0 && TabWidget->DockWidget)
    {
        TearOffDockWidget* dockWidget = TabWidget->DockWidget;
        main->DockList.removeOne(dockWidget);
        TabWidget->DockWidget = nullptr;
        main->DeleteLaterKeepingDocks(dockWidget);
    }
    if (!dock) return;
    dock->CallBeforeClose();
    main->TabDockList.removeOne(dock);
    if (TearOffMain::CurrentDock == dock) TearOffMain::CurrentDock = nullptr;
    dock->deleteLater();
}

void TearOffTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QTabBar::mousePressEvent(event);
        return;
    }
    PressPos = event->pos();
    Cancelled = false;
    if (!(event->modifiers() & Qt::ControlModifier))
    {
        QTabBar::mousePressEvent(event);
        return;
    }
    MarkTab(event);
}

void TearOffTabBar::MarkTab(QMouseEvent* event)
{
    TearOffMain* main = TearOffMain::Me;
    PressIndex = tabAt(event->pos());
    if (!main || PressIndex < 0) return;
    TearOffTabDock* dock = TabWidget->DockAt(PressIndex);
    if (!dock || dock == TearOffMain::CurrentDock) return;
    if (dock->IsSystemPanel())
    {
        QTabBar::mouseReleaseEvent(event);
        return;
    }
    for (const SelectedTabStruct& mark : main->SelectedTabList)
    {
        if (mark.Dock == dock) return;
    }
    // The cover lies in the tab's own window, so that it shows over tabs of
    // secondary windows as well.
    QWidget* host = window();
    const QRect tab = tabRect(PressIndex);
    const QRect rect(mapTo(host, tab.topLeft()), tab.size());
    auto* cover = new TabCoverWidget(this, PressIndex, host);
    cover->Picture = TabCoverWidget::Highlighted(grab(tab));
    cover->setGeometry(rect);
    cover->show();
    cover->raise();
    host->activateWindow();
    main->SelectedTabList.append(SelectedTabStruct{dock, rect, cover});
}

void TearOffTabBar::mouseMoveEvent(QMouseEvent* event)
{
    PressIndex = currentIndex();
    TearOffMain* main = TearOffMain::Me;
    if (PressIndex == -1 || !(event->buttons() & Qt::LeftButton) || !main || !main->Cover || Cancelled)
    {
        QTabBar::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPos();
    ScreenCoverWidget* guide = main->Cover;
    if (Dragging)
    {
        guide->DoMouseMoveEvent(global.x(), global.y());
        if (guide->DraggedWindow) guide->DraggedWindow->move(global - DragOffset);
        QTabBar::mouseMoveEvent(event);
        return;
    }
    const QPoint local = event->pos();
    if ((local - PressPos).manhattanLength() > QApplication::startDragDistance() && !TearOffRefused())
        TearOff(local, global);
    QTabBar::mouseMoveEvent(event);
}

bool TearOffTabBar::TearOffRefused() const
{
    const TearOffTabDock* torn = TabWidget->CurrentTabDock();
    if (!torn) return true;
    const TearOffDockWidget* dockWidget = torn->DockWidget();
    if (torn->IsSystemPanel() || TabWidget->count() != 1 || !dockWidget ||
        dockWidget->InnerWindow != TearOffMain::MainInnerWindow)
        return false;
    // The main window keeps its last document. Only documents are counted:
    // the panels may lie in other windows or be hidden, and neither makes a
    // document the last one or not.
    for (const TearOffTabDock* dock : TearOffMain::Me->TabDockList)
    {
        if (dock == torn || dock->IsSystemPanel() || !dock->IsPlaced()) continue;
        const TearOffDockWidget* other = dock->DockWidget();
        if (other && other->InnerWindow == TearOffMain::MainInnerWindow) return false;
    }
    return true;
}

void TearOffTabBar::TearOff(QPoint local, QPoint global)
{
    TearOffMain* main = TearOffMain::Me;
    ScreenCoverWidget* guide = main->Cover;
    TearOffTabDock* torn = TabWidget->CurrentTabDock();
    const QRect tab = tabRect(currentIndex());
    guide->RefreshScreenBox();
    QPointer<TearOffSecondary> emptied = torn->CheckIfWinNeedClose();
    guide->DraggedDocks = {torn};
    guide->CreateNewWindow(Qt::TopDockWidgetArea, true);
    guide->Start.Emptied = emptied;
    guide->Start.Bar = this;
    DragOffset = QPoint(local.x() - tab.left() + 5, local.y() - tab.top() + main->TitleHeight + 5);
    guide->TargetWindow = TearOffMain::MainInnerWindow;
    guide->ShowOverScreens();
    guide->DoMouseMoveEvent(global.x(), global.y());
    if (emptied)
    {
        QCoreApplication::processEvents();
        if (emptied) emptied->hide();
    }
    if (guide->DraggedWindow)
    {
        guide->DraggedWindow->move(global - DragOffset);
        guide->DraggedWindow->show();
    }
    Dragging = true;
}

void TearOffTabBar::DragCancelled()
{
    Dragging = false;
    Cancelled = true;
}

void TearOffTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    QTabBar::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) Cancelled = false;
    TearOffMain* main = TearOffMain::Me;
    if (event->button() != Qt::LeftButton || !Dragging || !main) return;
    Dragging = false;
    main->Cover->DoMouseReleaseEvent();
    main->Cover->hide();
}
