#pragma once
// The program's one main window: the command actions with their
// application-wide shortcuts, the menu bar, seven main toolbars, the status
// bar, the System Log and Debug panels, and the commands that act on the
// window itself or pass on to the current document tab. The saved layout
// (SavedLayout), files dropped or named on the command line (IncomingFiles)
// and the import-format editor (ImportEditorRunner) are classes of their
// own that the window owns.

#include "ColorIcons.h"
#include "ComActionBase.h"
#include "DocumentType.h"
#include "HeaderDrag.h"
#include "ImportEditorRunner.h"
#include "IncomingFiles.h"
#include "SavedLayout.h"
#include "ScriptTableOpener.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TearOffMain.h"

#include <QList>

#include <memory>

class Assistant;
class DocLoader;
class LoadProgressDialog;
class MessagePanels;
class QDockWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ScriptPanel;
class TabBase;
class TabTable;
class Upgrade;
class QMenu;
class QMenuBar;
class QToolBar;

extern Halvo::TQCLASS tqUpgrade;

class MainWindow : public TearOffMain,
                   public ShellServices,
                   public VantrelComActions,
                   public ShellWindow,
                   public ScriptTableOpener
{
    Q_OBJECT
    Q_INTERFACES(VantrelComActions)

public:
    explicit MainWindow(QApplication* app);
    ~MainWindow() override;

    // Publishes the command table and loads the settings; once, before the
    // window is built. The boxes of the problems the settings meet wait for
    // ShowAllWindows.
    static void Init();

    static const ComActionBinding ComActionList[];
    // One checkable action per tab toolbar kind: the "&Panel's Toolbar" menu.
    static QList<QAction*> ToolbarActionList;
    // The Scripts panel: its one dock and tree, the entry the run commands
    // act on, the row of the open context menu and the last current row.
    static QDockWidget* DockScript;
    static QTreeWidget* WdgScript;
    static int LastRunnedScriptInd;
    static QTreeWidgetItem* ScriptCustomMenuItem;
    static QTreeWidgetItem* ScriptLastSelectedItem;
    // The running update check, or null.
    static Upgrade* TqUpgrader;

    static constexpr const char* VersionText = "2.1.4002 alpha";
    static const char* BuildInformation();

    // Once the window is shown: the boxes held since Init, then the offer of
    // the last session's documents, then every window.
    void ShowAllWindows();

    MessagePanels* Panels() const { return MessagePanelsOwned; }
    QMenuBar* MainMenuBar() const { return MenuBarOwned; }
    QToolBar* MainToolbar(int index) const { return Toolbars[index]; }
    QMenu* RecentFilesMenu() const { return RecentFiles; }

    // The docking base's hooks.
    TearOffSecondary* CreateSecondaryWindow() override;
    void CloseMain() override;
    // Records the window layout in the settings (the saved docks).
    void SaveDockLayout();
    void AfterCloseAll() override;
    void ChangeActive() override;

    // The shell interface of the layers below.
    TearOffTabDock* CurrentDocumentDock() override;
    // The current document as a tab: null when there is none, when a panel
    // is current, or (for the table tab) when it is a graph tab.
    TabBase* GetCurrentDockAsTabBase();
    TabTable* GetCurrentDockAsTabTable();
    QAction* MainAction(int id) override;
    QDockWidget* ScriptDock() override;
    void ReturnScriptDock() override;
    bool ScriptRunInProgress() override;
    ScriptPanel* Scripts() const { return ScriptsOwned; }
    bool SetCurrentFile(const QString& fileName) override;
    int StartHeaderDrag(QPoint pos, QHeaderView* header, QTableView* view) override;
    QWidget* FindExpressionBox() override;
    // What the preferences dialog's Apply reaches (MainWindow_prefs.cpp).
    TearOffTabDock* PanelDock(bool debug) override;
    QWidget* PanelTextBox(bool debug) override;
    void SetMainIconSize(QSize size) override;
    void DestroyImportEditor() override;

    // Opening documents. Every path the program keeps is absolute: opening
    // changes the current directory.
    QString AskOpenImportFile(bool importFormatsOnly);
    // A loader that has loaded path, or null (the failure was reported).
    DocLoader* ImportFile(const QString& path, int maxRows, ImportNeed need,
                          LoadPurpose purpose = LoadPurpose::Document);
    // The import-format editor on path; its choice is ChosenImportFormat.
    void ImportPrefDialog(const QString& path);
    TabTable* CreateNewTabTableFromFile(const QString& path, QMainWindow* parent, int maxRows,
                                        ImportNeed need);
    TabTable* CreateNewTabTableFromFile(const QString& path, QMainWindow* parent, int maxRows,
                                        int need) override;
    void SetNewDockPosition(TearOffTabDock* dock) override;
    void UpdateRecentFileActions();
    // Drops on this or a secondary window, and the command line.
    IncomingFiles& Incoming() { return *IncomingOwned; }
    // The column drag of a tab in this window.
    int CallHeaderDrag(QPoint pos, QHeaderView* header, TabTableView* view);
    HeaderDrag& ColumnDrag() { return HeaderDragState; }

    // ShellWindow::DoNotAddFileToRecent, when set, makes the next
    // SetCurrentFile only check that the file exists.
    // The import-format editor's last choice: a format index, or -5.
    int ChosenImportFormat = DOC_TYPE_NONE;
    // The window's import-format editor.
    ImportEditorRunner& ImportEditor() { return *ImportEditorOwned; }
    static constexpr const char* RecentFileListKey = "recentFileList";
    static constexpr int MaxRecentFiles = 20;

    static uint64_t GetTIDFromString(const QString& text);

    // Raises a system panel's tab in its dock.
    static void RaisePanel(TearOffTabDock* panel);

public slots:
    // Window commands.
    void CustomMainMenuRequested(const QPoint& pos);
    void MainMenuShowHide();
    void MainToolbarShowHide();
    void LocalToolBarToggled(bool on);
    void SysPanelsOnOff();
    void OnShowOrHide(bool shown);
    void DockHorizontally();
    void DockVertically();
    void DockDetach();
    void DockAttach();
    void CloseAll();
    void About();
    void Help();
    void notImplemented();
    void PreferencesDialog();
    void CreateGraph();
    void onTabMenuButton();

    // Forwarded to the current document tab.
    void Save();
    void SaveAs();
    void Close();
    void OpenFindDialog();
    void FindNext();
    void FindBack();
    void RowsCopy();
    void RowsPaste();
    void RowsDelete();
    void BookmarkOnOff();
    void SavePDFFile();
    void SaveCSVFile();
    void SaveTXTFile();
    void JumpToPrevPoint();
    void JumpToNextPoint();
    void ToPrevStopPos();
    void ToNextStopPos();
    void NextSelectionOnly();
    void NextBookmarkOnly();
    void NextHighlightOnly();
    void NextErrorsOnly();
    void PrevSelectionOnly();
    void PrevBookmarkOnly();
    void PrevHighlightOnly();
    void PrevErrorsOnly();
    void JumpToHome();
    void JumpToEnd();
    void SelectAll();
    void ClearSelection();
    void CreateFuncsDoc();

    // Documents: a blank one, opened, imported, the program's own trace file,
    // recent and dragged files; and the update check.
    void NewBlankDocument();
    void LoadFile(bool import = false);
    void ImportFile();
    void ImportPrefDialog();
    void CreateDocFromMyDbg();
    void OpenRecentFile();
    void RunUpgrade();

    // The Scripts panel's commands.
    void ScriptPannelOnOff();
    void ScriptRun();
    void ScriptStop();
    void ScriptAdd();
    void ScriptDel();
    void ScriptCopy();
    void ScriptClearCounter();
    void ScriptExpand();
    void ScriptCollapse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void CreateScriptDock();
    void InstallShortcutHolders();
    QMenu* AddMenu(const char* title, std::initializer_list<int> ids);
    void AddCommands(QWidget* target, std::initializer_list<int> ids);
    bool IsSystemPanel(const TearOffTabDock* dock) const;
    // The current tab when it is a table tab.
    TabBase* CurrentTableTab();
    void SetToolbarsFromFlags();
    bool LiesInMainWindow(TearOffTabDock* dock);
    bool HandleWhatsThis(QObject* watched);
    void HandleMainKeyRelease(QKeyEvent* event);

    QMenuBar* MenuBarOwned = nullptr;
    QMenu* RecentFiles = nullptr;
    QMenu* ToolbarMenu = nullptr;
    QToolBar* Toolbars[7] = {};
    QAction* WhatsThisAction = nullptr;
    MessagePanels* MessagePanelsOwned = nullptr;
    std::unique_ptr<Assistant> HelpAssistant;
    LoadProgressDialog* Progress = nullptr;
    HeaderDrag HeaderDragState;
    ScriptPanel* ScriptsOwned = nullptr;
    std::unique_ptr<SavedLayout> LayoutOwned = std::make_unique<SavedLayout>(*this);
    std::unique_ptr<IncomingFiles> IncomingOwned = std::make_unique<IncomingFiles>(*this);
    // Made once the window is the shell's window, gone before it stops
    // being one.
    std::unique_ptr<ImportEditorRunner> ImportEditorOwned;
};
