#pragma once
// The base of every document tab (table and graph): a tab dock that owns its
// command actions, shares one record table and keeps its own copy of the view
// preferences. Every document command is a virtual slot with an empty or
// minimal body here; the table and graph tabs override what they support, so
// a command on a tab kind that does not support it does nothing.

#include "ComActionBase.h"
#include "Fields.h"
#include "OperationHistory.h"
#include "PinnedList.h"
#include "PrefData.h"
#include "PrefTable.h"
#include "TabClipboard.h"
#include "TabHistory.h"
#include "TabMarks.h"
#include "TabSaving.h"
#include "TabToolBars.h"
#include "TearOffTabDock.h"

#include <QIcon>
#include <QList>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <vector>

class LineEdit;
class OutlineModel;
class PaneDocks;
class QCheckBox;
class QModelIndex;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QTreeWidget;
struct OutlinePin;
struct OutlineRow;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QFont;
class QFontMetrics;
class QWidgetAction;
class TqTableSearch;
class GraphWidgetLink;
class HistoryView;
class TabTable;
class TqTable;
class TqdRecord;
class TabJumps;
class TabPins;
class TabQuickSearch;

class TabBase : public TearOffTabDock, public VantrelComActions
{
    Q_OBJECT
    Q_INTERFACES(VantrelComActions)

public:
    // A tab over a table that the loader filled: the loader's reference
    // passes to the tab. The table must not be null.
    TabBase(TqTable* table, PrefTable* prefs, QWidget* parent);
    // A new, empty, editable document without a file. A null name gives
    // "New<n>", n one above the largest number after "New" in the titles of
    // the main window's tab docks.
    TabBase(const char* name, QWidget* parent);
    // A second tab over another tab's table (the graph tab): its view
    // preferences copied, the table shared by one more reference.
    TabBase(TabBase* other, QWidget* parent);
    ~TabBase() override;

    // The name a new blank document gets beside tab docks with these titles.
    static QString NewDocumentName(const QStringList& titles);

    static const ComActionBinding ComActionList[];

    TqTable* Table = nullptr;
    bool FunctionsDocument = false;
    int GraphRoleValue = 0; // 0 table, 1 graph tab, 2 table whose graph is open
    PrefTable Prefs;
    int Rows = 0;
    int Filtered = 0;
    int Selected = 0;
    int ScriptPaneState = 0; // 0 not placed here, 1 placed and shown, 2 placed but covered
    // Set by "Jump to end": the view follows the end of a growing table
    // until a click into it clears the flag.
    bool AtEnd = true;

    // The graph link: the table tab a graph tab shows (null for any other
    // tab), cleared when that table tab goes first.
    TabTable* SourceTab = nullptr;
    // Graph role and the table's count of open graphs (graph tab): role 2
    // raises the count once, leaving it lowers it again.
    void SetGraphRole(int role);
    // The record at a row in view, field by field, to the System Log.
    void RowInfoToLog(int row);
    // The info pane's relative-time cell shows the table's time mode.
    void ShowRelativeTimeState();
    // The chart a graph tab shows, which its panes reach even once its
    // table tab is gone; null on any other tab.
    virtual GraphWidgetLink* OwnGraphWidget() { return nullptr; }

private:
    bool CountsOpenGraph = false;

public:
    // Closes this tab through the tab bar that holds it, asking first when
    // it is changed; a tab in no tab bar stays open.
    void CloseSatellites();
    // Rows, Filtered and Selected from the table's counts, then the command
    // states; walks no rows.
    virtual void RecalculateLocalInformer();

    // The document's changed state in its title: a trailing "*" while the
    // table's records or marks differ from its file, none after a save.
    virtual void CheckWasEditForAsterisk();
    // Builds the side panes (info, outline, aux tree, history); restores the
    // pinned phrases that the preferences keep.
    void createPaneDocks();
    // The left panels' width: the one the user last dragged them to (at
    // first a default), widened to show every panel's tab title whole and
    // to `wanted`, a panel's own need (the Scripts panel's names).
    void FitSidePanels(int wanted = 0);
    // The width the user last gave the left panels in this session; 0
    // before any.
    static int ChosenSidePanelsWidth;

    void CopyPrefs(const PrefTable& prefs);
    void ClearChandges();

    // Operations of the main window's forwarding slots.
    virtual void MakeNextStopPos(int kind);
    virtual void MakePrevStopPos(int kind);
    virtual void RecalculatePressedButtons();
    // The panes, the go-to box and the graph cursor follow the current row.
    virtual void OnChangedPosition();
    // True for the table tab, which overrides it; a graph tab is none.
    virtual bool IsTableTab() const { return false; }
    // The line edit that takes a row number, when the tab has one.
    virtual QWidget* GoToLineEdit();

