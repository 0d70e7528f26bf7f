// The outline pane: building it, rebuilding its rows from the table's marks
// and pins, and following the current row.
//
// On a large table the pins, warnings and errors are read in slices between
// repaints, so that a tab shows its first rows and takes input while its
// outline is still being filled. The rows of the pass appear together when
// it ends; a tab that closes first takes the pass with it.
#include "TabOutlinePane.h"
#include "DecimalDigits.h"

#include "OutlineDelegate.h"
#include "OutlineModel.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ShellMessages.h"
#include "ShellWindow.h"
#include "TabPins.h"
#include "TabBase.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace
{
// Well under the 50 ms between two repaints that a user still reads as
// live, leaving room for the repaint on a busy machine.
constexpr qint64 SliceNs = 20 * 1000 * 1000;
} // namespace

int TabOutlinePane::RowsAtOnce = 65536;
int64_t TabOutlinePane::SliceRecords = 0;

TabOutlinePane::TabOutlinePane(TabBase& tab) : Tab(tab) {}

void TabOutlinePane::Create()
{
    OutlineDock = new QDockWidget(QStringLiteral("Outline"), &Tab);
    OutlineDock->setObjectName(QStringLiteral("OutlineDock"));
    OutlineDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    OutlineDock->setVisible(PrefGlobal::ParamsTabTable.PanelTree);
    OutlineDock->setStyleSheet(QStringLiteral("QTableWidget{border:0}"));
    OutlineTable = new QTableView(OutlineDock);
    Outline = new OutlineModel(Tab.RecordTable(), OutlineTable);
    Outline->SetNumberFont(PrefGlobal::Fonts[4]);
    OutlineTable->setModel(Outline);
    OutlineTable->setShowGrid(false);
    OutlineTable->horizontalHeader()->hide();
    OutlineTable->verticalHeader()->hide();
    OutlineTable->verticalHeader()->setDefaultSectionSize(OutlineTable->font().pointSize() * 12 / 5);
    OutlineTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    OutlineTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    OutlineTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    OutlineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OutlineTable->setItemDelegate(new OutlineDelegate(&Tab));
    // the records of a large table are read after the tab's first paint
    RefreshInSlices();
    const int digits = std::max(5, decimalDigits(std::max(Tab.RecordTable()->Size, 0)));
    OutlineTable->setColumnWidth(0, OutlineTable->fontMetrics().averageCharWidth() * digits + 27);
    OutlineTable->setColumnWidth(1, 182);
    OutlineTable->horizontalHeader()->setStretchLastSection(true);
    OutlineTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OutlineTable, &QTableView::customContextMenuRequested, this,
            &TabOutlinePane::CustomMenuRequested);
    connect(OutlineTable, &QTableView::clicked, this, &TabOutlinePane::onClicked);
    connect(OutlineTable, &QTableView::activated, this, &TabOutlinePane::onClicked);
    auto* del = new QShortcut(QKeySequence(QKeySequence::Delete), OutlineTable);
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &TabOutlinePane::DeleteOnShortcut);
    OutlineTable->setCurrentIndex(Outline->index(0, 0));
    OutlineDock->setWidget(OutlineTable);
}

int TabOutlinePane::RowCount() const
{
    return Outline ? Outline->rowCount() : 0;
}

void TabOutlinePane::Release()
{
    if (OutlineTable) OutlineTable->disconnect(this);
}

void TabOutlinePane::FollowCurrentRow(int row)
{
    if (!Outline || !OutlineTable || OutlineTable->hasFocus()) return;
    const int at = Outline->Rows().Lookup(*Tab.RecordTable(), ViewIndex(row));
    const bool blocked = OutlineTable->blockSignals(true);
    if (at >= 0)
    {
        OutlineTable->setCurrentIndex(Outline->index(at, 1));
        OutlineTable->selectRow(at);
    }
    else
        OutlineTable->clearSelection();
    OutlineTable->blockSignals(blocked);
}

// A row of a stale outline may point past the rows in view: it moves nothing.
void TabOutlinePane::onClicked(const QModelIndex& index)
{
    if (!Outline || !index.isValid() || index.row() >= Outline->rowCount()) return;
    const ViewIndex row = Outline->Row(index.row()).Row;
    if (row.IsNone() || row.get() >= Tab.RecordTable()->Size) return;
    Tab.SetCurrentPosition(row.get());
}

// --- the table's marks the rows were built with ---

void TabOutlinePane::RememberMarks()
{
    const TqTable* table = Tab.RecordTable();
    if (!table) return;
    OutlineSelectedCount = table->NumSelected;
    OutlineBookmarkCount = table->Bkmarks.Length();
    OutlineSelectionChanges = table->SelectionChanges;
    OutlineBookmarkChanges = table->BookmarkChanges;
}

bool TabOutlinePane::IsCurrent() const
{
    const TqTable* table = Tab.RecordTable();
    return table && OutlineSelectionChanges == table->SelectionChanges &&
           OutlineBookmarkChanges == table->BookmarkChanges;
}

