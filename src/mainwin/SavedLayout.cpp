// Reopening the saved window layout and the first showing of every window.
#include "SavedLayout.h"

#include "DockSaving.h"
#include "IniValues.h"
#include "MainWindow.h"
#include "MessagePanels.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TearOffSecondary.h"
#include "TabTable.h"
#include "TearOffTabDock.h"
#include "UserDialogs.h"
#include "WindowPlacement.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QVariant>

#include <memory>
#include <string>

struct SavedLayout::Walk
{
    int Window = -1;
    int PlacedInWindow = 0;
    int PreviousDock = -1;
    TearOffTabDock* LastPlaced = nullptr;
};

namespace
{
Qt::DockWidgetArea SavedArea(const TearOffDockSaving& saving)
{
    return static_cast<Qt::DockWidgetArea>(saving.Dock_area);
}

QString Quoted(const QString& text)
{
    return "\"" + text + "\"";
}

// The main format of that name; -1 when there is none.
int FormatNamed(const QByteArray& name)
{
    const std::string wanted = name.toStdString();
    const auto& formats = PrefGlobal::ImportModesList;
    for (size_t i = 0; i < formats.size(); ++i)
        if (!formats[i].IsSub() && formats[i].Name == wanted) return static_cast<int>(i);
    return -1;
}

// While the saved documents reopen, the reasons a document does not open
// go to the System Log only: the user gets one box for all of them once
// the session is open, not one box per document in the middle of it.
class ReasonsToLog : public ShellMessagesRelay
{
public:
    int Information(const QString& text, bool /*warning*/) override
    {
        // a warning reported through Report is in the System Log already
        ShellMessages::Information(text, true);
        return 0;
    }
};
} // namespace

SavedLayout::SavedLayout(MainWindow& window) : Window(window) {}

// A saved document is read as it was last read: through the import format
// it was read with, when it has one. A document whose file is gone, or that
// no longer loads, is left out and remembered.
TearOffTabDock* SavedLayout::OpenSavedDocument(const TearOffDockSaving& saving)
{
    const QString path = QFile::decodeName(saving.Name);
    if (path.isEmpty()) return nullptr;
    TearOffTabDock* dock = nullptr;
    if (!QFileInfo::exists(path))
        MainWindow::PrintToSystemLog("File " + Quoted(path) + " of the last session no longer exists");
    else if (!saving.Format.isEmpty())
        dock = OpenWithSavedFormat(saving, path);
    else
        dock = Window.CreateNewTabTableFromFile(path, MainWindow::MainInnerWindow, -1, ImportMaskOnly);
    if (!dock)
    {
        NotReopened << path;
        MainWindow::PrintToSystemLog("Document " + Quoted(path) +
                                     " of the last session could not be reopened");
    }
    return dock;
}

// A format removed since leaves the file to be opened as Open opens it: by
// the masks of the formats, else by the user's choice.
TearOffTabDock* SavedLayout::OpenWithSavedFormat(const TearOffDockSaving& saving, const QString& path)
{
    const int format = FormatNamed(saving.Format);
    if (format < 0)
    {
        MainWindow::PrintToSystemLog("Import format " + Quoted(IniValues::FromIni(saving.Format)) + " of " +
                                     Quoted(path) + " no longer exists; the file is opened as Open opens it");
        return Window.CreateNewTabTableFromFile(path, MainWindow::MainInnerWindow, -1, ImportMaskOrAsk);
    }
    Window.ChosenImportFormat = format;
    TabTable* tab =
        Window.CreateNewTabTableFromFile(path, MainWindow::MainInnerWindow, -1, ImportChosenFormat);
    Window.ChosenImportFormat = DOC_TYPE_NONE;
    return tab;
}

void SavedLayout::TellNotReopened()
{
    if (NotReopened.isEmpty()) return;
    const int count = NotReopened.size();
    const QString text =
        (count == 1 ? QStringLiteral("1 document of the last session could not be reopened: ")
                    : QString::number(count) + " documents of the last session could not be reopened: ") +
        NotReopened.join(", ");
    NotReopened.clear();
    ShellServices::Information(text, true);
}

void SavedLayout::ApplySavedGeometry(QWidget* window, const TearOffDockSaving& saving)
{
    if (saving.W >= 1 && saving.H >= 1)
    {
        window->setGeometry(saving.X, saving.Y, saving.W, saving.H);
        // saved on other screens, it must still come back within reach
        KeepOnScreen(window);
    }
    if (saving.MIN)
        window->setProperty("MIN", true);
    else if (saving.MAX)
        window->setProperty("MAX", true);
}

