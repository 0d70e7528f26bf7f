// The commands of the main window's binding list: window commands, the
// forwarders to the current document tab, and the event filter.
#include "MainWindow.h"

#include "ComActionId.h"
#include "HelpViewer.h"
#include "ShellMessages.h"
#include "SystemLogPlainText.h"
#include "MessagePanels.h"
#include "PrefTable.h"
#include "TabBase.h"
#include "Upgrade.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWhatsThis>

// Runs `op` on the current document tab; nothing without one.
#define FORWARD_TO_TAB(slot, op)                                                                             \
    void MainWindow::slot()                                                                                  \
    {                                                                                                        \
        if (TabBase* tab = GetCurrentDockAsTabBase()) tab->op;                                               \
    }

FORWARD_TO_TAB(Close, Close())
FORWARD_TO_TAB(OpenFindDialog, OpenFindDialog(QString()))
FORWARD_TO_TAB(FindNext, FindNext())
FORWARD_TO_TAB(FindBack, FindBack())
FORWARD_TO_TAB(SavePDFFile, SavePdfFile())
FORWARD_TO_TAB(SaveCSVFile, SaveCSVFile())
FORWARD_TO_TAB(SaveTXTFile, SaveTXTFile())
FORWARD_TO_TAB(JumpToPrevPoint, Go1StepBack())
FORWARD_TO_TAB(JumpToNextPoint, Go1StepForward())
FORWARD_TO_TAB(ToPrevStopPos, JumpToPrevStopPos())
FORWARD_TO_TAB(ToNextStopPos, JumpToNextStopPos())
FORWARD_TO_TAB(NextSelectionOnly, MakeNextStopPos(JUMP_SELECTIONS))
FORWARD_TO_TAB(NextBookmarkOnly, MakeNextStopPos(JUMP_BOOKMARKS))
FORWARD_TO_TAB(NextHighlightOnly, MakeNextStopPos(JUMP_HIGHLIGHT))
FORWARD_TO_TAB(NextErrorsOnly, MakeNextStopPos(JUMP_DATA_ERRORS))
FORWARD_TO_TAB(PrevSelectionOnly, MakePrevStopPos(JUMP_SELECTIONS))
FORWARD_TO_TAB(PrevBookmarkOnly, MakePrevStopPos(JUMP_BOOKMARKS))
FORWARD_TO_TAB(PrevHighlightOnly, MakePrevStopPos(JUMP_HIGHLIGHT))
FORWARD_TO_TAB(PrevErrorsOnly, MakePrevStopPos(JUMP_DATA_ERRORS))
FORWARD_TO_TAB(JumpToHome, JumpToHome())
FORWARD_TO_TAB(SelectAll, SelectAll())
FORWARD_TO_TAB(DockAttach, DockAttach())

#undef FORWARD_TO_TAB

// The tab's own action says whether it has selections to clear: the key
// reaches the window whatever the tab holds.
void MainWindow::ClearSelection()
{
    TabBase* tab = GetCurrentDockAsTabBase();
    const QAction* own = tab ? tab->Action(ClearSelectionCommand) : nullptr;
    if (own && own->isEnabled()) tab->ClearSelection();
}

// Function Chains and Document Graph act on table tabs only.
TabBase* MainWindow::CurrentTableTab()
{
    TabBase* tab = GetCurrentDockAsTabBase();
    return tab && tab->IsTableTab() ? tab : nullptr;
}

// Save and Save As save the current document from either of its tabs: a
// graph tab saves it as its table tab does.
void MainWindow::Save()
{
    if (TabBase* tab = GetCurrentDockAsTabBase()) tab->Save();
}

void MainWindow::SaveAs()
{
    if (TabBase* tab = GetCurrentDockAsTabBase()) tab->SaveAs();
}

void MainWindow::CreateFuncsDoc()
{
    if (TabBase* table = CurrentTableTab()) table->CreateFuncsDoc();
}

void MainWindow::CreateGraph()
{
    if (TabBase* table = CurrentTableTab())
        table->CreateGraph();
    else
        Information("Current window is not a base table!", true);
}

void MainWindow::RowsCopy()
{
    if (CurrentDock && CurrentDock == MessagePanels::DockSystem)
    {
        MessagePanels::TxeditSystem->copy();
        return;
    }
    if (CurrentDock && CurrentDock == MessagePanels::DockDebug)
    {
        MessagePanels::TxeditDebug->copy();
        return;
    }
    if (TabBase* tab = GetCurrentDockAsTabBase()) tab->RowsCopy();
}

