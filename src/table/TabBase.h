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
#include "TearOffTabDock.h"

#include <QIcon>
#include <QList>
#include <QPixmap>

#include <cstdint>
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
    int QuickSearchMode = 3;
    bool QuickSearchFlag = true;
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
    void RestorePinnedPhrases();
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
    // Ctrl+G: the keyboard goes to the go-to box, its text selected to be
    // typed over.
    void FocusGoToBox();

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
    // The idle step's state: the change counters it last saw,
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
    // Selects (on) or deselects the rows from..to in either order, both
    // bounds clamped into the rows in view; colour 0 is the tab's selection
    // colour. Nothing on a table without rows.
    void AddOrRemoveRowSelection(int from, int to, bool on, unsigned colour);
    // The same for the record at one row of the view.
    void AddOrRemoveRecordSelection(int row, TqdRecord& record, bool on);
    // A search expression matching the record's non-empty visible fields,
    // joined as the find dialog's AND/OR choice says; empty when no term
    // could be written.
    QString MakeFieldsStringFromeRec(TqdRecord& record);
    // False, after telling the user, when the table has no usable search
    // expression.
    bool AskEmptySearchExpression();
    // Checks the kind's jump (outline) action and sets the tab's and the
    // defaults' flag; the outline is not rebuilt.
    void SetJumpsCheck(int kind, bool on);
    void SetOutlinesCheck(int kind, bool on);
    // Builds the nine toolbars into window, enabled or not.
    void AddToolBar(QMainWindow* window, bool enabled);
    void SetCheckFilterAction(bool on);
    void SetEditableBox(bool enabled);
    void AddDataToLocalInformer(const QString& key, int value);
    // The informer's text for the current counters.
    QString InformerText() const;
    // Gives a tool button a new menu and releases the one it had.
    static void ReplaceButtonMenu(QToolButton* button, QMenu* menu);

    QAction* JumpsActions[JUMP_Nums] = {};
    QAction* OutlinesActions[JUMP_Nums] = {};
    QList<QToolBar*> ToolBars;
    QComboBox* FindComboBox = nullptr;
    LineEdit* FindLineEdit = nullptr;
    QLineEdit* GoToEdit = nullptr;
    QLabel* InformerLabel = nullptr;
    QToolButton* PinButton = nullptr;
    QToolButton* HighlightButton = nullptr;
    QToolButton* SelectButton = nullptr;
    QToolButton* FilterButton = nullptr;
    QToolButton* BookmarkButton = nullptr;
    QToolButton* PrevStopButton = nullptr;
    QToolButton* NextStopButton = nullptr;
    QToolButton* CopyButton = nullptr;
    QToolButton* PasteButton = nullptr;
    QToolButton* SidePanelsButton = nullptr;
    // The bookmark marker in the bookmark colour, drawn with the button's icon.
    QPixmap BookmarkPixmap;
    // The tab's pinned phrases, in pinning order; each holds one share of
    // its compiled expression.
    PinnedList PinnedPhrases;

    // --- quick search, highlights, pinned phrases and jumps ---
    // The pinned phrase that the find box's current item equals; -1 for
    // none. While it is set, the conditional highlight leaves its rows to
    // that phrase.
    int CurrentPinned = -1;
    // "&Highlight Matches" is checked.
    bool HighlightMatchesOn() const;
    // The find box's current text.
    QString QuickSearchText() const;
    // The table's one search object; null without a table.
    TqTableSearch* QuickSearch() const;
    // Whether Shift is held (through the program's replaceable interface).
    bool ShiftHeld() const;
    // The find box's cursor-moved flag: while set, the box paints no
    // pinned-phrase colour.
    void SetFindCursorMoved(bool moved);
    // Sets the table's search expression from text (UTF-8, whole); true
    // when it is usable. mode is updated to the mode in force.
    bool TestingFindString(const QString& text, bool matchCase, int& mode);
    // Records a valid text at the front of the program's search history;
    // false (nothing recorded) for a blank or invalid text.
    bool AddStringToSearchHistory(const QString& text, bool matchCase, int mode);
    // Refills every other tab's find box from the history.
    void SearchHistoryListCheck();
    void CheckFindButtons(const QString& text);
    void SearchForwardBase();
    void SearchBackwardBase();
    // Pins (1), unpins (0) or follows "Pin Phrase" (-1) the find box's text.
    void PinPhrase(int how);
    void DeleteFixedHighlight(int index, bool reopenMenu);
    QMenu* CreateHighlightMenu();
    bool isCurrentFixed() const;
    void PinnedPhrasesListCheck();
    // Takes the six kind actions' checked states into the tab's flags and
    // the program's defaults; the graph tab's flags follow.
    void TakeKindFlags(bool outline);

