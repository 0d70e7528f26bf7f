// The outline's record pass in slices: on a large table the pins, warnings
// and errors are read between repaints, so that a tab shows its first rows
// and takes input while its outline is still being filled. The rows of the
// pass appear together when it ends; a tab that closes first takes the pass
// with it.
#include "OutlineModel.h"
#include "ShellMessages.h"
#include "TabBase.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqTable.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace
{
// Well under the 50 ms between two repaints that a user still reads as
// live, leaving room for the repaint on a busy machine.
constexpr qint64 SliceNs = 20 * 1000 * 1000;
} // namespace

int TabBase::OutlineRowsAtOnce = 65536;
int64_t TabBase::OutlineSliceRecords = 0;

void TabBase::RefreshOutlineInSlices(bool reportPins)
{
    ReportPinnedRows = ReportPinnedRows || reportPins;
    if (!StartOutlineRebuild())
    {
        ReportPinsFixed();
        return;
    }
    if (!Outline->Rows().Walking()) return;
    if (Table->Size <= OutlineRowsAtOnce)
    {
        FinishOutlineWalk();
        return;
    }
    if (!OutlineWalkTimer)
    {
        OutlineWalkTimer = new QTimer(this);
        OutlineWalkTimer->setInterval(0);
        connect(OutlineWalkTimer, &QTimer::timeout, this, [this] { OutlineWalkStep(); });
    }
    OutlineWalkTimer->start();
}

void TabBase::OutlineWalkStep()
{
    if (!Outline || !Outline->Rows().Walking())
    {
        OutlineWalkTimer->stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int64_t first = Outline->Rows().RecordsWalked();
    const auto timeUp = [&]
    {
        return OutlineSliceRecords > 0 ? Outline->Rows().RecordsWalked() - first >= OutlineSliceRecords
                                       : clock.nsecsElapsed() >= SliceNs;
    };
    const bool blocked = OutlineTable->blockSignals(true);
    const bool done = Outline->ContinueRebuild(timeUp);
    OutlineTable->blockSignals(blocked);
    if (!done) return;
    OutlineWalkTimer->stop();
    OutlineRowsComplete();
}

void TabBase::FinishOutlineWalk()
{
    if (OutlineWalkTimer) OutlineWalkTimer->stop();
    if (!Outline || !Outline->Rows().Walking()) return;
    const bool blocked = OutlineTable->blockSignals(true);
    Outline->ContinueRebuild([] { return false; });
    OutlineTable->blockSignals(blocked);
    OutlineRowsComplete();
}

bool TabBase::OutlineWalking() const
{
    return Outline && Outline->Rows().Walking();
}

// The scroll bar is drawn again with the marks of the rows now known.
void TabBase::OutlineRowsComplete()
{
    if (auto* table = qobject_cast<TabTable*>(this); table && table->TableView())
        table->TableView()->verticalScrollBar()->update();
    ReportPinsFixed();
}

void TabBase::ReportPinsFixed()
{
    if (!ReportPinnedRows) return;
    ReportPinnedRows = false;
    const int rows = Outline && !Outline->Rows().Walking() ? Outline->Rows().PinHits() : 0;
    ShellMessages::Current().PrintToStatusBar(
        QStringLiteral("%1 highlighted rows fixed in outline").arg(rows), false);
}
