// The outline pane's commands: the selection lists, the context menu and the
// Delete key, clearing, re-colouring, Copy All, the kind flags of the title
// menu and the filter by the outline.
#include "TabOutlinePane.h"

#include "ClearOutlineDialog.h"
#include "ComActionId.h"
#include "OperationHistory.h"
#include "OutlineModel.h"
#include "PrefData.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TabBase.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QWidgetAction>

#include <algorithm>

namespace
{
// Longest line CopyText emits, counted in characters with the closing newline.
constexpr int CopyLineLimit = 1099;

// The manual filter's rows from the outline's rows, in order.
void addRowsToFilter(TqTable* table, const OutlineRowList& rows)
{
    // a manual filter is built with no filter on, where the rows are the
    // records
    ViewIndex lastAdded = ViewIndex::None();
    // The rows must come in ascending order: lastAdded is the highest row already in the filter,
    // and a row at or before it is skipped. With plain rows 4, 4 and 9, where the table accepts
    // each add, the second 4 is dropped and 9 goes in.
    for (const OutlineRow& row : rows)
    {
        // A range goes in whole through its range row, and lastAdded then jumps to the range's
        // end, so a later plain row at or before that end is not added again. If the table refuses
        // the range, lastAdded stays.
        if (row.Kinds & OUTLINE_RANGE)
        {
            // a row inside a range was added with its range row
            if (row.IsRangeRow() && table->ManualFilterUpdateSelRange(row.Row.get(), row.Last.get()))
                lastAdded = row.Last;
            // Taken for refused ranges too: the rows inside a range are not added one by one in
            // its place.
            continue;
        }
        // ManualFilterAdd is given the original record, not the row in view, hence the conversion.
        // lastAdded moves only when the table accepts the row.
        if (row.Row > lastAdded && table->ManualFilterAdd(table->ViewToOriginal(row.Row)))
            lastAdded = row.Row;
    }
}
} // namespace

// --- the outline kinds and the title menu ---

QAction* TabOutlinePane::KindAction(int kind) const
{
    // A kind outside 0 to JUMP_Nums - 1 gives null, so callers have to check the result before
    // using it.
    return kind >= 0 && kind < JUMP_Nums ? Tab.ToolBars().OutlineAction(kind) : nullptr;
}

// Kinds without an action and disabled ones have no say. One checked and one unchecked kind give
// the partial state; with no enabled kind at all the result is Unchecked.
Qt::CheckState TabOutlinePane::AllNoneState() const
{
    bool on = false, off = false;
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        QAction* action = KindAction(kind);
        if (!action || !action->isEnabled()) continue;
        (action->isChecked() ? on : off) = true;
    }
    return on && off ? Qt::PartiallyChecked : on ? Qt::Checked : Qt::Unchecked;
}

void TabOutlinePane::FillTitleMenu(QMenu& menu)
{
    auto* group = new QGroupBox(&menu);
    group->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
    auto* layout = new QHBoxLayout(group);
    auto* box = new QCheckBox(group);
    box->setObjectName(QStringLiteral("OutlineAllNone"));
    box->setTristate(true);
    box->setFixedWidth(16);
    box->setCheckState(AllNoneState());
    // clicked comes from the user's click and not from setCheckState, so setting the initial state
    // does not run AllNone. AllNone finds the box through sender(), which is why it hangs on this
    // signal directly.
    connect(box, &QCheckBox::clicked, this, &TabOutlinePane::AllNone);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("All/None"), group));
    auto* row = new QWidgetAction(&menu);
    row->setDefaultWidget(group);
    menu.addAction(row);
    menu.addSeparator();
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        menu.addAction(KindAction(kind));
        // Keeps the tab's flags as they are when the menu is built; AllNone goes back to them when
        // the box is clicked to its partial state.
        PrefGlobal::ParamsTabTable.Outline[kind] = Tab.ViewPrefs().Outline[kind];
    }
    if (RowCount() > 0)
    {
        menu.addSeparator();
        menu.addAction(Tab.Actions[FilterByOutlineCommand]);
        menu.addSeparator();
        menu.addAction(Tab.Actions[CopyAllOutlineCommand]);
    }
}

