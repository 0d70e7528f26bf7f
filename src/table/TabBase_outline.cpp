// The outline pane's commands: rebuild, click, the selection lists, the
// context menu and the Delete key, clearing, re-colouring, Copy All, the
// kind flags and the filter by the outline.
#include "ClearOutlineDialog.h"
#include "OperationHistory.h"
#include "OutlineModel.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "ScriptLogicalExpParser.h"
#include "ShellWindow.h"
#include "TabBase.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace
{
constexpr int ClearCommand = 96;
constexpr int CopyPlainCommand = 93;
constexpr int CopyRtfCommand = 94;
constexpr int CompareRangesCommand = 95;
constexpr int ReplaceColourCommand = 92;
// Longest line Copy All writes, counted in characters with the kind prefix and the closing
// newline.
constexpr int CopyLineLimit = 1099;
} // namespace

// A kind outside 0 to JUMP_Nums - 1 gives null, as a kind without a button may, so callers test
// the result before using it.
QAction* TabBase::OutlineKindAction(int kind) const
{
    return kind >= 0 && kind < JUMP_Nums ? ToolBars().OutlineAction(kind) : nullptr;
}

// Zero also stands for a tab without an outline. The commands below leave on zero, and past that
// test they use Outline without checking it again.
int TabBase::OutlineRowCount() const
{
    return Outline ? Outline->rowCount() : 0;
}

// StartOutlineRebuild calls this before the rows are built, so marks that change while a sliced
// pass is still running leave the outline stale rather than current.
void TabBase::RememberOutlineMarks()
{
    if (!Table) return;
    OutlineSelectedCount = Table->NumSelected;
    OutlineBookmarkCount = Table->Bkmarks.Length();
    OutlineSelectionChanges = Table->SelectionChanges;
    OutlineBookmarkChanges = Table->BookmarkChanges;
}

bool TabBase::OutlineIsCurrent() const
{
    // The change counters are compared, not the numbers of marks: one bookmark removed and another
    // set leaves the number the same although the rows differ.
    return Table && OutlineSelectionChanges == Table->SelectionChanges &&
           OutlineBookmarkChanges == Table->BookmarkChanges;
}

// Callers that read the rows or the pins' count at once (scripts, the
// filter by the outline, the graph) get them complete: a pass still under
// way is finished here.
int TabBase::RefreshOutlineTable()
{
    if (!StartOutlineRebuild()) return 0;
    FinishOutlineWalk();
    return Outline->Rows().PinHits();
}

// True means that a rebuild was started, not that it has ended: the pass may still be walking, and
// then OutlineWalkStep or FinishOutlineWalk completes it. False leaves the old rows standing.
bool TabBase::StartOutlineRebuild()
{
    if (!Outline || !OutlineTable || !ShellWindow::ImmediateRefresh) return false;
    Halvo::TQ::Funcs(tqGui, 0, 2, "RefreshOutlineTable", "RefreshOutlineTable");
    UserDialogs::Current().FindDialogChangeTab(nullptr);
    // The view's signals stay off while its rows are replaced. The earlier state is put back
    // afterwards, so a caller that had already blocked them keeps them blocked.
    const bool blocked = OutlineTable->blockSignals(true);
    RememberOutlineMarks();
    std::vector<OutlinePin> pins = OutlinePins();
    const bool done = Outline->StartRebuild(Prefs.Outline, pins);
    // Gives back the share that OutlinePins took or created for each pin, whether or not the pass
    // has ended. Without this every rebuild would leak one share per pin.
    for (OutlinePin& pin : pins)
        if (pin.Expr) pin.Expr->Release();
    OutlineTable->blockSignals(blocked);
    // the copy menu lists the selection colours the rebuild just counted
    Clipboard().RebuildColorsCopyMenu();
    if (done) OutlineRowsComplete();
    Halvo::TQ::Funce(tqGui, 0, 2, "RefreshOutlineTable");
    return true;
}

// A row of a stale outline may point past the rows in view: it moves nothing.
void TabBase::onOutlineClicked(const QModelIndex& index)
{
    if (!Outline || !index.isValid() || index.row() >= Outline->rowCount()) return;
    // Two numberings meet here: index.row() counts the outline's lines, while Row is the row in
    // the table's view.
    const int row = Outline->Row(index.row()).Row;
    if (row < 0 || row >= Table->Size) return;
    SetCurrentPosition(row);
}

