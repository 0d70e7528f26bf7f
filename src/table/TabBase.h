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
#include "TabInfoPane.h"
#include "TabJumps.h"
#include "TabMarks.h"
#include "TabOutlinePane.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TabSaving.h"
#include "TabSidePanes.h"
#include "TabToolBars.h"
#include "TearOffTabDock.h"

#include <QIcon>
#include <QList>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QModelIndex;
struct OutlinePin;
class QColor;
class QMenu;
class QFont;
class QFontMetrics;
class GraphWidgetLink;
class TabInfoPane;
class TabOutlinePane;
class TabSidePanes;
class TabCommands;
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

    // The record table the tab shows, shared with its graph tab.
    TqTable* RecordTable() const { return DocTable; }
    // The tab's own copy of the view preferences, to read. What changes
    // them asks the tab (the requests below), which repaints and records
    // what the change needs; only the tab's own parts write them directly.
    const PrefTable& ViewPrefs() const { return DocPrefs; }

    // --- Requests that change the view preferences ---
    // The find dialog's "Match case": the case a new search text is given.
    void UseMatchCase(bool on) { DocPrefs.SearchMatchCase = on; }
    // The preferences dialog's Apply: the grid and the row-number column of
    // copies and exports, then the rows repainted.
    void ApplyDisplayPreferences(int gridMode, bool exportRowNumbers);
    // Another view of the same table (the graph tab) switched presentation
    // errors: kept here, checked on the command and on the error jumps'
    // kind, which is only usable while errors are shown.
    void UsePresentationErrors(bool shown);
    // Another view of the same table chose the kinds the jumps (or, with
    // outline, the outline) follow: checked here as on the user's own
    // kind buttons.
    void UseKindFlags(bool outline, const PrefTable& from);
    // The graph's background colour the user chose.
    void UseGraphBackColour(const QColor& colour);
    // Pins the search text in colour (0: the highlight colour); the
    // highlight colour of the tab stays as it is.
    void PinSearchInColour(unsigned colour);
    // One jump kind or one outline kind on or off: its action checked, the
    // tab's flag and the program's default set; the outline is not rebuilt
    // (the kinds' own command does that).
    void SetJumpsCheck(int kind, bool on);
    void SetOutlinesCheck(int kind, bool on);
    // A side panel was shown or hidden from outside the tab (the Scripts
    // pane): "Side Panels" follows whether any panel is still shown.
    void FollowSidePanels();
    // A document built by "Functions document" from another tab's calls.
    bool IsFunctionsDocument() const { return FunctionsDoc; }

    // The informer's counts: rows, filtered rows and selected rows.
    int RowCount() const { return RowTotal; }
    int FilteredCount() const { return FilteredTotal; }
    int SelectedCount() const { return SelectedTotal; }
    void SetRowCount(int rows) { RowTotal = rows; }
    void SetFilteredCount(int filtered) { FilteredTotal = filtered; }
    void SetSelectedCount(int selected) { SelectedTotal = selected; }

    // Where the Scripts pane stands: 0 not placed here, 1 placed and
    // shown, 2 placed but covered.
    int ScriptPanePlacement() const { return ScriptPaneState; }
    // The Scripts pane was placed in this tab and shown (the Scripts
    // panel's "Script On/Off").
    void ScriptPaneMovedIn() { ScriptPaneState = 1; }
    // The Scripts pane is no longer in this tab: switched off, or placed in
    // another tab.
    void ScriptPaneMovedOut() { ScriptPaneState = 0; }

    // "Jump to end" from the main window: the view goes to the last row and
    // follows the end of a growing table from then on.
    void FollowEnd();

    // The graph link: the table tab a graph tab shows (null for any other
    // tab), cleared when that table tab goes first.
    TabTable* GraphSource() const { return SourceTab; }
    // This tab becomes the graph tab of source: graph role here, "graph
    // open" on the source.
    void AttachToSource(TabTable* source);
    // The source table tab is closing: this graph tab keeps its own share
    // of the table and shows it alone; what it handed to that tab is off
    // from now on.
    void SourceTabClosed();

    // The next idle step refreshes the outline and the title as after a
    // change of the marks, whether or not the table's counters moved: a
    // selection that found nothing new still rebuilds the outline.
    void RequestMarksRefresh() { LastSelectionChanges = 0; }

protected:
    // True once for every change of the table's selections or bookmarks
    // since the last call: the idle steps' test, two comparisons.
    bool TakeMarksChanges();
    void SetFunctionsDocument(bool functions) { FunctionsDoc = functions; }

private:
    // The tab's core state, reached through the functions above.
    TqTable* DocTable = nullptr;
    bool FunctionsDoc = false;
    int GraphRoleValue = 0; // 0 table, 1 graph tab, 2 table whose graph is open
    PrefTable DocPrefs;
    int RowTotal = 0;
    int FilteredTotal = 0;
    int SelectedTotal = 0;
    int ScriptPaneState = 0;
    bool AtEnd = true;
    TabTable* SourceTab = nullptr;
    uint64_t LastSelectionChanges = 0;
    uint64_t LastBookmarkChanges = 0;

    // Covered or shown when the side panels are switched off.
    void SetScriptPanePlacement(int placement) { ScriptPaneState = placement; }
    // The binding list's slots that only forward to a part (a child).
    TabCommands* CommandSlots = nullptr;

    // Who may change a tab: other windows, libraries and scripts read its
    // state through the accessors and change it only through the named
    // requests above, each of which shows and records what it changed. The
    // friends below are the tab's own parts, each changing the settings its
    // own commands stand for in steps a request cannot take (a colour
    // dialog's answer, a kind action's toggle, the model's column moves);
    // the table tab, a kind of tab, changes its own. The test peer puts a
    // tab into a state for a test (tests/common/TabTestPeer.h).
    friend class PaneDocks;
    friend class TabCommands;
    friend class TabHistory;
    friend class TabMarks;
    friend class TabPins;
    friend class TabQuickSearch;
    friend class TabSidePanes;
    friend class TabTableModel;
    friend class TabToolBars;
    friend class TabTestPeer;

