// A search text whose regular expression gave up stays in the find box and
// costs nothing more: a Page Down (the view moved a page and repainted, the
// conditional highlight on) and a PDF export of 2,000 rows, each with such a
// text in the box, beside the same with the box empty, in alternated pairs
// over two tabs on tables of the same records. Goal: at most 1.2 x each.
// The text gives up on every row, so each row it were matched against again
// would pay the regular expression's whole step budget.

#include "BenchFiles.h"
#include "BenchGoals.h"
#include "BenchTables.h"
#include "BenchWidgetApp.h"
#include "ComActionId.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int PageRows = 40;
constexpr int ExportRows = 2000;
const char* const GivesUp = "TEXT =~ '(.?){60}.{60}'";

class QuietDialogs : public UserDialogs, public ShellMessages
{
public:
    QString Name;
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&, QString*,
                            const QString&, QFileDialog::Options) override
    {
        return Name;
    }
    void OpenWithDesktop(const QString&) override {}
    void PrintToSystemLog(const QString&) override {}
    void PrintToStatusBar(const QString&, bool) override {}
    using UserDialogs::Information;
    int Information(const QString&, bool) override { return 0; }
};

std::unique_ptr<TabTable> shownTab(TqTable* table)
{
    table->AddRef();
    auto tab = std::make_unique<TabTable>(table, nullptr, nullptr);
    tab->PostConstruct();
    for (int command : {SelectCommand, HighlightMatchesCommand})
        tab->Action(command)->setCheckable(true);
    tab->Action(HighlightMatchesCommand)->setChecked(true);
    tab->resize(1600, 1000);
    tab->show();
    QApplication::processEvents();
    return tab;
}

void type(TabBase& tab, const char* text)
{
    tab.ToolBars().FindBox()->setEditText(QString::fromLatin1(text));
    tab.FindTextEdited(QString::fromLatin1(text));
}

// One Page Down: the next page becomes current and the view is painted.
void pageDown(TabTable& tab, int& row)
{
    row = (row + PageRows) % (tab.RecordTable()->Size - PageRows);
    tab.SetCurrentPosition(row);
    tab.TableView()->viewport()->grab();
}

// At most this ratio to the empty box.
constexpr double Goal = 1.2;

void line(const char* what, const BenchPair& pair)
{
    const bool ok = benchPairAtMost(what, pair, Goal);
    printf("%-46s %9.2f ms = %5.2f x the empty box (%.2f ms; goal 1.2 x)  %s\n", what, pair.Work * 1e3,
           pair.Ratio, pair.Reference * 1e3, ok ? "ok" : "OVER");
}
} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);
    QuietDialogs dialogs;
    UserDialogs::Install(&dialogs);
    ShellMessages::Install(&dialogs);

    BenchDir dir("giveup");
    BenchTablePtr spentTable = benchGenerateNative(dir.File("spent.tq"), 200000);
    BenchTablePtr emptyTable = benchGenerateNative(dir.File("empty.tq"), 200000);
    if (!spentTable || !emptyTable) return 1;
    std::unique_ptr<TabTable> spent = shownTab(spentTable.get());
    std::unique_ptr<TabTable> empty = shownTab(emptyTable.get());
    type(*empty, "");

    // the text gives up on the first row "&Select" tries, and the command
    // ends there
    type(*spent, GivesUp);
    spent->Action(SelectCommand)->setChecked(true);
    const BenchClock::time_point start = BenchClock::now();
    spent->SelectByCond();
    const double first = benchSeconds(start);
    if (!spent->QuickSearch().GivenUp())
    {
        fprintf(stderr, "the text did not give up\n");
        return 1;
    }
    printf("the command that gave up: %.2f ms (one row's step budget)\n", first * 1e3);

    int spentRow = 0, emptyRow = 0;
    const BenchPair page = benchAlternate(
        3, [&] { pageDown(*spent, spentRow); }, [&] { pageDown(*empty, emptyRow); }, Goal);

    // the export covers the rows in view: a filter keeps the first 2,000
    std::vector<OriginalIndex> rows;
    for (int r = 0; r < ExportRows; ++r)
        rows.push_back(OriginalIndex(r));
    for (TabTable* tab : {spent.get(), empty.get()})
    {
        tab->RecordTable()->ClearSelections();
        if (tab->RecordTable()->FilterOnRows(rows) != ExportRows) return 1;
        tab->RecalculateBase();
    }
    dialogs.Name = QString::fromStdString(dir.File("export.pdf"));
    const BenchPair pdf = benchAlternate(
        1, [&] { spent->SavePdfFile(); }, [&] { empty->SavePdfFile(); }, Goal);

    printf("a search text that gave up, in the box, beside the empty box (200,000 rows, 1600 x 1000 view, "
           "highlight on):\n");
    line("Page Down", page);
    line("PDF export of 2,000 rows", pdf);

    spent.reset();
    empty.reset();
    UserDialogs::Install(nullptr);
    ShellMessages::Install(nullptr);
    return benchGoalsExit();
}