public slots:
    void onEditableBoxChecked(int state);
    void GoToTextEdited(const QString& text);
    // The find box's slots; their bodies come with the quick search.
    virtual void SearchHistoryCurIndexChanged(int index);
    virtual void EditingFindFinished();
    virtual void FindTextEdited(const QString& text);
    virtual void FindCursorPositionChanged(int oldPosition, int newPosition);
    virtual void FindListBox_context_menu(const QPoint& pos);
    void onDeleteFixedHighlight();
    void ActivateFixedHighlight();

public:
    // The find box's drop-down list: a right release is taken, a Delete
    // release also deletes the history entry.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // --- end of the toolbar, command states, informer and marking rows ---

    // Selections, filter, bookmarks and the operation history.
public:
    // The tab's operation history, made on first use; it lives as long as
    // the tab and works whether or not its tree is shown.
    OperationHistory& History();
    // The History tree over it, made on first use as a child of the tab; the
    // side panes place it in their History dock.
    HistoryView* HistoryTreeWidget();
    // Records one operation (null texts and zeros where the code keeps
    // nothing).
    void SaveOpearation(SaveOperation code, const char* text1, const char* text2, int from, int to,
                        unsigned colour);
    // What one detail line of the History tree shows.
    static OperationItem MakeOperationItem(const QString& label, const QString& value, const QColor& colour);
    // The search record of the history line under the last context menu,
    // which "Open in find dialog" reads.
    SearchHistStruct HistorySearch;
    // The history line under the last context menu: the operation (0 the
    // oldest) and its detail line (-1 the operation's own line); -1 none.
    int HistoryMenuOperation = -1;
    int HistoryMenuDetail = -1;

    // The steps every filter takes, in this order: AskPreFilter,
    // the table's filter, AskPostFilter, AfterFilter.
    bool AskPreFilter(bool keepSelections);
    // A negative count is a filter the table refused.
    void AskPostFilter(int count, int total);
    virtual void AfterFilter();
    void AfterSelect(int count);
    // Sets or clears one bookmark with its report and history entry; a row
    // outside the view or already in the asked state changes nothing.
    void SetTableBookmark(int row, bool on);
    // The position of a field among the visible columns, or -1.
    int FieldVisual(FIELD field) const;
    // The rows in view of the tab's table.
    int ViewRows() const;
    // Main-window updates stay suspended from a filter's report until its
    // refresh; ending the suspension is safe at any time.
    void ResumeMainWindowUpdates();
    bool MainWindowUpdatesSuspended() const { return UpdatesSuspended; }
    // Held by every filter command: whatever it meets (a declined question,
    // a refusal, an exception), the main window's updates run again when it
    // ends.
    struct FilterUpdatesGuard
    {
        TabBase& Tab;
        ~FilterUpdatesGuard() { Tab.ResumeMainWindowUpdates(); }
    };

public slots:
    void HistoryCustomMenuRequested(QPoint pos);

