#include "MessagePanels.h"

#include "FileNameCodec.h"

#include "ComActionId.h"
#include "ConsoleSink.h"
#include "PrefData.h"
#include "Resources.h"
#include "ShellServices.h"
#include "SystemLogPlainText.h"
#include "TearOffMain.h"
#include "TearOffTabDock.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>

TearOffTabDock* MessagePanels::DockSystem = nullptr;
SystemLogPlainText* MessagePanels::TxeditSystem = nullptr;
TearOffTabDock* MessagePanels::DockDebug = nullptr;
QPlainTextEdit* MessagePanels::TxeditDebug = nullptr;
QStatusBar* MessagePanels::StatusBar = nullptr;

namespace
{
// Both panels show their text in the "System Log" font of the settings.
const int SystemLogFont = 2;

TearOffTabDock* makePanelDock(const char* title)
{
    auto* dock = new TearOffTabDock(TearOffMain::Me);
    dock->setWindowTitle(title);
    // A system panel from the start: the layout walk may tabify it, and
    // tabifying gives no kind.
    dock->Kind = 1;
    return dock;
}

void fitPanelView(QPlainTextEdit* view)
{
    view->setFrameStyle(QFrame::NoFrame);
    view->setReadOnly(true);
    view->setFont(PrefGlobal::Fonts[SystemLogFont]);
    view->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    view->setMinimumHeight(100);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Never edited: an undo history would hold the whole log a second time.
    view->setUndoRedoEnabled(false);
}

QIcon commandIcon(int id)
{
    return QIcon(QString::fromUtf8(Resources::GetActionIconPath(id)));
}

// Copies the selection, or else the whole text and leaves nothing selected.
void copyPanel(QPlainTextEdit* view)
{
    if (!view) return;
    if (view->textCursor().hasSelection())
    {
        view->copy();
        return;
    }
    view->selectAll();
    view->copy();
    view->moveCursor(QTextCursor::End);
}

// Queued console lines are appended in slices for at most the budget, then
// the window gets to paint before the next delivery.
const int LinesPerSlice = 500;
const qint64 DeliveryBudgetMs = 10;
const QEvent::Type DeliveryEvent = static_cast<QEvent::Type>(QEvent::User + 140);

// The errors one "Vantrel Error" box lists.
const int MaxErrorsInBox = 10;
} // namespace

MessagePanels::MessagePanels(TearOffMain* window, QAction* openTraceCommand)
    : QObject(window), Window(window), OpenTraceCommand(openTraceCommand),
      EntryIcon(commandIcon(NextRowCommand))
{
    StatusBar = window->statusBar();
    MakeSystemLog();
    MakeDebug();
    connect(this, &MessagePanels::SignalAddStringToDebugPanel, this, &MessagePanels::AddStringToDebugPanel);
    connect(this, &MessagePanels::SignalInformation, this, &MessagePanels::OnSignalInformation);
    ShellMessages::Install(this);
}

MessagePanels::~MessagePanels()
{
    ConsoleSink::Instance().Attach(nullptr);
    if (&ShellMessages::Current() == this) ShellMessages::Install(nullptr);
    ClearMembers();
}

void MessagePanels::MakeSystemLog()
{
    DockSystem = makePanelDock("System Log");
    DockSystem->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    DockSystem->setMinimumHeight(100);
    TxeditSystem = new SystemLogPlainText(Window);
    fitPanelView(TxeditSystem);
    QWidget* margin = TxeditSystem->findChild<TimeIconArea*>();
    margin->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(margin, &QWidget::customContextMenuRequested, this, &MessagePanels::SystemLogCustomMenuRequested);
    connect(TxeditSystem, &QWidget::customContextMenuRequested, this,
            &MessagePanels::SystemLogCustomMenuRequested);
    DockSystem->setCentralWidget(TxeditSystem);
}

void MessagePanels::MakeDebug()
{
    DockDebug = makePanelDock("Debug");
    TxeditDebug = new QPlainTextEdit(Window);
    fitPanelView(TxeditDebug);
    TxeditDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(TxeditDebug, &QWidget::customContextMenuRequested, this,
            &MessagePanels::DebugWidgetCustomMenuRequested);
    DockDebug->setCentralWidget(TxeditDebug);
}

void MessagePanels::StartConsole()
{
    ConsoleSink::Instance().Attach(this);
}

void MessagePanels::ClearMembers()
{
    DockSystem = nullptr;
    TxeditSystem = nullptr;
    DockDebug = nullptr;
    TxeditDebug = nullptr;
    StatusBar = nullptr;
}

void MessagePanels::PrintToSystemLog(const QString& text)
{
    ShellMessages::PrintToSystemLog(text);
    // a file name's bytes that are not UTF-8 read as Latin-1
    if (DockSystem && TxeditSystem)
        TxeditSystem->insertDataToText(SystemLogPlainText::TimeTextNow(), EntryIcon,
                                       FileNameCodec::Displayed(text));
}

void MessagePanels::PrintToSystemLogNoTimestamp(const QString& text)
{
    ShellMessages::PrintToSystemLogNoTimestamp(text);
    if (DockSystem && TxeditSystem)
        TxeditSystem->insertDataToText(QString(), QIcon(), FileNameCodec::Displayed(text));
}

void MessagePanels::PrintToStatusBar(const QString& text, bool beep)
{
    ShellMessages::PrintToStatusBar(text, beep);
    if (StatusBar) StatusBar->showMessage(FileNameCodec::Displayed(text), 0);
    if (beep) QApplication::beep();
}

int MessagePanels::Information(const QString& text, bool warning)
{
    return ShellServices::Information(text, warning);
}

