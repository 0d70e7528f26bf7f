#pragma once
// The outline pane of a document tab: one row per selection range, bookmark,
// pinned-phrase hit, warning and error of the table, rebuilt when the marks
// change (in slices on a large table), and the commands on its rows: clear,
// re-colour, copy, compare and the filter by the outline.

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <vector>

class OutlineModel;
class QAction;
class QDockWidget;
class QMenu;
class QModelIndex;
class QTableView;
class QTimer;
class TabBase;
struct OutlinePin;

// An entry of the tab's selected-ranges list: first and last row, the
// range's row in the outline pane (the clicked row for the cell menu), kind
// bits.
struct RangeFromTo
{
    int row;
    int last;
    int outlineRow;
    int kinds;
};

class TabOutlinePane : public QObject
{
    Q_OBJECT

public:
    explicit TabOutlinePane(TabBase& tab);

    // The pane: its dock, its view and the view's model; null before Create.
    void Create();
    QDockWidget* Dock() const { return OutlineDock; }
    QTableView* View() const { return OutlineTable; }
    OutlineModel* Model() const { return Outline; }
    // 0 when the outline is empty or not built.
    int RowCount() const;
    // Cuts the view's signals to the pane, whose tab is going.
    void Release();
    // The row of the table's current row selected, unless the user is in
    // the pane.
    void FollowCurrentRow(int row);

    // Rebuilding. Refresh returns with the rows complete and gives the
    // number of rows the last pinned phrase matched; RefreshInSlices reads
    // the records of a large table in slices between repaints, and the rows
    // appear when the pass ends; with reportPins the status bar then tells
    // the pins' count.
    int Refresh();
    void RefreshInSlices(bool reportPins = false);
    // Ends a pass under way at once.
    void FinishWalk();
    bool Walking() const;
    // Tables of at most this many rows are read at once; when above 0 a
    // slice ends after this many records instead of after its time.
    static int RowsAtOnce;
    static int64_t SliceRecords;
    // Whether the rows were built with the table's current marks.
    bool IsCurrent() const;
    // Stores the table's change counters and counts as the outline's.
    void RememberMarks();
    // The pinned phrases as the outline matches them, each with a reference
    // held for the caller.
    std::vector<OutlinePin> Pins() const;

    // The outline kinds: the kind's action (null when the tab has none),
    // the title menu's entries and the state of its tristate "All/None".
    QAction* KindAction(int kind) const;
    void FillTitleMenu(QMenu& menu);
    Qt::CheckState AllNoneState() const;
    // "Copy All": the warning and error rows.
    QString CopyText() const;

    // The selected ranges the outline's and the cell menu's commands work
    // on; SelectedRows has one entry per selected outline row, with its
    // range's last row or -1. Both are rebuilt from the outline's selection
    // before every outline command.
    std::vector<RangeFromTo>& SelectedRanges() { return SelectedRangesList; }
    const std::vector<RangeFromTo>& SelectedRanges() const { return SelectedRangesList; }
    void FillSelectedRangeList();
    // Puts the range of outline row `outlineRow` into the ranges list; its
    // last row.
    int SaveItemInSelection(int outlineRow);

    // The commands on the selected rows.
    void Clear();
    void ClearMarks(bool selections, bool bookmarks);
    // Colour 0 is the tab's selection colour; with askColour the user
    // chooses one.
    void Recolour(bool askColour);
    // The filter by the outline with its questions (an open graph, a filter
    // already on, selections it would drop).
    void SetFilter();
    // The number of rows filtered, or the engine's refusal code.
    int Filter();

public slots:
    void onClicked(const QModelIndex& index);
    void CustomMenuRequested(QPoint pos);
    void DeleteOnShortcut();
    // Driven by the tristate box of the title menu.
    void AllNone();

private:
    // False when the pane is not rebuilt now (none, or refresh held off).
    bool StartRebuild();
    void WalkStep();
    void RowsComplete();
    void ReportPinsFixed();
    void Menu(QPoint pos, bool fromDeleteKey);
    void AfterChange(int outlineRow);
    void RecolourSelectedRanges(unsigned colour);

    TabBase& Tab;
    QDockWidget* OutlineDock = nullptr;
    QTableView* OutlineTable = nullptr;
    OutlineModel* Outline = nullptr;

    // The table's change counters and counts the outline was last built with.
    uint64_t OutlineSelectionChanges = 0;
    uint64_t OutlineBookmarkChanges = 0;
    int OutlineSelectedCount = 0;
    int OutlineBookmarkCount = 0;

    QTimer* WalkTimer = nullptr;
    bool ReportPinnedRows = false;

    std::vector<RangeFromTo> SelectedRangesList;
    std::vector<RangeFromTo> SelectedRowsList;
};
