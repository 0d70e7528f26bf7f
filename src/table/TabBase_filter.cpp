// The filter of a tab: the questions before it, its report, the refresh
// after it, and the filter by the search expression.
#include "TabBase.h"

#include "ShellServices.h"
#include "TableGuard.h"
#include "TabSidePanes.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <QAction>
#include <QTimer>

#include <algorithm>

namespace
{
// Sets, reports and removes a filter, with FilterByCond as the centre: it reads the checked state
// of the filter command, lets AskPreFilter veto the change, runs the search, and hands the count
// to AskPostFilter. That method takes back a filter that matched nothing or everything, and
// AfterFilter then brings the tab in line with the new rows. UpdatesSuspended is shared state, set
// while the main window is held and cleared by AfterFilter or by a zero timer. Bookmarking by
// expression uses the same table search but none of the filter questions.
constexpr int FilterCommand = 77;

const QString GraphQuestion =
    QStringLiteral("You can't set filter while the graph is open.\nClose the graph?");
} // namespace

void TabBase::SuspendMainWindowUpdates()
{
    // Suspensions are not counted: a second call does nothing, and one resume ends them all.
    if (UpdatesSuspended) return;
    UpdatesSuspended = true;
    if (TearOffMain::Me) TearOffMain::Me->setUpdatesEnabled(false);
    // callers outside the tab (dialogs, scripts) that never reach
    // AfterFilter must not leave the window frozen
    QTimer::singleShot(0, this, &TabBase::ResumeMainWindowUpdates);
}

void TabBase::ResumeMainWindowUpdates()
{
    // AfterFilter often resumes first, so the queued timer call has to find the flag down and do
    // nothing.
    if (!UpdatesSuspended) return;
    UpdatesSuspended = false;
    if (TearOffMain::Me) TearOffMain::Me->setUpdatesEnabled(true);
}

bool TabBase::AskPreFilter(bool keepSelections)
{
    // the graph tab's rows stay as its graph was built
    if (GraphRoleValue == 1) return false;
    // The expression is checked before the questions, so nobody is asked to give up a graph or
    // selections for a filter that cannot run.
    if (!keepSelections && !AskEmptySearchExpression())
    {
        RecalculateLocalInformer();
        return false;
    }
    // When selections are kept, an open graph is the only thing left to ask about.
    if (keepSelections && GraphRoleValue != 2) return true;
    if (GraphRoleValue == 2)
    {
        if (ShellServices::Question(GraphQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) !=
            QMessageBox::Yes)
        {
            RecalculateLocalInformer();
            return false;
        }
        CloseGraph();
    }
    if (!keepSelections && Table->NumSelected > 0)
    {
        if (ShellServices::Question(QStringLiteral("Setting filter removes selections. Set filter?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::No)
        {
            RecalculateLocalInformer();
            return false;
        }
        TableGuard(*this, "AskPreFilter", [&] { Table->ClearSelections(); });
        RecalculateLocalInformer();
    }
    return true;
}

// A negative count is a filter the table refused: it set none, so there is
// nothing to take back and nothing to hold the window for.
void TabBase::AskPostFilter(int count, int total)
{
    if (count < 0)
    {
        ShellServices::PrintToStatusBar(QStringLiteral("Filter is not set"), false);
        RecalculateLocalInformer();
        return;
    }
    // With 100 rows, a count of 30 stays as a filter and is logged, while 0 or 100 falls through
    // and is taken back.
    if (count != 0 && count != total)
    {
        SuspendMainWindowUpdates();
        const QString text = QStringLiteral("Table '") + ShellServices::FromEngine(Table->Title()) +
                             QStringLiteral("': Filtered ") + QString::number(count) +
                             QStringLiteral(" rows");
        ShellServices::PrintToSystemLog(text);
        ShellServices::PrintToStatusBar(text, false);
        return;
    }
    if (Table->FilterOn) TableGuard(*this, "AskPostFilter", [&] { Table->ClearFilter(); });
    RecalculateLocalInformer();
    // Zero is tested first, so an empty table, 0 of 0, reports no matches.
    ShellServices::Information(count == 0 ? QStringLiteral("No matched rows found")
                                          : QStringLiteral("Filter matches the whole table, cannot be set"),
                               false);
    SuspendMainWindowUpdates();
    ShellServices::PrintToStatusBar(QStringLiteral("Filter is not set"), false);
}

void TabBase::AfterFilter()
{
    ResumeMainWindowUpdates();
    RecalculateBase();
    const int rows = ViewRows();
    // A position of 90 becomes 29 when 30 rows remain, and -1 becomes 0. The test for rows is
    // required, as std::clamp is undefined when its upper bound is below the lower one.
    if (rows > 0) SetCurrentPosition(std::clamp(Table->Prefs.CurPossition, 0, rows - 1));
    RecalculateLocalInformer();
    SidePanes().Update();
}

void TabBase::FilterByCond()
{
    FilterUpdatesGuard guard{*this};
    // A missing action counts as unchecked and so leads to clearing.
    const QAction* filter = Action(FilterCommand);
    if (filter && filter->isChecked())
    {
        // an edited find-box text joins the history first, which also makes
        // it the table's search expression
        RecordIfModified();
        if (!AskPreFilter(false)) return;
        // Taken before the search changes the view, for AskPostFilter to compare with.
        const int total = ViewRows();
        TqTableSearch& search = TableSearchOf(*Table);
        int count = -1;
        // A failed guard puts the count back to -1, which AskPostFilter treats as a refused
        // filter.
        if (!TableGuard(*this, "FilterByCond", [&] { count = search.SearchFilterOn(*Table); })) count = -1;
        AskPostFilter(count, total);
        const ScriptLogicalExpParser* expression = search.SearchExpr;
        // Mode goes into From and match case into To, where ReplayInHistory reads them back.
        SaveOpearation(OP_FILTER, expression ? expression->Text() : nullptr, nullptr,
                       expression ? expression->GetMode() : 0, expression && expression->MatchCase() ? 1 : 0,
                       0);
        AfterFilter();
        return;
    }
    if (!AskPreFilter(true)) return;
    // the table insists on a filter being on
    if (Table->FilterOn) TableGuard(*this, "FilterByCond", [&] { Table->ClearFilter(); });
    SaveOpearation(OP_CLEAR_FILTER, nullptr, nullptr, 0, 0, 0);
    AfterFilter();
}

void TabBase::ClearFilter()
{
    QAction* filter = Action(FilterCommand);
    if (!filter || !filter->isChecked()) return;
    RecalculatePressedButtons();
    // Must precede FilterByCond, which would set the filter again if the command were still
    // checked.
    filter->setChecked(false);
    FilterByCond();
}

void TabBase::BookmarkByCond()
{
    if (!AskEmptySearchExpression()) return;
    TqTableSearch& search = TableSearchOf(*Table);
    int count = -1;
    // Both kinds of failure leave before anything is recorded; a count of 0 is not a failure and
    // is recorded and reported.
    if (!TableGuard(*this, "BookmarkByCond", [&] { count = search.SearchBookmarksOn(*Table); }) || count < 0)
    {
        RecalculatePressedButtons();
        return;
    }
    const ScriptLogicalExpParser* expression = search.SearchExpr;
    SaveOpearation(OP_BOOKMARK_BY_EXPRESSION, expression ? expression->Text() : nullptr, nullptr,
                   expression ? expression->GetMode() : 0, expression && expression->MatchCase() ? 1 : 0, 0);
    ShellServices::PrintToStatusBar(QStringLiteral("%1 bookmarks is set").arg(count), false);
    RecalculatePressedButtons();
    UpdateBase();
}