// Each pin borrows one more share of the phrase's compiled expression, which
// the rebuild gives back; a phrase the list holds uncompiled (restored and
// never matched yet) is compiled here for this rebuild alone.
std::vector<OutlinePin> TabOutlinePane::Pins() const
{
    std::vector<OutlinePin> pins;
    for (const PinnedStruct& saved : Tab.Pins().Phrases())
    {
        OutlinePin pin;
        if (saved.Expr)
        {
            pin.Expr = saved.Expr;
            pin.Expr->AddRef();
        }
        else
        {
            pin.Expr = new ScriptLogicalExpParser();
            const QByteArray phrase = saved.Phrase.toUtf8();
            if (pin.Expr->Construct(phrase.constData(), saved.MatchCase, saved.Mode == 0) != 1 ||
                pin.Expr->Parse() != 0)
            {
                pin.Expr->Release();
                continue;
            }
        }
        pin.Phrase = saved.Phrase;
        pin.Colour = saved.Color;
        pins.push_back(pin);
    }
    return pins;
}

// --- rebuilding the rows ---

// Callers that read the rows or the pins' count at once (scripts, the
// filter by the outline, the graph) get them complete: a pass still under
// way is finished here.
int TabOutlinePane::Refresh()
{
    if (!StartRebuild()) return 0;
    FinishWalk();
    return Outline->Rows().PinHits();
}

bool TabOutlinePane::StartRebuild()
{
    if (!Outline || !OutlineTable || !ShellWindow::ImmediateRefresh) return false;
    Halvo::TQ::Funcs(tqGui, 0, 2, "RefreshOutlineTable", "RefreshOutlineTable");
    UserDialogs::Current().FindDialogChangeTab(nullptr);
    const bool blocked = OutlineTable->blockSignals(true);
    RememberMarks();
    std::vector<OutlinePin> pins = Pins();
    const bool done = Outline->StartRebuild(Tab.ViewPrefs().Outline, pins);
    for (OutlinePin& pin : pins)
        if (pin.Expr) pin.Expr->Release();
    OutlineTable->blockSignals(blocked);
    // the copy menu lists the selection colours the rebuild just counted
    Tab.Clipboard().RebuildColorsCopyMenu();
    if (done) RowsComplete();
    Halvo::TQ::Funce(tqGui, 0, 2, "RefreshOutlineTable");
    return true;
}

void TabOutlinePane::RefreshInSlices(bool reportPins)
{
    ReportPinnedRows = ReportPinnedRows || reportPins;
    if (!StartRebuild())
    {
        ReportPinsFixed();
        return;
    }
    if (!Outline->Rows().Walking()) return;
    if (Tab.RecordTable()->Size <= RowsAtOnce)
    {
        FinishWalk();
        return;
    }
    if (!WalkTimer)
    {
        WalkTimer = new QTimer(this);
        WalkTimer->setInterval(0);
        connect(WalkTimer, &QTimer::timeout, this, [this] { WalkStep(); });
    }
    WalkTimer->start();
}

void TabOutlinePane::WalkStep()
{
    if (!Outline || !Outline->Rows().Walking())
    {
        WalkTimer->stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int64_t first = Outline->Rows().RecordsWalked();
    const auto timeUp = [&]
    {
        return SliceRecords > 0 ? Outline->Rows().RecordsWalked() - first >= SliceRecords
                                : clock.nsecsElapsed() >= SliceNs;
    };
    const bool blocked = OutlineTable->blockSignals(true);
    const bool done = Outline->ContinueRebuild(timeUp);
    OutlineTable->blockSignals(blocked);
    if (!done) return;
    WalkTimer->stop();
    RowsComplete();
}

void TabOutlinePane::FinishWalk()
{
    if (WalkTimer) WalkTimer->stop();
    if (!Outline || !Outline->Rows().Walking()) return;
    const bool blocked = OutlineTable->blockSignals(true);
    Outline->ContinueRebuild([] { return false; });
    OutlineTable->blockSignals(blocked);
    RowsComplete();
}

bool TabOutlinePane::Walking() const
{
    return Outline && Outline->Rows().Walking();
}

// The scroll bar is drawn again with the marks of the rows now known.
void TabOutlinePane::RowsComplete()
{
    if (auto* table = qobject_cast<TabTable*>(&Tab); table && table->TableView())
        table->TableView()->verticalScrollBar()->update();
    ReportPinsFixed();
}

void TabOutlinePane::ReportPinsFixed()
{
    if (!ReportPinnedRows) return;
    ReportPinnedRows = false;
    // a phrase that gave up while the outline was read has no count to tell
    if (!Tab.Pins().SettlePendingPin(Outline ? Outline->Rows().PinGaveUpRow() : ViewIndex::None())) return;
    const int rows = Outline && !Outline->Rows().Walking() ? Outline->Rows().PinHits() : 0;
    ShellMessages::Current().PrintToStatusBar(
        QStringLiteral("%1 highlighted rows fixed in outline").arg(rows), false);
}