void TabOutlinePane::AllNone()
{
    // Works only as a slot of the check box: called directly there is no sender, and nothing
    // changes.
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box) return;
    const Qt::CheckState state = box->checkState();
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        QAction* action = KindAction(kind);
        if (!action || !action->isEnabled()) continue;
        // The box has already moved to its new state here. Checked turns the enabled kinds on and
        // Unchecked turns them off; the partial state gives each kind the flag FillTitleMenu
        // stored, so flags on, off, on come back as on, off, on.
        const bool on = state == Qt::Checked     ? true
                        : state == Qt::Unchecked ? false
                                                 : PrefGlobal::ParamsTabTable.Outline[kind];
        Tab.SetOutlinesCheck(kind, on);
    }
    // One rebuild after the loop serves all the changed kinds.
    RefreshInSlices();
}

QString TabOutlinePane::CopyText() const
{
    QString text;
    const int rows = RowCount();
    for (int i = 0; i < rows; ++i)
    {
        const int kinds = Outline->Row(i).Kinds;
        if (!(kinds & (OUTLINE_WARNING | OUTLINE_ERROR))) continue;
        // The width of -7 pads on the right, so "ERROR" takes as much room as "WARNING" and the
        // texts line up. A row with both kinds is labelled WARNING.
        QString line = QStringLiteral("%1: ").arg(
            (kinds & OUTLINE_WARNING) ? QStringLiteral("WARNING") : QStringLiteral("ERROR"), -7);
        line += Outline->Text(i);
        if (!line.endsWith(QLatin1Char('\n'))) line += QLatin1Char('\n');
        // The newline is already counted here. A line of 1500 characters is cut to its first 1098
        // plus a new newline, 1099 in all; one of exactly 1099 stays whole.
        if (line.size() > CopyLineLimit) line = line.left(CopyLineLimit - 1) + QLatin1Char('\n');
        text += line;
    }
    return text;
}

// --- the selected ranges ---

void TabOutlinePane::FillSelectedRangeList()
{
    // Cleared before the checks, so that an early return leaves both lists empty and not with the
    // entries of an earlier command.
    SelectedRowsList.clear();
    SelectedRangesList.clear();
    if (!Outline || !OutlineTable) return;
    std::vector<int> rows;
    // Whole rows are selected, which gives an index for each column; taking column 1 alone counts
    // each row once.
    for (const QModelIndex& index : OutlineTable->selectionModel()->selectedIndexes())
        if (index.column() == 1) rows.push_back(index.row());
    // With nothing selected the commands work on the current row, if there is one.
    if (rows.empty())
    {
        const QModelIndex current = OutlineTable->currentIndex();
        if (!current.isValid()) return;
        rows.push_back(current.row());
    }
    for (int i : rows)
    {
        if (i < 0 || i >= Outline->rowCount()) continue;
        const OutlineRow& row = Outline->Row(i);
        // A row of a range also puts the whole range into SelectedRangesList. Other rows, such as
        // a bookmark outside any range, get -1 as their last row.
        const int last = (row.Kinds & OUTLINE_RANGE) ? SaveItemInSelection(i) : -1;
        SelectedRowsList.push_back({row.Row.get(), last, i, row.Kinds});
    }
}

// Walks up to the range row that the outline row belongs to (or row 0).
int TabOutlinePane::SaveItemInSelection(int outlineRow)
{
    if (!Outline || outlineRow < 0 || outlineRow >= Outline->rowCount()) return -1;
    // If outline row 3 is the range row of 10 to 14 and rows 4 and 5 lie inside it, a call with 5
    // stops at 3, stores 10, 14 and 3, and returns 14.
    int j = outlineRow;
    while (j > 0 && !Outline->Row(j).IsRangeRow())
        --j;
    const OutlineRow& range = Outline->Row(j);
    SelectedRangesList.push_back({range.Row.get(), range.Last.get(), j, range.Kinds});
    return range.Last.get();
}

// --- the context menu and the Delete key ---

void TabOutlinePane::CustomMenuRequested(QPoint pos)
{
    Menu(pos, false);
}

