// Apply of the preferences dialog: every page into the settings, what open
// windows must see at once pushed to them, then the settings file written.
#include "PrefDialog.h"

#include "PrefData.h"
#include "PrefPages.h"
#include "ShellWindow.h"
#include "TabBase.h"
#include "TearOffMain.h"
#include "TearOffTabDock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>

namespace
{
// The first System Log or Debug panel index of the tab-dock list that is a
// document tab; the two panels come first.
constexpr int FirstDocumentDock = 2;

enum FontGroup
{
    FontTableView,
    FontSidePanels,
    FontSystemLog,
    FontFindDialog,
    FontLineNumbers,
};

// The front of a history gets `text` (moved there when present); the oldest
// entries beyond the limit drop off. An empty text changes nothing.
void pushHistory(QStringList& history, const QString& text, int limit)
{
    if (text.isEmpty()) return;
    history.removeAll(text);
    history.prepend(text);
    while (history.size() > limit)
        history.removeLast();
}
} // namespace

void PrefDialog::Apply()
{
    PrefTable& prefs = PrefGlobal::ParamsTabTable;
    prefs.TimeRollback = ColumnsPage->TimeRollback->isChecked();
    prefs.ExportRowNumbColumn = ColumnsPage->ExportRowNumbColumn->isChecked();
    ApplyGrid();
    ApplyToOpenTabs();
    PrefGlobal::LargeIcons = General->IconRadios[1]->isChecked();
    ApplyIniLocation();
    ApplyFonts();
    ApplyDebugLevel();
    PrefGlobal::CreateLogFile = General->CreateLogFile->isChecked();
    PrefGlobal::CompareProgramm = General->DiffProgram->text();
    PrefGlobal::DefaultSaveDir = General->SaveDirectory->text();
    PrefGlobal::ShowOnStartup = General->ShowOnStartup->isChecked();
    PrefGlobal::AutoUpgrade = General->AutoUpgrade->isChecked();
    ApplyPanels();
    ApplyTablePage();
    ApplyIconSize();
    ApplyConnection();
    ApplyColors();
    PrefGlobal::Save();
    ApplyButton->setEnabled(false);
    ShellWindow::Current().DestroyImportEditor();
}

// No radio checked (a stored grid mode of 4) leaves the mode.
void PrefDialog::ApplyGrid()
{
    for (int i = 0; i < General->GridRadios.size(); ++i)
        if (General->GridRadios[i]->isChecked()) PrefGlobal::ParamsTabTable.GridMode = i;
}

// Only the order of creation says that the docks after the two panels are
// document tabs, so each is checked to be one.
void PrefDialog::ApplyToOpenTabs()
{
    if (!TearOffMain::Me) return;
    const QList<TearOffTabDock*> docks = TearOffMain::Me->TabDockList;
    for (int i = docks.size() - 1; i >= FirstDocumentDock; --i)
    {
        auto* tab = qobject_cast<TabBase*>(docks.at(i));
        if (!tab) continue;
        tab->ApplyDisplayPreferences(PrefGlobal::ParamsTabTable.GridMode,
                                     PrefGlobal::ParamsTabTable.ExportRowNumbColumn);
    }
}

// Without a settings directory, or with the choice unchanged, nothing moves:
// the move would only report at every Apply that no directory is writable.
void PrefDialog::ApplyIniLocation()
{
    const int chosen = General->HomeDirectory->isChecked() ? 0 : 1;
    if (General->IniLocation->isEnabled() && chosen != PrefGlobal::IniFileLocation)
    {
        PrefGlobal::IniFileLocation = chosen;
        PrefGlobal::SetWorkingDir(chosen);
    }
    General->HomeDirectory->setChecked(PrefGlobal::IniFileLocation == 0);
    General->ProgramDirectory->setChecked(PrefGlobal::IniFileLocation != 0);
}

