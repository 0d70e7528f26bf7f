// saveshots: a document saved as a list file, closed and reopened through
// the shell, for a look at what comes back. Run under a virtual screen
// (xvfb-run -s "-screen 0 1600x1000x24"); the settings and the documents
// live in a temporary directory, the PNGs go to the directory given
// (default: the current one):
//   saved-before.png     the document with a filter, bookmarks, two coloured
//                        selections and two pinned phrases, before saving
//   saved-reopened.png   the list file reopened after the tab was closed
#include "MainWindow.h"
#include "PrefData.h"
#include "ShotsSaving.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabPins.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqGenerator.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace
{
void save(QWidget* window, const QString& name)
{
    shotsSettle();
    shotsSave(window->grab(), name);
}

void pin(TabTable* tab, const char* phrase)
{
    tab->ToolBars().FindBox()->setEditText(QString::fromUtf8(phrase));
    tab->Pins().PinPhrase(1);
}

// Every third record shown, every fifth of those bookmarked, two ranges.
void mark(TabTable* tab)
{
    TqTable& table = *tab->RecordTable();
    std::vector<OriginalIndex> rows;
    for (int r = 0; r < table.RecordCount; r += 3)
        rows.push_back(OriginalIndex(r));
    table.FilterOnRows(rows);
    for (int r = 1; r < static_cast<int>(rows.size()); r += 5)
        table.BookmarkSet(r, true);
    table.SelRangeSet(4, 9, true, 0xffd080);
    table.SelRangeSet(14, 16, true, 0xa0e0ff);
    tab->RecalculateBase();
    pin(tab, "Thread");
    pin(tab, "timer");
}

void report(const char* when, TabTable* tab)
{
    const TqTable& table = *tab->RecordTable();
    printf("%s: %s, %d of %d rows shown, %u bookmarks, %d selected, %d pinned phrases\n", when,
           qPrintable(tab->windowTitle()), table.Size, table.RecordCount, table.Bkmarks.Count,
           table.NumSelected, tab->Pins().Phrases().size());
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    ShotsSavingDialogs dialogs;

    const QString raw = shotsServiceTrace(app.Root(), 600);

    MainWindow* window = shotsOpenWindow();

    TabTable* tab = shotsOpenDocument(window, raw);
    if (!tab) return 1;
    mark(tab);
    save(window, "saved-before.png");
    report("before", tab);
    dialogs.Name = QFileInfo(raw).path() + "/service.tql";
    tab->SaveAs();
    tab->Close();
    shotsSettle();

    TabTable* again = shotsOpenDocument(window, dialogs.Name);
    if (!again) return 1;
    save(window, "saved-reopened.png");
    report("reopened", again);
    // the settings are written while their directory is still there
    window->close();
    shotsSettle();
    PrefGlobal::Save();
    delete window;
    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