// Fills the two lists that clearing and re-colouring work from: one entry per chosen outline row,
// and the ranges those rows belong to. They hold copies of the row numbers, so they stay usable
// while the marks change, but must be filled anew for each command.
void TabBase::FillSelectedRangeList()
{
    SelectedRowsList.clear();
    SelectedRangesList.clear();
    if (!Outline || !OutlineTable) return;
    std::vector<int> rows;
    // A selected row yields an index for each of its selected columns; taking column 1 alone
    // counts the row once.
    for (const QModelIndex& index : OutlineTable->selectionModel()->selectedIndexes())
        if (index.column() == 1) rows.push_back(index.row());
    if (rows.empty())
    {
        // With nothing selected, the current row stands in for the selection.
        const QModelIndex current = OutlineTable->currentIndex();
        if (!current.isValid()) return;
        rows.push_back(current.row());
    }
    for (int i : rows)
    {
        if (i < 0 || i >= Outline->rowCount()) continue;
        const OutlineRow& row = Outline->Row(i);
        // The call also appends the range to SelectedRangesList. A row outside any range gets -1
        // as its end.
        const int last = (row.Kinds & OUTLINE_RANGE) ? SaveItemInSelection(i) : -1;
        SelectedRowsList.push_back({row.Row, last, i, row.Kinds});
    }
}

// Walks up to the range row that the outline row belongs to (or row 0).
int TabBase::SaveItemInSelection(int outlineRow)
{
    if (!Outline || outlineRow < 0 || outlineRow >= Outline->rowCount()) return -1;
    int j = outlineRow;
    // If outline row 3 is the range row for table rows 10 to 14 and row 5 lies inside it, a call
    // with 5 steps 5, 4, 3, stores 10 and 14 and returns 14.
    while (j > 0 && !Outline->Row(j).IsRangeRow())
        --j;
    const OutlineRow& range = Outline->Row(j);
    SelectedRangesList.push_back({range.Row, range.Last, j, range.Kinds});
    return range.Last;
}

void TabBase::OutlineTablesCustomMenuRequested(QPoint pos)
{
    OutlineMenu(pos, false);
}

void TabBase::OutlineDeleteOnShortcut()
{
    OutlineMenu(QPoint(), true);
}

// Serves both the context menu and the Delete key. Either way the lists are filled and the clear
// mode is set first, because delete_outline relies on both. From the key, pos is not used.
void TabBase::OutlineMenu(QPoint pos, bool fromDeleteKey)
{
    if (OutlineRowCount() == 0) return;
    FillSelectedRangeList();
    bool bookmarks = false, ranges = false;
    for (const RangeFromTo& entry : SelectedRowsList)
    {
        bookmarks = bookmarks || (entry.kinds & OUTLINE_BOOKMARK);
        ranges = ranges || (entry.kinds & OUTLINE_RANGE);
    }
    if (!bookmarks && !ranges) return;
    // Mode 0 clears ranges, 1 clears bookmarks, and 2, for a choice holding both, makes
    // delete_outline open the dialog.
    ClearOutlineDialog::OutlineClearMode = bookmarks && ranges ? 2 : ranges ? 0 : 1;
    if (fromDeleteKey)
    {
        delete_outline();
        return;
    }
    QMenu menu(this);
    menu.addAction(Actions[ClearCommand]);
    if (ranges)
    {
        menu.addAction(Actions[CopyPlainCommand]);
        menu.addAction(Actions[CopyRtfCommand]);
        menu.addSeparator();
        menu.addAction(Actions[ReplaceColourCommand]);
    }
    if (SelectedRangesList.size() == 2)
    {
        menu.addSeparator();
        menu.addAction(Actions[CompareRangesCommand]);
    }
    UserDialogs::Current().ExecMenu(&menu, OutlineTable->viewport()->mapToGlobal(pos));
}