void TabOutlinePane::DeleteOnShortcut()
{
    // The position is unused on this path, as Menu returns before it shows a menu.
    Menu(QPoint(), true);
}

void TabOutlinePane::Menu(QPoint pos, bool fromDeleteKey)
{
    if (RowCount() == 0) return;
    FillSelectedRangeList();
    bool bookmarks = false, ranges = false;
    for (const RangeFromTo& entry : SelectedRowsList)
    {
        bookmarks = bookmarks || (entry.kinds & OUTLINE_BOOKMARK);
        ranges = ranges || (entry.kinds & OUTLINE_RANGE);
    }
    // Warnings, errors and pin hits outside a range offer nothing to clear, so neither the menu
    // nor the Delete key does anything for them.
    if (!bookmarks && !ranges) return;
    // 0 stands for ranges, 1 for bookmarks and 2 for both. Clear switches on this value, so it has
    // to be set before the clear command can run.
    ClearOutlineDialog::OutlineClearMode = bookmarks && ranges ? 2 : ranges ? 0 : 1;
    if (fromDeleteKey)
    {
        Tab.delete_outline();
        return;
    }
    QMenu menu(&Tab);
    menu.addAction(Tab.Actions[ClearOutlineCommand]);
    if (ranges)
    {
        menu.addAction(Tab.Actions[CopyAsPlainTextCommand]);
        menu.addAction(Tab.Actions[CopyAsRtfCommand]);
        menu.addSeparator();
        menu.addAction(Tab.Actions[ReplaceSelectionColorCommand]);
    }
    // The comparison is offered for exactly two ranges.
    if (SelectedRangesList.size() == 2)
    {
        menu.addSeparator();
        menu.addAction(Tab.Actions[CompareSelectionContentsCommand]);
    }
    UserDialogs::Current().ExecMenu(&menu, OutlineTable->viewport()->mapToGlobal(pos));
}

// --- clearing and re-colouring the selected rows ---

void TabOutlinePane::Clear()
{
    if (RowCount() == 0) return;
    // Works on the mode and the lists that Menu left; they are not filled again here. Only a
    // selection with both ranges and bookmarks brings up the dialog.
    switch (ClearOutlineDialog::OutlineClearMode)
    {
        case 0:
            ClearMarks(true, false);
            break;
        case 1:
            ClearMarks(false, true);
            break;
        default:
        {
            ClearOutlineDialog dialog(&Tab, Tab.window());
            UserDialogs::Current().ExecDialog(&dialog);
            break;
        }
    }
}

// Rows of a stale outline reach the table only through the checked
// operations, which skip what is out of view or already in the asked state.
void TabOutlinePane::ClearMarks(bool selections, bool bookmarks)
{
    if (RowCount() == 0) return;
    // Read before the marks change, because the rebuild in AfterChange replaces the rows and the
    // current index with them.
    const int current = OutlineTable->currentIndex().row();
    TableGuard(Tab, "Clear outline",
               [&]
               {
                   // Ranges are cleared whole, even if only a row inside one was selected.
                   // Bookmarks come from the other list, which has the kinds of each selected row.
                   if (selections)
                       for (const RangeFromTo& entry : SelectedRangesList)
                           Tab.Marks().AddOrRemoveRowSelection(entry.row, entry.last, false, 0);
                   if (bookmarks)
                       for (const RangeFromTo& entry : SelectedRowsList)
                           if (entry.kinds & OUTLINE_BOOKMARK) Tab.Marks().SetBookmark(entry.row, false);
               });
    AfterChange(current);
}

void TabOutlinePane::AfterChange(int outlineRow)
{
    RememberMarks();
    // Refresh and not RefreshInSlices: the row count read below has to be that of the finished
    // outline.
    Refresh();
    Tab.UpdateBase();
    const int rows = RowCount();
    if (rows == 0 || outlineRow < 0) return;
    // The selection stays at the same place or moves to the new last row: with row 7 current and 7
    // rows left, row 6 is selected.
    OutlineTable->selectRow(std::min(outlineRow, rows - 1));
}