protected:
    // The view preferences to change, for the friends above and the kinds
    // of tab.
    PrefTable& ChangeablePrefs() { return DocPrefs; }

public:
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
    // The document's name (WholeTabTitle) with this tab's suffix and the
    // changed mark, as its window title and its tab's text: after the
    // document took another name.
    void ShowDocumentTitle();
    // Every tab that shows this tab's document: this one, its table tab and
    // that table's graph tab, each once.
    QList<TabBase*> DocumentTabs();
    // After the document took another name: each of those tabs names it,
    // in its title and its information pane.
    void ShowDocumentTitleEverywhere();
    // What this kind of tab adds to the document's name in its title.
    virtual QString TitleSuffix() const { return QString(); }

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
    // False for a command this tab cannot carry out now: the window's
    // enabling pass leaves it off, in the tab and in the window.
    virtual bool ServesCommand(int /*command*/) const { return true; }
    // The line edit that takes a row number, when the tab has one.
    virtual QWidget* GoToLineEdit();

    // The docking base's hooks.
    void TabContextMenu(QPoint pos) override;
    bool IsDocumentChanged() override;
    // False, with the reason to the user, while the tab is being saved.
    bool CheckBeforCloseAsk() override;
    void CallBeforeClose() override;
    bool SaveData() override;
    void NotSaveData() override;
    void SetTabDockFocus() override;
    void ChangeActive(bool active) override;
    QString DocumentPath() const override;
    int GraphRole() const override;

    // --- Side panels, info pane, outline pane, aux-tree pane  ---
    // The side panels (their docks, width and menus, the aux-tree pane),
    // the info pane and the outline pane. The command slots below that
    // work on them forward to them.
    TabSidePanes& SidePanes();
    TabInfoPane& InfoPane();
    TabOutlinePane& OutlinePane();
    const TabOutlinePane& OutlinePane() const;
    // Switches the table's relative time from the info pane or the
    // command; a graph keeps the times it was built with.
    void SwitchRelativeTime();

private:
    std::unique_ptr<TabSidePanes> SidePanesPart;
    std::unique_ptr<TabInfoPane> InfoPanePart;
    std::unique_ptr<TabOutlinePane> OutlinePanePart;

public:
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
    virtual void PrefInsertFunc();
    virtual void PrefIndentText();
    virtual void PrefRelativeTime();
    virtual void PrefChooseColor4Selection();
    virtual void PrefShowPresenErrors();
    virtual void PrefChooseAuxTreeLevels();
    virtual void Go1StepBack();
    virtual void Go1StepForward();
    virtual void FindNext();
    virtual void FindBack();
    virtual void RowsPaste();
    virtual void RowsDelete();
    virtual void SelectByCond();
    virtual void FilterByCond();
    virtual void ClearFilter();
    virtual void BookmarkCurrentOnOff();
    virtual void BookmarkByCond();
    virtual void ClearBookmarks();
    virtual void FindInHistory();
    virtual void delete_outline();
    virtual void SetFilterByOutline();
    virtual void CollapseAllHistory();
    virtual void ExpandAllHistory();

    // --- Toolbar, command states, informer and marking rows ---
public:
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

    // --- A search text handed to the tab (the find dialog) ---
    // Makes text, in mode and with matchCase, the table's search expression
    // and puts it at the front of the shared history, as a text used in the
    // find box would be; false (nothing recorded, nothing said) when it is
    // blank or does not compile.
    bool UseSearchText(const QString& text, bool matchCase, int mode);
    // True when the table has a usable search expression; otherwise tells
    // the user why not.
    bool CheckSearchExpression();
    // Each of these works on the table's search expression by the road of
    // the tab's own command: the next or previous match; every match
    // selected in the tab's selection colour or bookmarked (the count, or
    // negative when nothing was done); the expression pinned unless it is
    // pinned already.
    void FindMatch(bool forward);
    int SelectMatches();
    int BookmarkMatches();
    void PinMatches();
    // The find dialog's Filter: the filter that is on is cleared; with on,
    // once useText made the dialog's text the search expression, the rows
    // that match are filtered (back takes the focus afterwards). The main
    // window's updates run again when it ends, whatever happened.
    void ReplaceFilter(bool on, const std::function<bool()>& useText, QWidget* back);
    // A search expression that matches the record's non-empty visible
    // fields, joined as the find dialog's AND/OR choice says.
    QString RecordExpression(TqdRecord& record);
    // A colour the user chose for new selections or for highlights: kept in
    // the tab's view preferences and shown on the command's button and
    // action.
    void UseMarkColour(bool highlight, const QColor& colour);

public slots:
    // The find box's slots, connected by name; the quick search does
    // their work.
    virtual void SearchHistoryCurIndexChanged(int index);
    virtual void EditingFindFinished();
    virtual void FindTextEdited(const QString& text);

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
    // A graph tab going first gives its table tab back its plain role.
    void ForgetSourceTab();

private:
    // Quick search, pins and jumps.
    std::unique_ptr<TabQuickSearch> QuickSearchPart;
    std::unique_ptr<TabPins> PinsPart;
    std::unique_ptr<TabJumps> JumpsPart;

    void PrevConstruct();
    const char* TableName() const;
};