// A dock joins the last placed one as a tab only when that one lies in the
// same window: the saved dock number may be -1, which must not tabify the
// first dock of a window beside nothing.
void SavedLayout::PlaceSavedDock(const TearOffDockSaving& saving, TearOffTabDock* dock, int kind, Walk& walk)
{
    const Qt::DockWidgetArea area = SavedArea(saving);
    if (walk.PlacedInWindow > 0 && saving.Dock_number == walk.PreviousDock && walk.LastPlaced &&
        walk.LastPlaced->IsPlaced())
    {
        Window.TabifyTearOffDock(walk.LastPlaced, dock);
    }
    else if (walk.Window == 0)
    {
        Window.AddTearOffDock(area, dock, kind);
    }
    else if (walk.PlacedInWindow == 0)
    {
        Window.AddTearOffDock(area, dock, kind);
        Window.AddSecondaryTearOffDock(area, dock, kind);
        int isSecondary = 0;
        QMainWindow* window = dock->GetTearOffWindow(&isSecondary);
        if (window && isSecondary) ApplySavedGeometry(window, saving);
    }
    else
    {
        int isSecondary = 0;
        QMainWindow* window = walk.LastPlaced ? walk.LastPlaced->GetTearOffWindow(&isSecondary) : nullptr;
        if (auto* secondary = isSecondary ? qobject_cast<TearOffSecondary*>(window) : nullptr)
            secondary->AddTearOffDock(area, dock, kind);
        else
            Window.AddTearOffDock(area, dock, kind);
    }
}

void SavedLayout::OpenSavedWindows(bool systemPanelsOnly)
{
    std::unique_ptr<ReasonsToLog> quiet;
    if (!systemPanelsOnly) quiet = std::make_unique<ReasonsToLog>();
    Walk walk;
    for (const TearOffDockSaving& saving : PrefGlobal::SavedDocksList)
    {
        TearOffTabDock* dock = nullptr;
        int kind = 0;
        if (systemPanelsOnly && saving.Name == SystemDockName)
        {
            dock = MessagePanels::DockSystem;
            kind = 1;
        }
        else if (systemPanelsOnly && saving.Name == DebugDockName)
        {
            dock = MessagePanels::DockDebug;
            kind = 1;
        }
        else if (!systemPanelsOnly && PrefGlobal::ShowOnStartup && saving.Name != SystemDockName &&
                 saving.Name != DebugDockName)
        {
            dock = OpenSavedDocument(saving);
        }
        if (!dock) continue;

        if (saving.Window_number != walk.Window)
        {
            walk.Window = saving.Window_number;
            if (walk.Window == 0) ApplySavedGeometry(&Window, saving);
            walk.PlacedInWindow = 0;
            walk.PreviousDock = -1;
        }
        PlaceSavedDock(saving, dock, kind, walk);
        walk.PreviousDock = saving.Dock_number;
        ++walk.PlacedInWindow;
        walk.LastPlaced = dock;
    }
    // A panel the layout does not name (a first start, a hand-edited file)
    // still gets its place in the main window.
    for (TearOffTabDock* panel : {MessagePanels::DockSystem, MessagePanels::DockDebug})
        if (systemPanelsOnly && panel && !panel->IsPlaced() && !panel->TabWidget)
            Window.AddTearOffDock(Qt::BottomDockWidgetArea, panel, 1);
}

// Each window holding a reopened dock is shown as it was saved: not at all
// when hidden, maximised, minimised or normally.
void SavedLayout::ShowReopenedWindows()
{
    for (TearOffDockWidget* widget : Window.DockList)
    {
        QWidget* window = widget ? widget->window() : nullptr;
        if (!window || window->isVisible()) continue;
        if (window->property("HIDE").toBool()) continue;
        if (window->property("MAX").toBool())
            window->showMaximized();
        else if (window->property("MIN").toBool())
            window->showMinimized();
        else
            window->show();
    }
}

void SavedLayout::ShowAllWindows()
{
    if (PrefGlobal::SavedDocksList.size() >= 3 && PrefGlobal::ShowOnStartup &&
        (PrefGlobal::RDebugMode ||
         ShellServices::Question(QStringLiteral("Open documents from the last session?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes))
    {
        OpenSavedWindows(false);
        ShowReopenedWindows();
    }
    TearOffTabDock* system = MessagePanels::DockSystem;
    TearOffTabDock* debug = MessagePanels::DockDebug;
    MainWindow::RaisePanel(debug);
    MainWindow::RaisePanel(system);
    QObject::connect(system, &TearOffTabDock::CallShowOrHide, &Window, &MainWindow::OnShowOrHide);
    QObject::connect(debug, &TearOffTabDock::CallShowOrHide, &Window, &MainWindow::OnShowOrHide);
    if (Window.TabDockList.size() >= 3) Window.SetTabActive(Window.TabDockList.last(), false);
    TellNotReopened();
}
