#pragma once
// The base of every document tab (table and graph): a tab dock that owns its
// command actions, shares one record table and keeps its own copy of the view
// preferences. Every document command is a virtual slot with an empty or
// minimal body here; the table and graph tabs override what they support, so
// a command on a tab kind that does not support it does nothing.

#include "ComActionBase.h"
#include "PrefTable.h"
#include "TearOffTabDock.h"

#include <QList>
#include <QPixmap>

class LineEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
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
    // Closes this tab through the tab bar that holds it, asking first when
    // it is changed; a tab in no tab bar stays open.
    void CloseSatellites();
    // Rows, Filtered and Selected from the table's counts, then the command
    // states; walks no rows.
    virtual void RecalculateLocalInformer();

    // The document's changed state in its title: a trailing "*" while the
    // table's records or marks differ from its file, none after a save.
    virtual void CheckWasEditForAsterisk();
    // Parts of the tab that later parts build (empty until then): the side
    // panes, the pinned phrases.
    void createPaneDocks();
    void RestorePinnedPhrases();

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
    void SaveData() override;
    void NotSaveData() override;
    void SetTabDockFocus() override;
    void ChangeActive(bool active) override;
    QString DocumentPath() const override;
    int GraphRole() const override;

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
    // The idle step's state and calls (tabperf). The change counters last
    // seen by the idle step, and the row last synchronised into the panes.
    uint64_t SeenSelectionChanges = 0;
    uint64_t SeenBookmarkChanges = 0;
    int SyncedRow = -1;
    // Placeholders (Placeholder_IdleCalls.cpp) until the side panes and the
    // tab base's changed state bring theirs: the outline rebuild, which
    // gives the rows of the last pinned phrase, and the title's asterisk.
    virtual int RefreshOutlineTable();

    // --- Toolbar, command states, informer and marking rows (issue 21) ---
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
    QList<RangeFromTo> SelectedRangesList;
    // The operations of the tab's history, by code.
    enum SaveOperation : unsigned
    {
        OpSelect,
        OpDeselect,
        OpSelectByExpression,
        OpSelectAll,
        OpClearSelections,
        OpPin,
        OpUnpin,
        OpFilter,
        OpFilterSelected,
        OpManualFilter,
        OpClearFilter,
        OpBookmark,
        OpBookmarkByExpression,
        OpClearBookmark,
        OpClearAllBookmarks,
    };
    // Records one operation in the tab's history.
    void SaveOpearation(SaveOperation code, const char* text1, const char* text2, int from, int to,
                        unsigned colour);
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
    // The tab's pinned phrases, in pinning order.
    QList<PinnedStruct> PinnedPhrases;

public slots:
    void onEditableBoxChecked(int state);
    void GoToTextEdited(const QString& text);
    // The find box's slots; their bodies come with the quick search.
    virtual void SearchHistoryCurIndexChanged(int index);
    virtual void EditingFindFinished();
    virtual void FindTextEdited(const QString& text);
    virtual void FindCursorPositionChanged(int oldPosition, int newPosition);
    virtual void FindListBox_context_menu(const QPoint& pos);

protected:
    // The find box's drop-down list: a right release is taken, a Delete
    // release also deletes the history entry.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // --- end of issue 21 ---

protected:
    // The title: with uniqueTitle, "(n)" after the name when n other
    // document tabs show the same file.
    void PostConstruct(bool uniqueTitle);

private:
    void PrevConstruct();
    // A graph tab going first gives its table tab back its plain role.
    void ForgetSourceTab();
    const char* TableName() const;
};