    // The docking base's hooks.
    void TabContextMenu(QPoint pos) override;
    bool IsDocumentChanged() override;
    void CallBeforeClose() override;
    bool SaveData() override;
    void NotSaveData() override;
    void SetTabDockFocus() override;
    void ChangeActive(bool active) override;
    QString DocumentPath() const override;
    int GraphRole() const override;

    // --- Side panels, info pane, outline pane, aux-tree pane  ---
    PaneDocks* AuxTreePane = nullptr;
    QDockWidget* InfoDock = nullptr;
    QDockWidget* InfoTableDock = nullptr;
    QDockWidget* OutlineDock = nullptr;
    QDockWidget* HistoryDock = nullptr;
    QTableWidget* InfoTable = nullptr;
    QTableView* OutlineTable = nullptr;
    OutlineModel* Outline = nullptr;
    QCheckBox* EditableBox = nullptr;
    QCheckBox* PresenErrorsBox = nullptr;
    // The table's change counters and counts the outline was last built with.
    uint64_t OutlineSelectionChanges = 0;
    uint64_t OutlineBookmarkChanges = 0;
    int OutlineSelectedCount = 0;
    int OutlineBookmarkCount = 0;

    // The outline's row count: 0 when the outline is empty or not built.
    int OutlineRowCount() const;
    void UpdatePanes();
    void FillSelectedRangeList();
    // Puts the range of outline row `outlineRow` into the ranges list; its last row.
    int SaveItemInSelection(int outlineRow);
    void delete_outline_select();
    void delete_outline_bookmark();
    void delete_outline_multiply(bool selections, bool bookmarks);
    // The number of rows filtered, or the engine's refusal code.
    int FilterByOutline();
    // The info table's values from the table.
    void FillInfoTable();
    // The info pane's "Editable" box and label, for SetEditableBox.
    void ApplyEditableBox(bool enabled);
    // The pinned phrases as the outline matches them, each with a reference
    // held for the caller.
    std::vector<OutlinePin> OutlinePins() const;
    // The outline-kind action of a kind, null when the tab has none.
    QAction* OutlineKindAction(int kind) const;
    // The Outline title menu's entries.
    void FillOutlineTitleMenu(QMenu& menu);
    // The tristate state of the Outline title menu's "All/None" box.
    Qt::CheckState OutlineAllNoneState() const;
    // The text of the info table's "Copy All".
    QString InfoCopyText() const;
    // The outline's "Copy All" text: its warning and error rows.
    QString OutlineCopyText() const;
    // Whether the outline's rows were built with the table's current marks.
    bool OutlineIsCurrent() const;
    // Stores the table's change counters and counts as the outline's.
    void RememberOutlineMarks();

    // --- side-panes slots ---
public slots:
    void onOutlineClicked(const QModelIndex& index);
    void OutlineTablesCustomMenuRequested(QPoint pos);
    void OutlineDeleteOnShortcut();
    void OutlineAllNone();
    void checkedToggle(bool checked);
    void checkedToVisible(bool visible);
    void onTabMenuButton();
    void onOnOffSyncToCurRow();
    void SwitchRelativeTime();
    void InfoPaneTimeNormalizeChanged(QTableWidgetItem* item);
    void InfoDataEdited(QWidget* editor);
    void InfoTableCustomMenuRequested(QPoint pos);
    void onShowPErrorsBoxChecked(int state);
    // --- end of the side panes ---

public slots:
    virtual void SetCurrentPosition(int row);
    virtual void RecalculateBase();
    virtual void RecalculateWidth();
    virtual void UpdateGraph();
    virtual void RepaintGraph();
    virtual void CloseGraph();
    virtual void RecalculateGraphInformer();
    virtual void RowsCopy();
    virtual void RowsCopyAll();
    virtual void JumpToPrevStopPos();
    virtual void JumpToNextStopPos();
    virtual void CreateGraph();
    virtual void PrefColorize();
    virtual void SavePdfFile();
    virtual void SaveCSVFile();
    virtual void SaveTXTFile();
    virtual void SelectAll();
    virtual void ClearSelection();
    virtual void ClearHighlight();
    virtual void SetBackColor();
    virtual void GridOnOff();
    virtual void StartGraphSelect();
    virtual void EndGraphSelect();
    virtual void GraphZoomIn();
    virtual void GraphZoomOut();
    virtual void FilterSelected();
    virtual void JumpBack();
    virtual void PrefTime0Here();
    virtual void SelectByFuncContext();
    virtual void CustomFind();
    virtual void LoadCurrentToFind();
    virtual void CopyOneCell();
    virtual void SelectTIDsInTree();
    virtual void SetRMaxRange();
    virtual void GotoCurrentPos();
    virtual void AddBookmarkAtCurrent();
    virtual void RowsPasteToBottom();
    virtual void PrintErrorsToLog();
    virtual void PrintLineInfoToLog();
    virtual void CompareTabs();
    virtual void CopyRangesToTxt();
    virtual void CopyRangesToRtf();
    virtual void CompareTwoRanges();
    virtual void JumpsTriggered();
    virtual void OutlineTriggered();
    virtual void CreateFuncsDoc();
    virtual void UpdateBase();
    virtual void UpdateTimeColumnWidth();
    virtual void JumpToHome();
    virtual void JumpToEnd();
    virtual void RowsCopyByColors();