void TabBase::delete_outline()
{
    if (OutlineRowCount() == 0) return;
    switch (ClearOutlineDialog::OutlineClearMode)
    {
        case 0:
            delete_outline_select();
            break;
        case 1:
            delete_outline_bookmark();
            break;
        default:
        {
            ClearOutlineDialog dialog(this, window());
            UserDialogs::Current().ExecDialog(&dialog);
            break;
        }
    }
}

void TabBase::delete_outline_select()
{
    delete_outline_multiply(true, false);
}

void TabBase::delete_outline_bookmark()
{
    delete_outline_multiply(false, true);
}

// Rows of a stale outline reach the table only through the checked
// operations, which skip what is out of view or already in the asked state.
void TabBase::delete_outline_multiply(bool selections, bool bookmarks)
{
    if (OutlineRowCount() == 0) return;
    // Read before the marks change, since the rebuild replaces the rows; AfterOutlineChange then
    // selects the row at this place.
    const int current = OutlineTable->currentIndex().row();
    TableGuard(*this, "Clear outline",
               [&]
               {
                   if (selections)
                       for (const RangeFromTo& entry : SelectedRangesList)
                           Marks().AddOrRemoveRowSelection(entry.row, entry.last, false, 0);
                   if (bookmarks)
                       for (const RangeFromTo& entry : SelectedRowsList)
                           if (entry.kinds & OUTLINE_BOOKMARK) Marks().SetBookmark(entry.row, false);
               });
    AfterOutlineChange(current);
}

// Rebuilds the outline in full, not in slices, so that the row count below is final when a row is
// selected again.
void TabBase::AfterOutlineChange(int outlineRow)
{
    RememberOutlineMarks();
    RefreshOutlineTable();
    UpdateBase();
    const int rows = OutlineRowCount();
    if (rows == 0 || outlineRow < 0) return;
    // The outline may have become shorter: if the last of 5 rows, row 4, went away, row 3 is
    // selected. A negative row, meaning there was no current one, selects nothing.
    OutlineTable->selectRow(std::min(outlineRow, rows - 1));
}

void TabBase::RecolourSelectedRanges(unsigned colour)
{
    const int current = OutlineTable->currentIndex().row();
    TableGuard(*this, "Recolour outline",
               [&]
               {
                   for (const RangeFromTo& entry : SelectedRangesList)
                       Marks().AddOrRemoveRowSelection(entry.row, entry.last, true, colour);
               });
    AfterOutlineChange(current);
}

void TabBase::change_color_info_select()
{
    if (OutlineRowCount() == 0) return;
    FillSelectedRangeList();
    RecolourSelectedRanges(0);
}

// The chosen colour re-colours the ranges only; the tab's selection colour stays.
void TabBase::change_new_color_info_select()
{
    if (OutlineRowCount() == 0) return;
    FillSelectedRangeList();
    const QColor colour =
        UserDialogs::Current().GetColor(QColor(QRgb(Prefs.ColorSelect)), window(), QString());
    // An invalid colour, as a cancelled choice gives, leaves the ranges as they are.
    if (!colour.isValid()) return;
    // QColor::rgb() carries a full alpha byte, which the mask removes: 0xFFFF8000 becomes
    // 0x00FF8000.
    RecolourSelectedRanges(colour.rgb() & 0x00FFFFFFu);
}

QString TabBase::OutlineCopyText() const
{
    QString text;
    const int rows = OutlineRowCount();
    for (int i = 0; i < rows; ++i)
    {
        const int kinds = Outline->Row(i).Kinds;
        if (!(kinds & (OUTLINE_WARNING | OUTLINE_ERROR))) continue;
        // The width of -7 pads on the right, so ERROR takes as much room as WARNING and the texts
        // line up. A row with both kinds is labelled WARNING.
        QString line = QStringLiteral("%1: ").arg(
            (kinds & OUTLINE_WARNING) ? QStringLiteral("WARNING") : QStringLiteral("ERROR"), -7);
        line += Outline->Text(i);
        if (!line.endsWith(QLatin1Char('\n'))) line += QLatin1Char('\n');
        // A line of 1500 characters keeps its first 1098 and gets a newline, 1099 in all, so a cut
        // line still ends properly.
        if (line.size() > CopyLineLimit) line = line.left(CopyLineLimit - 1) + QLatin1Char('\n');
        text += line;
    }
    return text;
}