// Paste and Erase follow the tab's own action, so that a shortcut cannot
// bypass the tab's rules on what may be edited.
void MainWindow::RowsPaste()
{
    TabBase* tab = GetCurrentDockAsTabBase();
    if (tab && tab->Action(PasteCommand) && tab->Action(PasteCommand)->isEnabled()) tab->RowsPaste();
}

void MainWindow::RowsDelete()
{
    TabBase* tab = GetCurrentDockAsTabBase();
    if (tab && tab->Action(EraseCommand) && tab->Action(EraseCommand)->isEnabled()) tab->RowsDelete();
}

void MainWindow::BookmarkOnOff()
{
    TabBase* tab = GetCurrentDockAsTabBase();
    if (!tab) return;
    if (QAction* bookmark = tab->Action(BookmarkCommand)) bookmark->toggle();
    tab->BookmarkCurrentOnOff();
}

void MainWindow::JumpToEnd()
{
    TabBase* tab = GetCurrentDockAsTabBase();
    if (!tab) return;
    tab->FollowEnd();
}

void MainWindow::DockHorizontally()
{
    if (CurrentDock) SplitOneTearOffDock(CurrentDock, Qt::Horizontal);
}

void MainWindow::DockVertically()
{
    if (CurrentDock) SplitOneTearOffDock(CurrentDock, Qt::Vertical);
}

void MainWindow::DockDetach()
{
    if (CurrentDock) AddSecondaryTearOffDock(Qt::TopDockWidgetArea, CurrentDock, CurrentDock->Kind);
}

void MainWindow::CloseAll()
{
    CloseWidgets(this, false, true);
}

void MainWindow::About()
{
    const QString text =
        QString::asprintf("<P><b>Vantrel</b> application for %s x64\n</P><P>Version %s, %s</P>", "Linux",
                          VersionText, BuildInformation()) +
        QStringLiteral("<P>A viewer for the records of the TQ tracing system: trace files, data files, "
                       "list files and imported text logs.</P>");
    UserDialogs::Current().About(this, QStringLiteral("About Vantrel"), text);
}

void MainWindow::Help()
{
    HelpViewer::Current().ShowDocumentation(QStringLiteral("index.html"));
}

void MainWindow::RunUpgrade()
{
    Upgrade::RunFromCommand();
}

void MainWindow::notImplemented()
{
    UserDialogs::Current().About(nullptr, QString(), QStringLiteral("NOT IMPLEMENTED!"));
}

void MainWindow::PreferencesDialog()
{
    UserDialogs::Current().RunPreferencesDialog(this);
}

// What's-This asks the help viewer: a key naming a page opens it, any other
// key is looked up as an identifier. Buttons without a text of their own
// use their caption.
bool MainWindow::HandleWhatsThis(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    QString key = widget ? widget->whatsThis() : QString();
    if (key.isEmpty() && QByteArray(watched->metaObject()->className()).startsWith("QPushButton"))
        key = static_cast<QPushButton*>(watched)->text();
    if (key.isEmpty()) return false;
    if (key.contains(QLatin1String(".html")))
        HelpViewer::Current().ShowDocumentation(key);
    else
        HelpViewer::Current().SendCommand(QStringLiteral("ActivateIdentifier ") + key);
    QWhatsThis::leaveWhatsThisMode();
    return true;
}

namespace
{
// Ctrl+G goes to the row box on its release: its press is Find Next's
// standard key on this desktop.
bool isGoToKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_G && (event.modifiers() & Qt::ControlModifier);
}

// The document tab a widget lies in (its table, find box or a side pane),
// in the main window or torn off.
TabBase* tabAround(QObject* watched)
{
    for (auto* widget = qobject_cast<QWidget*>(watched); widget; widget = widget->parentWidget())
        if (auto* tab = qobject_cast<TabBase*>(widget)) return tab;
    return nullptr;
}
} // namespace

void MainWindow::HandleMainKeyRelease(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10)
    {
        MainMenuShowHide();
        if (CurrentDock)
        {
            SetTabActive(CurrentDock, false);
            CurrentDock->SetTabDockFocus();
        }
    }
    else if (isGoToKey(*event))
    {
        TabBase* tab = GetCurrentDockAsTabBase();
        if (tab) tab->ToolBars().FocusGoToBox();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WhatsThis && HandleWhatsThis(watched)) return true;
    if (event->type() == QEvent::KeyRelease)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (QByteArray(watched->metaObject()->className()).startsWith("MainWindow"))
            HandleMainKeyRelease(key);
        else if (isGoToKey(*key))
            if (TabBase* tab = tabAround(watched)) tab->ToolBars().FocusGoToBox();
    }
    return TearOffMain::eventFilter(watched, event);
}