    // The other slots of the binding list.
    virtual void notImplemented();
    virtual void Save();
    virtual void SaveAs();
    virtual void Close();
    virtual void SidePanelsOnOff();
    virtual void DockHorizontally();
    virtual void DockVertically();
    virtual void DockDetach();
    virtual void DockAttach();
    virtual void OpenFindDialog(const QString& expression = QString());
    virtual void PrefMatchCase();
    virtual void PrefInsertFunc();
    virtual void PrefIndentText();
    virtual void PrefRelativeTime();
    virtual void PrefChooseColor4Selection();
    virtual void PrefChooseColor4Highlight();
    virtual void PrefChooseColor4Bookmark();
    virtual void PrefShowPresenErrors();
    virtual void PrefChooseAuxTreeLevels();
    virtual void Go1StepBack();
    virtual void Go1StepForward();
    virtual void FindNext();
    virtual void FindBack();
    virtual void RowsPaste();
    virtual void RowsDelete();
    virtual void SelectByCond();
    virtual void HighlightByCond();
    virtual void FilterByCond();
    virtual void ClearFilter();
    virtual void BookmarkCurrentOnOff();
    virtual void BookmarkByCond();
    virtual void ClearBookmarks();
    virtual void PinPhrase();
    virtual void ClearPinned();
    virtual void FindInHistory();
    virtual void change_color_info_select();
    virtual void change_new_color_info_select();
    virtual void delete_outline();
    virtual void CopyAuxTreeToClipboard();
    virtual void CollapseExpandPanes();
    virtual void CollapseAllPanes();
    virtual void ExpandAllPanes();
    virtual void DeleteInQuickSearch();
    virtual void OutlineCopyAll();
    virtual void SetFilterByOutline();
    virtual void CopyInfo();
    virtual void CopyAllInfo();
    virtual void CopyInHistory();
    virtual void CopyAllInHistory();
    virtual void ReplayInHistory();
    virtual void CollapseExpandHistory();
    virtual void CollapseAllHistory();
    virtual void ExpandAllHistory();

public:
    // The idle step's state (tabperf): the change counters it last saw,
    // and the row last synchronised into the panes, -1 when none.
    uint64_t SeenSelectionChanges = 0;
    uint64_t SeenBookmarkChanges = 0;
    int LastSyncRow = -1;
    // The outline rebuild (side panes); the number of rows the last pinned
    // phrase matched.
    virtual int RefreshOutlineTable();
    // The same when the records of a large table must be read: they are
    // read in slices between repaints, and the rows appear when the pass
    // ends; with reportPins the status bar then tells the pins' count.
    void RefreshOutlineInSlices(bool reportPins = false);
    // Ends a pass under way at once.
    void FinishOutlineWalk();
    bool OutlineWalking() const;
    // Tables of at most this many rows are read at once; when above 0 a
    // slice ends after this many records instead of after its time.
    static int OutlineRowsAtOnce;
    static int64_t OutlineSliceRecords;

private:
    // False when the pane is not rebuilt now (none, or refresh held off).
    bool StartOutlineRebuild();
    void OutlineWalkStep();
    void OutlineRowsComplete();
    void ReportPinsFixed();
    QTimer* OutlineWalkTimer = nullptr;
    bool ReportPinnedRows = false;