// The chosen colour re-colours the ranges only; the tab's selection colour stays.
void TabOutlinePane::Recolour(bool askColour)
{
    if (RowCount() == 0) return;
    // Unlike Clear, this fills the lists itself and does not depend on Menu having run.
    FillSelectedRangeList();
    if (!askColour)
    {
        RecolourSelectedRanges(0);
        return;
    }
    const QColor colour =
        UserDialogs::Current().GetColor(QColor(QRgb(Tab.ViewPrefs().ColorSelect)), Tab.window(), QString());
    if (!colour.isValid()) return;
    // rgb() carries the alpha in its top byte, which is masked off: 0xFFFF8000 becomes 0x00FF8000.
    RecolourSelectedRanges(colour.rgb() & 0x00FFFFFFu);
}

void TabOutlinePane::RecolourSelectedRanges(unsigned colour)
{
    const int current = OutlineTable->currentIndex().row();
    TableGuard(Tab, "Recolour outline",
               [&]
               {
                   for (const RangeFromTo& entry : SelectedRangesList)
                       Tab.Marks().AddOrRemoveRowSelection(entry.row, entry.last, true, colour);
               });
    AfterChange(current);
}

// --- the filter by the outline ---

void TabOutlinePane::SetFilter()
{
    if (RowCount() == 0) return;
    TqTable* table = Tab.RecordTable();
    // Each answer is carried out before the next question, so a No further down leaves the graph
    // closed and the previous filter removed.
    if (Tab.GraphRole() == 2)
    {
        if (ShellServices::Question(
                QStringLiteral("You can't set filter while the graph is open.\nClose the graph?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return;
        Tab.CloseGraph();
    }
    // Filter refuses with -5 while a filter is on, so the old one has to go first.
    if (table->FilterOn)
    {
        if (ShellServices::Question(QStringLiteral("Remove previous filter"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return;
        Tab.ClearFilter();
    }
    // Selections are dropped only when the outline does not show them; Filter passes the same flag
    // to ManualFilterPrepare.
    if (!Tab.ViewPrefs().Outline[JUMP_SELECTIONS] && table->NumSelected > 0)
    {
        if (ShellServices::Question(QStringLiteral("Setting filter removes selections. Set filter?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return;
        table->ClearSelections();
    }
    Filter();
}

// The engine gets a current outline: the idle step rebuilds it only every
// few hundred milliseconds, and a range row that no longer starts its range
// would be refused and leave the filter short.
int TabOutlinePane::Filter()
{
    TqTable* table = Tab.RecordTable();
    if (!Outline || !table) return 0;
    if (table->FilterOn) return -5;
    if (!ShellWindow::ImmediateRefresh)
    {
        // While this flag is off StartRebuild returns false and Refresh does nothing, so it is
        // switched on first. It stays on afterwards.
        ShellWindow::ImmediateRefresh = true;
        Refresh();
    }
    else if (!IsCurrent() || Outline->Rows().Walking())
        Refresh();
    const OutlineRowList& rows = Outline->Rows().Rows();
    // No filter is on at this point, so the count that means "the whole table" is that of all
    // records.
    const int total = table->RecordCount;
    int count = 0;
    const bool done = TableGuard(Tab, "Filter by outline",
                                 [&]
                                 {
                                     table->ManualFilterPrepare(static_cast<int>(rows.size()),
                                                                Tab.ViewPrefs().Outline[JUMP_SELECTIONS]);
                                     addRowsToFilter(table, rows);
                                     count = table->ManualFilter();
                                 });
    // When the guarded call fails, nothing is recorded or reported and the view is not refreshed.
    if (!done) return 0;
    Tab.History().SaveOpearation(OP_MANUAL_FILTER, nullptr, nullptr, 0, 0, 0);
    // Takes the filter off again when count is 0 or equals total, and may hold the main window's
    // updates, so AfterFilter has to follow it.
    Tab.Marks().AskPostFilter(count, total);
    Tab.AfterFilter();
    // The table's own count, even if the filter was just taken off: 200 matches out of 200 records
    // return 200 with no filter left on.
    return count;
}
