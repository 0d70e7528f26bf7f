// Comparing two documents, or two ranges of one, in the user's compare
// program: each side is written as a TXT file into the program's temporary
// directory and the program is started on the two files.
#include "TableCompare.h"

#include "ExternalPrograms.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "CurrentTabs.h"
#include "TabTable.h"
#include "TableTextExport.h"
#include "TearOffMain.h"
#include "TqTable.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The temporary directory, ending in "/", made when missing: a real
// directory of this user (not a link), readable by nobody else. Empty when
// it cannot be had.
QString temporaryDirectory()
{
    QString directory = PrefGlobal::TempFileDirectory;
    if (directory.isEmpty()) return QString();
    if (!directory.endsWith('/')) directory += '/';
    const QByteArray path = QFile::encodeName(directory);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return QString();
    struct stat info = {};
    if (lstat(path.left(path.size() - 1).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid())
        return QString();
    return directory;
}

QString baseName(const TabTable& tab)
{
    return QFileInfo(QString::fromUtf8(tab.RecordTable()->Title())).baseName();
}

void startCompareProgram(const QString& first, const QString& second)
{
    if (PrefGlobal::CompareProgramm.isEmpty() ||
        !ExternalPrograms::Current().StartDetached(PrefGlobal::CompareProgramm, {first, second}))
        PrefGlobal::CompareProgrammNotStartedUserMessage();
}

// Reported like any file the program cannot create.
void reportNoDirectory()
{
    ShellMessages::Report(QStringLiteral("Can't create file: ") + PrefGlobal::TempFileDirectory);
}

// The table tab a dock stands for: itself, a graph tab's table tab, or
// null.
TabTable* tableTabOf(TearOffTabDock* dock)
{
    if (auto* table = qobject_cast<TabTable*>(dock)) return table;
    if (auto* tab = qobject_cast<TabBase*>(dock)) return tab->GraphSource();
    return nullptr;
}

// Whether a's file goes first: a is further left on the screen, or at the
// same x with the lower index in its tab widget.
bool comesFirst(const TabTable& a, const TabTable& b)
{
    const int ax = a.mapToGlobal(a.pos()).x();
    const int bx = b.mapToGlobal(b.pos()).x();
    if (ax != bx) return ax < bx;
    return a.TabWidget && b.TabWidget &&
           a.TabWidget->indexOf(const_cast<TabTable*>(&a)) < b.TabWidget->indexOf(const_cast<TabTable*>(&b));
}
} // namespace

TableCompare::TableCompare(TabTable& tab) : Tab(tab) {}

bool TableCompare::ChooseComparedTabs(TabTable*& a, TabTable*& b)
{
    const TearOffMain* main = TearOffMain::Me;
    if (!main || main->SelectedTabList.isEmpty()) return false;
    a = tableTabOf(main->SelectedTabList.at(0).Dock);
    if (!a) return false;
    if (main->SelectedTabList.size() == 2)
    {
        b = tableTabOf(main->SelectedTabList.at(1).Dock);
        if (!b) b = &Tab;
    }
    else if (a == &Tab)
    {
        b = tableTabOf(CurrentTab());
        if (!b) b = &Tab;
    }
    else
    {
        b = &Tab;
    }
    return true;
}

// Two documents with one base name get "(2)" on the second file, so that a
// document is never compared with a file it shares with the other.
void TableCompare::CompareTabs()
{
    TabTable* a = nullptr;
    TabTable* b = nullptr;
    const bool chosen = ChooseComparedTabs(a, b);
    // the marks named the tabs of this comparison, and have served
    if (TearOffMain::Me) TearOffMain::Me->ClearMarks();
    if (!chosen) return;
    const QString directory = temporaryDirectory();
    if (directory.isEmpty())
    {
        reportNoDirectory();
        return;
    }
    // The row-number column is no part of a comparison: two documents never
    // agree on row numbers.
    const QString first = directory + baseName(*a) + ".txt";
    QString second = directory + baseName(*b) + ".txt";
    if (second == first) second = directory + baseName(*b) + "(2).txt";
    if (!a->TextExport().WriteTxtFile(first, false, false)) return;
    if (!b->TextExport().WriteTxtFile(second, false, false)) return;
    if (comesFirst(*a, *b))
        startCompareProgram(first, second);
    else
        startCompareProgram(second, first);
}

// The first range (all but the last, when the list holds more) against the
// second; the list is left holding the second.
void TableCompare::CompareTwoRanges()
{
    if (Tab.OutlinePane().SelectedRanges().size() < 2) return;
    const RangeFromTo second = Tab.OutlinePane().SelectedRanges().at(1);
    Tab.OutlinePane().SelectedRanges().pop_back();
    const QString directory = temporaryDirectory();
    if (directory.isEmpty())
    {
        reportNoDirectory();
        return;
    }
    const QString pattern = directory + baseName(Tab) + "-range#%1.txt";
    const QString firstFile = pattern.arg(Tab.OutlinePane().SelectedRanges().front().outlineRow);
    const QString secondFile = pattern.arg(second.outlineRow);
    if (!Tab.TextExport().WriteTxtFile(firstFile, true, false)) return;
    Tab.OutlinePane().SelectedRanges().assign(1, second);
    if (!Tab.TextExport().WriteTxtFile(secondFile, true, false)) return;
    startCompareProgram(firstFile, secondFile);
}
