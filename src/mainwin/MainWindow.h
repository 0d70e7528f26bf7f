#pragma once
// The program's one main window: the command actions with their
// application-wide shortcuts, the menu bar, seven main toolbars, the status
// bar, the System Log and Debug panels, and the commands that act on the
// window itself or pass on to the current document tab.

#include "ColorIcons.h"
#include "ComActionBase.h"
#include "DocumentType.h"
#include "HeaderDrag.h"
#include "ImportEditorShell.h"
#include "ScriptTableOpener.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TearOffMain.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>

class Assistant;
class DocLoader;
class ImportDialog;
class LoadProgressDialog;
class MessagePanels;
class QDockWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ScriptPanel;
class TabBase;
class TabTable;
class Upgrade;
struct LayoutWalk;
struct TearOffDockSaving;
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
    // window is built.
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

    void ShowAllWindows();
    // Places the system panels (and, with false, the saved documents) as
    // the saved layout says.
    void OpenSavedWindows(bool systemPanelsOnly);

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
    DocLoader* ImportFile(const QString& path, int maxRows, ImportNeed need);
    // The import-format editor on path; its choice is ChosenImportFormat.
    void ImportPrefDialog(const QString& path);
    TabTable* CreateNewTabTableFromFile(const QString& path, QMainWindow* parent, int maxRows,
                                        ImportNeed need);
    TabTable* CreateNewTabTableFromFile(const QString& path, QMainWindow* parent, int maxRows,
                                        int need) override;
    void SetNewDockPosition(TearOffTabDock* dock) override;
    void UpdateRecentFileActions();
    // Opens files (directories walked), each with need 1, placing each tab;
    // askCount asks before more than 5; the settings are saved once.
    void OpenFiles(const QStringList& paths, bool askCount);
    // The files named on the command line; a name that is no directory and
    // no readable file gets one System Log line.
    void OpenCommandLine(const QStringList& arguments);
    // A drop of files on this or a secondary window: opened once the drop
    // is over, by a 10 ms timer that is a child of timerParent.
    void TakeDroppedUrls(const QList<QUrl>& urls, QObject* timerParent);
    // A drop taken but not opened yet (its timer has not fired).
    bool HasPendingDrop() const { return !DroppedUrls.isEmpty(); }
    // The column drag of a tab in this window.
    int CallHeaderDrag(QPoint pos, QHeaderView* header, TabTableView* view);
    HeaderDrag& ColumnDrag() { return HeaderDragState; }

    // ShellWindow::DoNotAddFileToRecent, when set, makes the next
    // SetCurrentFile only check that the file exists.
    // The import-format editor's last choice: a format index, or -5.
    int ChosenImportFormat = DOC_TYPE_NONE;
    // Runs the window's one import-format editor (made on first use) titled
    // title with path in its test-file edit; its result. The chooser of
    // UserDialogs reaches it through RunImportEditorFor.
    int RunImportEditor(const QString& title, const QString& path);
    static int RunImportEditorFor(QWidget* parent, const QString& title, const QString& path);
    // The editor's test load: path read with the format it chose.
    DocLoader* ImportFileAs(const QString& path, int maxRows, ImportNeed need, int chosenFormat);
    static constexpr const char* RecentFileListKey = "recentFileList";
    static constexpr int MaxRecentFiles = 20;

    static uint64_t GetTIDFromString(const QString& text);

private:
    // The preferences dialog may destroy the editor; the next use makes a
    // new one.
    QPointer<ImportDialog> ImportEditor;
    std::unique_ptr<ImportEditorShell> ImportShellOwned;
    void InstallImportEditor();
    void RemoveImportEditor();

public:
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
    void NewDbConnect();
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
    void CreateFuncsDoc();

    // Documents: a blank one, opened, imported, the program's own trace file,
    // recent and dragged files; and the update check.
    void NewBlankDocument();
    void LoadFile(bool import = false);
    void ImportFile();
    void ImportPrefDialog();
    void CreateDocFromMyDbg();
    void OpenRecentFile();
    void CallFilesDrag();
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
    static void RaisePanel(TearOffTabDock* panel);
    void SetToolbarsFromFlags();
    void PlaceSavedDock(const TearOffDockSaving& saving, TearOffTabDock* dock, int kind, LayoutWalk& walk);
    void ApplySavedGeometry(QWidget* window, const TearOffDockSaving& saving);
    TearOffTabDock* OpenSavedDocument(const TearOffDockSaving& saving);
    void ShowReopenedWindows();
    bool LiesInMainWindow(TearOffTabDock* dock);
    bool HandleWhatsThis(QObject* watched);
    void HandleMainKeyRelease(QKeyEvent* event);

    QMenuBar* MenuBarOwned = nullptr;
    QMenu* RecentFiles = nullptr;
    QMenu* ToolbarMenu = nullptr;
    QToolBar* Toolbars[7] = {};
    QList<QUrl> DroppedUrls;
    MessagePanels* MessagePanelsOwned = nullptr;
    std::unique_ptr<Assistant> HelpAssistant;
    LoadProgressDialog* Progress = nullptr;
    HeaderDrag HeaderDragState;
    ScriptPanel* ScriptsOwned = nullptr;
};