    // --- Toolbar, command states, informer and marking rows ---
public:
    // An entry of the tab's selected-ranges list: first and last row, the
    // range's row in the outline pane (the clicked row for the cell menu),
    // kind bits.
    struct RangeFromTo
    {
        int row;
        int last;
        int outlineRow;
        int kinds;
    };
    std::vector<RangeFromTo> SelectedRangesList;
    // (side panes) Rebuilt with SelectedRangesList from the outline's
    // selected rows before every outline command: one entry per selected
    // row, with its range's last row or -1.
    std::vector<RangeFromTo> SelectedRowsList;
    // The toolbars with their buttons and boxes, the kind actions, the
    // informer and the go-to box.
    TabToolBars& ToolBars() { return *OwnToolBars; }
    const TabToolBars& ToolBars() const { return *OwnToolBars; }
    // The Info pane's "Editable" box, off while a filter is on.
    void SetEditableBox(bool enabled);

    // --- quick search, pinned phrases and jumps ---
    // The find box's search and its shared history.
    TabQuickSearch& QuickSearch();
    const TabQuickSearch& QuickSearch() const;
    // The phrases pinned on this tab, their colours and the pin menu.
    TabPins& Pins();
    const TabPins& Pins() const;
    // The jumps to the previous or next stop point.
    TabJumps& Jumps();

public slots:
    void onEditableBoxChecked(int state);
    // The find box's slots, connected by name; the quick search does
    // their work.
    virtual void SearchHistoryCurIndexChanged(int index);
    virtual void EditingFindFinished();
    virtual void FindTextEdited(const QString& text);
    virtual void FindCursorPositionChanged(int oldPosition, int newPosition);
    virtual void FindListBox_context_menu(const QPoint& pos);

public:
    // The find box's drop-down list: a right release is taken, a Delete
    // release also deletes the history entry.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TabToolBars> OwnToolBars = std::make_unique<TabToolBars>(*this);
    // --- end of the toolbar, command states, informer and marking rows ---

    // Selections, filter, bookmarks and the operation history.
public:
    // The marks of the tab's table: selections, bookmarks, the filter.
    TabMarks& Marks() { return *MarksPart; }
    const TabMarks& Marks() const { return *MarksPart; }
    // The tab's operation history and its History tree.
    TabHistory& History() { return *HistoryPart; }
    // The filter's last step, which the table tab extends.
    virtual void AfterFilter();

private:
    std::unique_ptr<TabMarks> MarksPart;
    std::unique_ptr<TabHistory> HistoryPart;
    // End of selections, filter, bookmarks and history.

    // Saving, closing and moving a tab.
public:
    // Save, Save As and the list-file write behind them.
    TabSaving& Saving() { return *OwnSaving; }

private:
    std::unique_ptr<TabSaving> OwnSaving = std::make_unique<TabSaving>(*this);
    // End of saving, closing and moving.

    // --- Record clipboard, copy by colours, paste and delete (clipboard) ---
public:
    // The record clipboard: copy, copy by colours, paste and delete.
    TabClipboard& Clipboard() { return *OwnClipboard; }
    const TabClipboard& Clipboard() const { return *OwnClipboard; }

private:
    std::unique_ptr<TabClipboard> OwnClipboard = std::make_unique<TabClipboard>(*this);
    // End clipboard.

protected:
    // The title: with uniqueTitle, "(n)" after the name when n other
    // document tabs show the same file.
    void PostConstruct(bool uniqueTitle);

private:
    // Quick search, pins and jumps.
    std::unique_ptr<TabQuickSearch> QuickSearchPart;
    std::unique_ptr<TabPins> PinsPart;
    std::unique_ptr<TabJumps> JumpsPart;

    void PrevConstruct();
    // A graph tab going first gives its table tab back its plain role.
    void ForgetSourceTab();
    // --- Side panes: their menus, the filter from outline rows, release ---
    void OutlineMenu(QPoint pos, bool fromDeleteKey);
    void AfterOutlineChange(int outlineRow);
    void RecolourSelectedRanges(unsigned colour);
    // The manual filter's rows from the outline's rows, in order.
    void AddOutlineRowsToFilter(const std::vector<OutlineRow>& rows);
    QTableWidgetItem* InfoMenuItem = nullptr;
    QMenu* SidePanelsMenu = nullptr;
    // Cuts the panes' signals to the tab, which is going.
    void ReleasePanes();
    void CreateInfoTable();
    void CreateOutlineTable();
    void RaisePanel(int panel);
    const char* TableName() const;
    // Set while the panels are fitted: their resizes are not the user's.
    bool FittingPanels = false;
    bool PanelsFitted = false;
    QList<QDockWidget*> LeftPanels() const;
    int PanelTitlesWidth() const;
    void RememberPanelWidth(QDockWidget* dock);
};