private:
    void SuspendMainWindowUpdates();
    int RepeatMode(const QVariant& stored) const;
    void ReplayOperation(unsigned code, const QString& phrase, bool matchCase, int mode,
                         const QColor& colour);
    bool RepeatEnabled(unsigned code, const QString& phrase) const;
    // The first pinned phrase equal to phrase, or null.
    const PinnedStruct* PinnedPhraseOf(const QString& phrase) const;
    OperationHistory* HistoryModel = nullptr;
    HistoryView* HistoryWidget = nullptr;
    bool UpdatesSuspended = false;
    // End of selections, filter, bookmarks and history.

    // Saving, closing and moving a tab.
public:
    // Writes the document to path as a list file: only its metadata when
    // recreate is false and the file holds these records, else whole. On
    // success the document is clean; false when nothing was written (the
    // user was told) and the document unchanged.
    bool SaveAsTqlFile(const QString& path, bool recreate);
    // Save and Save As with their outcome: false when the document was not
    // written (the name dialog cancelled, the write failed).
    bool SaveDocument();
    bool SaveDocumentAs();

private:
    int DocumentSourceKind() const;
    bool WriteTqlFile(const QString& path, bool recreate);
    void TakeSavedName(const QString& path);
    static bool HoldsTabs(const QWidget* window);
    // End of saving, closing and moving.

    // --- Record clipboard, copy by colours, paste and delete (clipboard) ---
public:
    // One distinct selection colour of the table, as the copy menu lists it.
    struct ColorsToCopyEntry
    {
        uint32_t Color = 0;
        QIcon Unchecked;
        QIcon Checked;
        bool IsChecked = false;
        bool Copy = false; // takes part in the next copy by colours
        int Rows = 0;
    };
    QList<ColorsToCopyEntry> ColorsToCopy;
    // The Copy button's menu: Copy, Copy All and a row per selection colour.
    QMenu* CreateColorsCopyMenu();
    // A new copy menu on the Copy button (the outline rebuild calls it).
    void RebuildColorsCopyMenu();
    // Fills the record clipboard in `mode` (0 selected, 1 colours, 2 all);
    // false, with the clipboard as it was, when there is nothing to copy.
    bool FillCopyInfo(uint32_t mode);
    // Mode 1 with the colours whose copy flag is set; false when none is.
    bool FillCopyInfoByColors();
    // False, after telling the user, when records may not go into this
    // tab's table (read-only or filtered; the source itself).
    bool AcceptsPaste(const char* oneselfText);
    // Asks to close an open graph first; false when the user declines.
    bool CloseGraphFirst(const QString& question);
    // The "Document "<name>" : <n> records <what>" report.
    void ReportRecords(int count, const char* what);

public slots:
    void CopyOneColor();
    void ChangeColorIcon();

private:
    void FillColorsCopyMenu(QMenu* menu);
    uint64_t ColorsMenuChanges = ~uint64_t(0);
    // End clipboard.

protected:
    // The title: with uniqueTitle, "(n)" after the name when n other
    // document tabs show the same file.
    void PostConstruct(bool uniqueTitle);

private:
    // Quick search and pins.
    void ReportFound(int row);
    // Records the find box's text when the user changed it.
    void RecordIfModified();
    // Steps 1 to 6 of pinning the find box's text; false when nothing was
    // pinned.
    bool PinOne();
    // A new pin menu on the pin button, the old one released.
    void AfterPinsChanged();
    QWidgetAction* PinMenuRow(QMenu* menu, int i, const QFont& font, const QFontMetrics& metrics);
    // What one jump looks for.
    struct JumpLooks
    {
        bool Selections = false;
        bool Bookmarks = false;
        bool Highlights = false;
        bool Warnings = false;
        bool DataErrors = false;
        bool ViewErrors = false;
        bool WalksRows() const { return Highlights || Warnings || DataErrors || ViewErrors; }
    };
    // False, after telling the user, when kind looks for nothing.
    bool JumpKindsFor(int kind, JumpLooks& looks) const;
    bool StopAt(int row, const JumpLooks& looks, QString& message) const;
    bool FindStop(bool forward, const JumpLooks& looks, int& target, QString& message) const;
    void MakeStopJump(int kind, bool forward);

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