void MessagePanels::AddStringToDebugPanel(cchar* text)
{
    AddDebugText(ShellServices::FromEngine(text));
}

bool MessagePanels::DebugPanelTakesLines()
{
    // A panel the user switched off is not placed in any window; what is
    // traced meanwhile is not kept for it.
    return DockDebug && TxeditDebug && !TxeditDebug->isHidden() && DockDebug->IsPlaced();
}

void MessagePanels::PostDelivery()
{
    // Paint requests wait at low priority; a delivery at normal priority
    // would be handled before them for as long as lines keep coming.
    QCoreApplication::postEvent(this, new QEvent(DeliveryEvent), Qt::LowEventPriority);
}

bool MessagePanels::event(QEvent* event)
{
    if (event->type() != DeliveryEvent) return QObject::event(event);
    DeliverQueuedLines();
    return true;
}

void MessagePanels::DeliverQueuedLines()
{
    if (BacklogNext >= Backlog.size())
    {
        Backlog = ConsoleSink::Instance().TakeQueued();
        BacklogNext = 0;
    }
    QElapsedTimer spent;
    spent.start();
    while (BacklogNext < Backlog.size() && spent.elapsed() < DeliveryBudgetMs)
    {
        const int count = std::min(LinesPerSlice, Backlog.size() - BacklogNext);
        AddDebugText(QStringList(Backlog.mid(BacklogNext, count)).join('\n'));
        BacklogNext += count;
    }
    if (BacklogNext < Backlog.size())
        PostDelivery();
    else
        Backlog.clear();
}

void MessagePanels::DeliverAllQueuedLines()
{
    const QStringList rest = Backlog.mid(BacklogNext) + ConsoleSink::Instance().TakeQueued();
    Backlog.clear();
    BacklogNext = 0;
    if (!rest.isEmpty()) AddDebugText(rest.join('\n'));
}

void MessagePanels::AddDebugText(const QString& text)
{
    if (!DebugPanelTakesLines()) return;
    TxeditDebug->appendPlainText(text);
    QScrollBar* bar = TxeditDebug->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void MessagePanels::ShowCritical(const QString& text)
{
    if (CriticalOpen)
    {
        // A box that grew with every error of a burst would outgrow the
        // screen: past a few, it only counts them.
        if (++CriticalCount <= MaxErrorsInBox) CriticalText += "\n\n" + text;
        const int more = CriticalCount - MaxErrorsInBox;
        UserDialogs::Current().SetCriticalText(
            more > 0 ? CriticalText + QString("\n\n(%1 more, see the Debug panel)").arg(more) : CriticalText);
        return;
    }
    CriticalOpen = true;
    CriticalCount = 1;
    CriticalText = text;
    UserDialogs::Current().Critical(TearOffMain::Me, "Vantrel Error", CriticalText);
    CriticalOpen = false;
    CriticalText.clear();
}

void MessagePanels::OnSignalInformation(cchar* text)
{
    const bool wasBlocked = Window->blockSignals(true);
    UserDialogs::Current().Information(Window, "Information", ShellServices::FromEngine(text));
    Window->blockSignals(wasBlocked);
}

QMenu* MessagePanels::MakeSystemLogMenu()
{
    auto* menu = new QMenu(Window);
    menu->addAction(commandIcon(CopyCommand), "Copy", this, &MessagePanels::CopySystemLog);
    menu->addAction(commandIcon(EraseCommand), "Clear contents", this, &MessagePanels::ClearSystemLog);
    return menu;
}

QMenu* MessagePanels::MakeDebugMenu()
{
    auto* menu = new QMenu(Window);
    menu->addAction(commandIcon(CopyCommand), "Copy", this, &MessagePanels::CopyDebug);
    menu->addAction(commandIcon(EraseCommand), "Clear contents", this, &MessagePanels::ClearDebug);
    menu->addSeparator();
    if (OpenTraceCommand)
    {
        // A stand-in of the window's command: enabling it here must not
        // change the command in the window's own menu.
        QAction* open = menu->addAction(OpenTraceCommand->icon(), OpenTraceCommand->text());
        open->setObjectName(OpenTraceCommand->objectName());
        open->setEnabled(PrefGlobal::CreateLogFile && OpenTraceCommand->isEnabled());
        QPointer<QAction> command = OpenTraceCommand;
        connect(open, &QAction::triggered, this,
                [command]
                {
                    if (command) command->trigger();
                });
    }
    return menu;
}

void MessagePanels::Popup(QMenu* menu, QWidget* from, const QPoint& pos)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(from ? from->mapToGlobal(pos) : pos);
}

void MessagePanels::SystemLogCustomMenuRequested(const QPoint& pos)
{
    // The point is in the coordinates of the widget that asked: the view's
    // viewport or its time margin.
    auto* from = qobject_cast<QWidget*>(sender());
    if (from == TxeditSystem) from = TxeditSystem->viewport();
    Popup(MakeSystemLogMenu(), from, pos);
}

void MessagePanels::DebugWidgetCustomMenuRequested(const QPoint& pos)
{
    Popup(MakeDebugMenu(), TxeditDebug ? TxeditDebug->viewport() : nullptr, pos);
}

void MessagePanels::CopySystemLog()
{
    copyPanel(TxeditSystem);
}

void MessagePanels::CopyDebug()
{
    DeliverAllQueuedLines();
    copyPanel(TxeditDebug);
}

void MessagePanels::ClearSystemLog()
{
    if (TxeditSystem) TxeditSystem->ClearContents();
}

void MessagePanels::ClearDebug()
{
    // Lines traced before the command go with it.
    ConsoleSink::Instance().TakeQueued();
    Backlog.clear();
    BacklogNext = 0;
    if (TxeditDebug) TxeditDebug->clear();
}
