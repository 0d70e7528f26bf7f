// The filter of a tab: the questions before it, its report, the refresh
// after it, the filter by the search expression, and the main window's
// updates held between the report and the refresh.
#include "TabMarks.h"

#include "ShellServices.h"
#include "TabBase.h"
#include "TabQuickSearch.h"
#include "TableGuard.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <QWidget>

#include <QTimer>

#include <algorithm>

namespace
{
const QString GraphQuestion =
    QStringLiteral("You can't set filter while the graph is open.\nClose the graph?");
} // namespace

void TabMarks::SuspendMainWindowUpdates()
{
    if (UpdatesSuspended) return;
    UpdatesSuspended = true;
    if (TearOffMain::Me) TearOffMain::Me->setUpdatesEnabled(false);
    // callers outside the tab (dialogs, scripts) that never reach
    // AfterFilter must not leave the window frozen; the tab as the context
    // drops the call when the tab goes first
    QTimer::singleShot(0, &Tab, [this] { ResumeMainWindowUpdates(); });
}

void TabMarks::ResumeMainWindowUpdates()
{
    if (!UpdatesSuspended) return;
    UpdatesSuspended = false;
    if (TearOffMain::Me) TearOffMain::Me->setUpdatesEnabled(true);
}

bool TabMarks::AskPreFilter(bool keepSelections)
{
    // the graph tab's rows stay as its graph was built
    if (Tab.GraphRole() == 1) return false;
    if (!keepSelections && !Tab.QuickSearch().AskEmptySearchExpression())
    {
        Tab.RecalculateLocalInformer();
        return false;
    }
    if (keepSelections && Tab.GraphRole() != 2) return true;
    if (Tab.GraphRole() == 2)
    {
        if (ShellServices::Question(GraphQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) !=
            QMessageBox::Yes)
        {
            Tab.RecalculateLocalInformer();
            return false;
        }
        Tab.CloseGraph();
    }
    if (!keepSelections && Tab.RecordTable()->NumSelected > 0)
    {
        if (ShellServices::Question(QStringLiteral("Setting filter removes selections. Set filter?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::No)
        {
            Tab.RecalculateLocalInformer();
            return false;
        }
        // the selections go with the filter's search, once it decided every
        // row: a search that gives up leaves them
        Tab.RecalculateLocalInformer();
    }
    return true;
}

// A negative count is a filter the table refused: it set none, so there is
// nothing to take back and nothing to hold the window for.
void TabMarks::AskPostFilter(int count, int total)
{
    if (count < 0)
    {
        ShellServices::PrintToStatusBar(QStringLiteral("Filter is not set"), false);
        Tab.RecalculateLocalInformer();
        return;
    }
    TqTable& table = *Tab.RecordTable();
    if (count != 0 && count != total)
    {
        SuspendMainWindowUpdates();
        const QString text = QStringLiteral("Table '") + ShellServices::FromEngine(table.Title()) +
                             QStringLiteral("': Filtered ") + QString::number(count) +
                             QStringLiteral(" rows");
        ShellServices::PrintToSystemLog(text);
        ShellServices::PrintToStatusBar(text, false);
        return;
    }
    if (table.FilterOn) TableGuard(Tab, "AskPostFilter", [&] { table.ClearFilter(); });
    Tab.RecalculateLocalInformer();
    ShellServices::Information(count == 0 ? QString::fromLatin1(NoMatchText)
                                          : QStringLiteral("Filter matches the whole table, cannot be set"),
                               false);
    SuspendMainWindowUpdates();
    ShellServices::PrintToStatusBar(QStringLiteral("Filter is not set"), false);
}

void TabMarks::RefreshAfterFilter()
{
    ResumeMainWindowUpdates();
    Tab.RecalculateBase();
    const int rows = ViewRows();
    if (rows > 0) Tab.SetCurrentPosition(std::clamp(Tab.RecordTable()->Prefs.CurPossition, 0, rows - 1));
    Tab.RecalculateLocalInformer();
    Tab.SidePanes().Update();
}

void TabMarks::FilterByExpression(bool on)
{
    FilterUpdatesGuard guard{*this};
    if (on)
    {
        if (!AskPreFilter(false))
        {
            // a refused filter leaves the action as the table is
            Tab.RecalculatePressedButtons();
            return;
        }
        ApplyFilterByExpression(false);
        return;
    }
    if (!AskPreFilter(true)) return;
    // the table insists on a filter being on
    TqTable& table = *Tab.RecordTable();
    if (table.FilterOn) TableGuard(Tab, "FilterByCond", [&] { table.ClearFilter(); });
    Tab.History().SaveOpearation(OP_CLEAR_FILTER, nullptr, nullptr, 0, 0, 0);
    Tab.AfterFilter();
}

// The tab's AfterFilter, not RefreshAfterFilter: the table tab extends it.
int TabMarks::ApplyFilterByExpression(bool quiet, QWidget* back, bool replace)
{
    FilterUpdatesGuard guard{*this};
    TqTable& table = *Tab.RecordTable();
    replace = replace && table.FilterOn;
    // a replacing filter is decided over every record, not the rows in view
    const int total = replace ? table.RecordCount : ViewRows();
    TqTableSearch& search = TableSearchOf(table);
    int count = -1;
    // a filter that would hide nothing, or everything, is set by neither:
    // the table, its selections and the history stay as they were
    const auto filter = [&]
    { count = replace ? search.SearchFilterReplace(table) : search.SearchFilterNarrowing(table, true); };
    if (!TableGuard(Tab, "FilterByCond", filter)) count = -1;
    if (count == TqTableSearch::GAVE_UP)
    {
        // no filter was set: nothing to report but the reason, nothing to
        // record, and the view stays as it is
        Tab.QuickSearch().ReportGiveUp();
        Tab.RecalculateLocalInformer();
        Tab.RecalculatePressedButtons();
        return count;
    }
    if (replace && (count == 0 || count == total))
    {
        // nothing took the place of the filter in force: it stays on, and the
        // user is told why the new one was not set
        Tab.RecalculateLocalInformer();
        Tab.RecalculatePressedButtons();
        ShellServices::Information(count == 0
                                       ? QString::fromLatin1(NoMatchText)
                                       : QStringLiteral("Filter matches the whole table, cannot be set"),
                                   false);
        ShellServices::PrintToStatusBar(QStringLiteral("Filter is not set"), false);
        return count;
    }
    // the replay of the history takes the old filter off before it sets the
    // new one, as the user's own commands would
    if (replace && count > 0) Tab.History().SaveOpearation(OP_CLEAR_FILTER, nullptr, nullptr, 0, 0, 0);
    if (!quiet)
        AskPostFilter(count, total);
    else if ((count == 0 || count == total) && table.FilterOn)
        // a filter that hides nothing, or everything, is no filter
        TableGuard(Tab, "FilterByCond", [&] { table.ClearFilter(); });
    // a filter the table refused (a negative count) set nothing either
    if (count > 0 && count != total) RecordExpressionOperation(OP_FILTER, 0);
    if (back) Tab.SetTabDockFocus();
    Tab.AfterFilter();
    if (back) back->setFocus(Qt::OtherFocusReason);
    return count;
}