// Torn-off windows are children of the main window, so one walk reaches them.
void PrefDialog::ApplyFonts()
{
    if (TearOffMain::Me)
    {
        for (QTableView* view : TearOffMain::Me->findChildren<QTableView*>())
        {
            if (!view->inherits("TabTableView")) continue;
            view->verticalHeader()->setFont(PrefGlobal::Fonts[FontLineNumbers]);
            view->setFont(PrefGlobal::Fonts[FontTableView]);
            view->viewport()->update();
            view->verticalHeader()->viewport()->update();
        }
        for (QTreeView* tree : TearOffMain::Me->findChildren<QTreeView*>())
        {
            tree->setFont(PrefGlobal::Fonts[FontSidePanels]);
            tree->viewport()->update();
        }
    }
    ShellWindow& shell = ShellWindow::Current();
    for (bool debug : {false, true})
        if (QWidget* text = shell.PanelTextBox(debug)) text->setFont(PrefGlobal::Fonts[FontSystemLog]);
    if (QWidget* expression = shell.FindExpressionBox())
        expression->setFont(PrefGlobal::Fonts[FontFindDialog]);
}

void PrefDialog::ApplyDebugLevel()
{
    const int level = General->DebugLevel->currentIndex() - 1;
    if (level == PrefGlobal::DebugLevel) return;
    PrefGlobal::DebugLevel = level;
    Halvo::TQ::SetLevelAll(level);
}

void PrefDialog::ApplyPanels()
{
    ShellWindow& shell = ShellWindow::Current();
    struct Panel
    {
        bool Debug;
        bool& Shown;
        QCheckBox* Box;
    };
    for (const Panel& panel : {Panel{false, PrefGlobal::PanelSystemLog, General->SystemLog},
                               Panel{true, PrefGlobal::PanelDebug, General->Debug}})
    {
        if (panel.Box->isChecked() == panel.Shown) continue;
        panel.Shown = panel.Box->isChecked();
        if (TearOffTabDock* dock = shell.PanelDock(panel.Debug)) dock->ShowOrHide(panel.Shown, false);
        TearOffTabDock* other = shell.PanelDock(!panel.Debug);
        if (other && other->isHidden()) other->raise();
    }
}

void PrefDialog::ApplyTablePage()
{
    for (int i = 0; i < PrefGlobal::BaseToolbarsCount && i < TablePage->Toolbars.size(); ++i)
        PrefGlobal::BaseToolbars[i].Visible = TablePage->Toolbars[i]->isChecked();
    PrefTable& prefs = PrefGlobal::ParamsTabTable;
    prefs.PanelTree = TablePage->PanelTree->isChecked();
    prefs.PanelHistory = TablePage->PanelHistory->isChecked();
    prefs.PanelInfo = TablePage->PanelInfo->isChecked();
    prefs.SyncToCurRow = TablePage->SyncToCurRow->isChecked();
    prefs.ExpandNewHistoryItem = TablePage->ExpandNewHistoryItem->isChecked();
    prefTqTable.NormalizeTime = TablePage->NormalizeTime->isChecked();
    prefs.InsertFunc = TablePage->InsertFunc->isChecked();
    prefs.IndentText = TablePage->IndentText->isChecked();
    prefs.Colorize = TablePage->Colorize->isChecked();
    prefs.HighlightOn = TablePage->HighlightOn->isChecked();
    prefs.ShowPresErrors = TablePage->ShowPresErrors->isChecked();
}

void PrefDialog::ApplyIconSize()
{
    const int side = PrefGlobal::LargeIcons ? 32 : 16;
    const QSize size(side, side);
    ShellWindow::Current().SetMainIconSize(size);
    if (!TearOffMain::Me) return;
    for (TearOffTabDock* dock : TearOffMain::Me->TabDockList)
        if (dock) dock->setIconSize(size);
}

void PrefDialog::ApplyConnection()
{
    PrefGlobal::FirstPort = Connect->FirstPort->text();
    PrefGlobal::SecondPort = Connect->SecondPort->text();
    pushHistory(PrefGlobal::ConnectIpList, Connect->IpAddress->text(), IpHistoryLimit);
}

void PrefDialog::ApplyColors()
{
    PrefGlobal::ColorsList = Colors->Colors();
    PrefGlobal::CheckColorListPolicy(Colors->Scheme->rowCount());
}