void TabBase::OutlineCopyAll()
{
    QApplication::clipboard()->setText(OutlineCopyText());
}

// Driven by the tristate box of the Outline title menu.
void TabBase::OutlineAllNone()
{
    // Works only as a slot of a check box: called directly, there is no sender and nothing
    // happens.
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box) return;
    const Qt::CheckState state = box->checkState();
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        QAction* action = OutlineKindAction(kind);
        if (!action || !action->isEnabled()) continue;
        // The middle state brings back the kinds saved in the global preferences. Disabled kinds
        // were skipped above and keep their state.
        const bool on = state == Qt::Checked     ? true
                        : state == Qt::Unchecked ? false
                                                 : PrefGlobal::ParamsTabTable.Outline[kind];
        ToolBars().SetOutlinesCheck(kind, on);
    }
    RefreshOutlineInSlices();
}

// Clears away what stands against the filter, asking before each step. Answering No stops there
// but does not undo earlier steps: a graph closed by the first question stays closed.
void TabBase::SetFilterByOutline()
{
    if (OutlineRowCount() == 0) return;
    if (GraphRoleValue == 2)
    {
        if (ShellServices::Question(
                QStringLiteral("You can't set filter while the graph is open.\nClose the graph?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return;
        CloseGraph();
    }
    // FilterByOutline refuses with -5 while a filter is on, so the old one has to go first.
    if (Table->FilterOn)
    {
        if (ShellServices::Question(QStringLiteral("Remove previous filter"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return;
        ClearFilter();
    }
    if (!Prefs.Outline[JUMP_SELECTIONS] && Table->NumSelected > 0)
    {
        if (ShellServices::Question(QStringLiteral("Setting filter removes selections. Set filter?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return;
        Table->ClearSelections();
    }
    FilterByOutline();
}

void TabBase::AddOutlineRowsToFilter(const std::vector<OutlineRow>& rows)
{
    // Expects rows in ascending order. After range 10 to 14 this is 14, so a plain row 14 is
    // skipped, row 20 is added, and a second entry for row 20 is skipped.
    int lastAdded = -1;
    for (const OutlineRow& row : rows)
    {
        if (row.Kinds & OUTLINE_RANGE)
        {
            // a row inside a range was added with its range row
            if (row.IsRangeRow() && Table->ManualFilterUpdateSelRange(row.Row, row.Last))
                lastAdded = row.Last;
            continue;
        }
        if (row.Row > lastAdded && Table->ManualFilterAdd(row.Row)) lastAdded = row.Row;
    }
}

// The engine gets a current outline: the idle step rebuilds it only every
// few hundred milliseconds, and a range row that no longer starts its range
// would be refused and leave the filter short.
int TabBase::FilterByOutline()
{
    // Returns the count from ManualFilter, 0 when there is no outline or table or the guarded work
    // fails, and -5 when a filter is already on.
    if (!Outline || !Table) return 0;
    if (Table->FilterOn) return -5;
    if (!ShellWindow::ImmediateRefresh)
    {
        // StartOutlineRebuild does nothing while this flag is off, so it is switched on first, and
        // it stays on afterwards.
        ShellWindow::ImmediateRefresh = true;
        RefreshOutlineTable();
    }
    else if (!OutlineIsCurrent() || Outline->Rows().Walking())
        RefreshOutlineTable();
    const std::vector<OutlineRow>& rows = Outline->Rows().Rows();
    // Taken before the filter is applied, so that AskPostFilter can set the count against the
    // total from before.
    const int total = Table->RecordCount;
    int count = 0;
    const bool done = TableGuard(*this, "Filter by outline",
                                 [&]
                                 {
                                     Table->ManualFilterPrepare(static_cast<int>(rows.size()),
                                                                Prefs.Outline[JUMP_SELECTIONS]);
                                     AddOutlineRowsToFilter(rows);
                                     count = Table->ManualFilter();
                                 });
    // A failed run leaves no history entry and skips the refresh after filtering.
    if (!done) return 0;
    History().SaveOpearation(OP_MANUAL_FILTER, nullptr, nullptr, 0, 0, 0);
    Marks().AskPostFilter(count, total);
    AfterFilter();
    return count;
}
