// Saving a document as a list file: metadata only or whole, Save As and the
// name it gives, partial documents, failed writes that keep everything as it
// was; closing a tab and the close questions when a save does not happen;
// the dock moves.
#include "FileTql.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "TabMarks.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TearOffSecondary.h"
#include "TearOffTabBar.h"
#include "TqLoad.h"
#include "TqTable.h"
#include "TabDockFixture.h"
#include "file_size_limit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tabsave;

namespace
{
struct Reloaded
{
    int Code = -1;
    int Rows = 0;
    int Bookmarks = 0;
    QByteArray PinnedPhrase;
    int Grid = -1;
};

Reloaded reload(const QString& path)
{
    Reloaded out;
    const QByteArray name = QFile::encodeName(path);
    FileTql reader(name.constData());
    out.Code = reader.Open();
    if (out.Code != 0) return out;
    TqTable table(name.constData(), nullptr, prefTqTable);
    TqLoadRecords(table, reader, reader.GetSize(), TqLoadOptions(), nullptr);
    reader.ReadMetadata(table);
    out.Rows = table.Size;
    out.Bookmarks = table.Bkmarks.Length();
    if (const char* phrase = reader.Ini().GetStr("Pinned0", "phrase")) out.PinnedPhrase = phrase;
    reader.Ini().GetInt("TabTable", "Grid", "%i", &out.Grid);
    return out;
}

} // namespace

// Marks alone rewrite the metadata after a byte copy of the records (a
// mark put into the record section on disk survives); changed records, or
// a file that is gone or is no list file of this table, are written whole.
TEST(TabSave, MarksAloneRewriteTheMetadataAndRecordsTheWholeFile)
{
    SaveFixture f;
    const QString path = f.Path("a.tql");
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(5, path), -1);
    ASSERT_TRUE(tab->Saving().SaveAsTqlFile(path, true));
    const auto [offset, size] = tableSection(readBytes(path));
    ASSERT_GT(offset, 0);
    ASSERT_GT(size, 0);
    const int probe = offset + size / 2;
    QByteArray marked = readBytes(path);
    marked[probe] = static_cast<char>(marked[probe] ^ 0x5a);
    writeAll(path, marked);

    tab->RecordTable()->BookmarkSet(1, true);
    pinPhrase(*tab, "needle", Qt::red);
    tab->CheckWasEditForAsterisk();
    EXPECT_EQ(QStringLiteral("doc*"), tab->windowTitle());
    tab->Save();
    QByteArray saved = readBytes(path);
    ASSERT_GT(saved.size(), probe);
    EXPECT_EQ(marked[probe], saved[probe]) << "the records were copied, not rewritten";
    // the probe undone: its image's check would refuse it on the reload
    saved[probe] = static_cast<char>(saved[probe] ^ 0x5a);
    writeAll(path, saved);
    Reloaded back = reload(path);
    EXPECT_EQ(0, back.Code);
    EXPECT_EQ(1, back.Bookmarks);
    EXPECT_EQ(QByteArray("needle"), back.PinnedPhrase);
    EXPECT_EQ(QStringLiteral("doc"), tab->windowTitle());
    EXPECT_TRUE(f.Shell.SystemLog.contains(QStringLiteral("Document %1 saved").arg(path)));
    EXPECT_TRUE(f.Shell.StatusBar.contains(QStringLiteral("Saving document %1 ...").arg(path)));

    tab->RecordTable()->DelRecord(0);
    tab->Save();
    EXPECT_EQ(4, reload(path).Rows);
    EXPECT_NE(marked.mid(offset, 64), readBytes(path).mid(offset, 64));

    QFile::remove(path);
    tab->RecordTable()->BookmarkSet(2, true);
    tab->Save();
    EXPECT_EQ(4, reload(path).Rows) << "a file deleted on disk is written whole";

    writeAll(path, "not a list file");
    tab->RecordTable()->BookmarkSet(3, true);
    f.Shell.SystemLog.clear();
    tab->Save();
    EXPECT_EQ(QStringList({QStringLiteral("File '%1' update failure, will be recreated!").arg(path),
                           QStringLiteral("Document %1 saved").arg(path)}),
              f.Shell.SystemLog);
    EXPECT_EQ(4, reload(path).Rows);
    EXPECT_FALSE(tab->IsDocumentChanged() && tab->RecordTable()->Changed);
}

// After Save As the document is the new file: its path, title and tab text;
// the next Save writes that file without asking, whatever the document was
// read from.
TEST(TabSave, SaveAsMakesTheChosenFileTheDocuments)
{
    for (const int kind : {-1, -2})
    {
        SCOPED_TRACE(kind);
        SaveFixture f;
        const QString a = f.Path("a.tql");
        const QString b = f.Path("b w#%é.tql");
        writeAll(a, "the old file");
        std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(3, a), kind);
        f.Shell.Answers << ScriptedAnswer::File(f.Path("b w#%é"));
        tab->SaveAs();
        EXPECT_EQ(QStringLiteral("b w#%é"), tab->windowTitle());
        EXPECT_EQ(b, QFile::decodeName(tab->RecordTable()->Path()));
        EXPECT_STREQ("b w#%é", tab->RecordTable()->Title());
        EXPECT_EQ(3, reload(b).Rows);

        tab->RecordTable()->DelRecord(0);
        tab->Save();
        EXPECT_EQ(2, reload(b).Rows);
        EXPECT_EQ(QByteArray("the old file"), readBytes(a));
        EXPECT_EQ(1, f.Shell.Shown.size());
        EXPECT_TRUE(f.Shell.Answers.isEmpty());
    }
}

// A partial document never goes over its source: Save asks for a name,
// a cancel changes nothing, a written file clears the mark.
TEST(TabSave, APartialDocumentSavesOnlyUnderANewName)
{
    SaveFixture f;
    const QString a = f.Path("a.tql");
    writeAll(a, "the whole source");
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(3, a), -1);
    tab->RecordTable()->SetPartial(true);
    tab->RecordTable()->BookmarkSet(0, true);
    tab->CheckWasEditForAsterisk();
    f.Shell.Answers << ScriptedAnswer::File(QString());
    EXPECT_FALSE(tab->Saving().SaveDocument());
    EXPECT_EQ(QByteArray("the whole source"), readBytes(a));
    EXPECT_EQ(QStringLiteral("doc*"), tab->windowTitle());
    EXPECT_TRUE(tab->RecordTable()->IsPartial());

    f.Shell.Answers << ScriptedAnswer::File(f.Path("part.tql"));
    EXPECT_TRUE(tab->Saving().SaveDocument());
    EXPECT_EQ(QByteArray("the whole source"), readBytes(a));
    EXPECT_EQ(3, reload(f.Path("part.tql")).Rows);
    EXPECT_FALSE(tab->RecordTable()->IsPartial());
    EXPECT_EQ(QStringLiteral("part"), tab->windowTitle());
}

// A write that fails keeps the old file, the changed state, the asterisk,
// the name and the path; it is never reported as saved.
TEST(TabSave, AFailedWriteKeepsEverythingAsItWas)
{
    struct Case
    {
        const char* Name;
        bool SaveAs;
        bool Limit;
        const char* Reason;
    } cases[] = {
        {"file size limit on Save", false, true, "File too large"},
        {"file size limit on Save As", true, true, "File too large"},
        {"parent is a file", true, false, "Not a directory"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SaveFixture f;
        const QString a = f.Path("a.tql");
        std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(2000, a), -1);
        ASSERT_TRUE(tab->Saving().SaveAsTqlFile(a, true));
        const QByteArray before = readBytes(a);
        tab->RecordTable()->DelRecord(0);
        tab->CheckWasEditForAsterisk();
        writeAll(f.Path("file"), "x");
        const QString target = c.Limit ? f.Path("b.tql") : f.Path("file/b.tql");
        f.Shell.SystemLog.clear();
        bool saved = true;
        {
            std::unique_ptr<vtltest::FileSizeLimit> limit;
            if (c.Limit)
            {
                limit = std::make_unique<vtltest::FileSizeLimit>(4096);
                ASSERT_TRUE(limit->Holds());
            }
            if (c.SaveAs) f.Shell.Answers << ScriptedAnswer::File(target);
            f.Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
            saved = c.SaveAs ? tab->Saving().SaveDocumentAs() : tab->Saving().SaveDocument();
        }
        EXPECT_FALSE(saved);
        // the file and the system's reason, once, in the box and the System Log
        const QString message = QStringLiteral("Cannot write %1: %2").arg(c.SaveAs ? target : a, c.Reason);
        EXPECT_EQ(QStringList{"W:" + message}, f.Shell.Boxes.filter("W:"))
            << f.Shell.Boxes.join('|').toStdString();
        EXPECT_EQ(1, f.Shell.SystemLog.count(message)) << f.Shell.SystemLog.join('|').toStdString();
        EXPECT_EQ(before, readBytes(a));
        EXPECT_FALSE(QFile::exists(target) && c.SaveAs);
        EXPECT_EQ(QStringLiteral("doc*"), tab->windowTitle());
        EXPECT_TRUE(tab->RecordTable()->Changed);
        EXPECT_EQ(a, QFile::decodeName(tab->RecordTable()->Path()));
        EXPECT_TRUE(f.Shell.SystemLog.filter(QStringLiteral("saved")).isEmpty());
    }
}

// A save of more than 64 MiB of records shows its progress, the window
// getting its events at each step; "Abort" leaves the previous file as it
// was and the document changed. A small save shows nothing.
TEST(TabSave, ALargeSaveShowsItsProgressAndAbortKeepsTheOldFile)
{
    SaveFixture f;
    const QString small = f.Path("small.tql");
    std::unique_ptr<TabTable> few = shellTabOver(loadedTable(5, small), -1);
    ASSERT_TRUE(few->Saving().SaveAsTqlFile(small, true));
    EXPECT_TRUE(f.Shell.Progresses.isEmpty());

    // just over 64 MiB of record images
    constexpr int Rows = (64 << 20) / static_cast<int>(sizeof(TqdProt)) + 2;
    const QString a = f.Path("a.tql");
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(Rows, a), -1);
    ASSERT_TRUE(tab->Saving().SaveAsTqlFile(a, true));
    ASSERT_EQ(1, f.Shell.Progresses.size());
    const ScriptedShell::ProgressRun& run = f.Shell.Progresses[0];
    EXPECT_EQ(QStringLiteral("Saving document %1 ...").arg(a), run.Label);
    EXPECT_EQ(QStringLiteral("Abort"), run.CancelText);
    EXPECT_EQ(1000, run.Maximum);
    ASSERT_FALSE(run.Values.isEmpty());
    EXPECT_TRUE(std::is_sorted(run.Values.begin(), run.Values.end()));
    EXPECT_FALSE(run.Open);
    EXPECT_EQ(Rows, reload(a).Rows);

    const QByteArray before = readBytes(a);
    tab->RecordTable()->DelRecord(0);
    tab->CheckWasEditForAsterisk();
    f.Shell.ProgressCancelAt = 1;
    f.Shell.SystemLog.clear();
    EXPECT_FALSE(tab->Saving().SaveAsTqlFile(a, true));
    EXPECT_TRUE(f.Shell.Progresses.last().Canceled);
    EXPECT_TRUE(before == readBytes(a)) << "the previous file is as it was";
    EXPECT_EQ(QStringList{QStringLiteral("File %1 not saved").arg(a)}, f.Shell.SystemLog);
    EXPECT_TRUE(f.Shell.Boxes.filter("W:").isEmpty()) << f.Shell.Boxes.join('|').toStdString();
    EXPECT_TRUE(tab->RecordTable()->Changed);
    EXPECT_EQ(QStringLiteral("doc*"), tab->windowTitle());
    EXPECT_EQ(QStringList({"a.tql", "small.tql"}),
              QDir(QString::fromStdString(f.Dir.Path)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        << "no temporary file is left";
}

// The window has its events while a large save writes: a view change and a
// pin made then came after the file's settings were written, so the file
// holds the view as it was and the tab stays changed until the next save
// writes them.
TEST(TabSave, AViewChangeDuringALargeSaveIsSavedNextTime)
{
    SaveFixture f;
    constexpr int Rows = (64 << 20) / static_cast<int>(sizeof(TqdProt)) + 2;
    const QString path = f.Path("a.tql");
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.GridMode = 2;
    auto tab = std::make_unique<TabTable>(loadedTable(Rows, path), &prefs, nullptr);
    tab->SetSourceKind(-1);
    tab->PostConstruct();
    ASSERT_FALSE(tab->IsDocumentChanged());
    QPointer<TabTable> during(tab.get());
    f.Shell.DuringProgress = [&](int)
    {
        if (!during) return;
        during->ApplyDisplayPreferences(3, false);
        pinPhrase(*during, "late", Qt::red);
        during = nullptr; // the first step alone
    };
    ASSERT_TRUE(tab->Saving().SaveAsTqlFile(path, true));
    ASSERT_FALSE(f.Shell.Progresses.isEmpty()) << "the save handed the window its events";
    Reloaded back = reload(path);
    ASSERT_EQ(0, back.Code);
    EXPECT_EQ(2, back.Grid);
    EXPECT_TRUE(back.PinnedPhrase.isEmpty());
    EXPECT_EQ(3, tab->ViewPrefs().GridMode);
    EXPECT_TRUE(tab->IsDocumentChanged()) << "the close asks about the view the file does not hold";

    f.Shell.DuringProgress = nullptr;
    ASSERT_TRUE(tab->Saving().SaveAsTqlFile(path, false));
    back = reload(path);
    EXPECT_EQ(3, back.Grid);
    EXPECT_EQ(QByteArray("late"), back.PinnedPhrase);
    EXPECT_FALSE(tab->IsDocumentChanged());
}

// Rows deleted while a large save hands the window its events (at its first
// step, by the user's Delete): the save stops, the previous file is as it
// was, and the document stays changed with the rows it holds now, which the
// next save writes.
TEST(TabSave, ALargeSaveStopsWhenRowsAreDeletedUnderIt)
{
    SaveFixture f;
    constexpr int Rows = (64 << 20) / static_cast<int>(sizeof(TqdProt)) + 2;
    const QString a = f.Path("a.tql");
    writeAll(a, "the previous file");
    std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(Rows), -1);
    ASSERT_TRUE(tab->RecordTable()->IsEditable());
    tab->Marks().AddOrRemoveRowSelection(0, 2, true, 0);
    tab->CheckWasEditForAsterisk();
    bool deleted = false;
    f.Shell.DuringProgress = [&](int)
    {
        if (deleted) return;
        deleted = true;
        f.Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
        tab->RowsDelete();
    };
    f.Shell.SystemLog.clear();
    EXPECT_FALSE(tab->Saving().SaveAsTqlFile(a, true));
    f.Shell.DuringProgress = nullptr;

    ASSERT_TRUE(deleted);
    EXPECT_TRUE(f.Shell.Answers.isEmpty()) << "the delete asked nothing";
    EXPECT_EQ(Rows - 3, tab->RecordTable()->RecordCount);
    EXPECT_TRUE(readBytes(a) == "the previous file") << "the previous file is as it was";
    EXPECT_EQ(QStringList{QString("File %1 not saved").arg(a)}, f.Shell.SystemLog.filter("saved"));
    EXPECT_TRUE(tab->RecordTable()->Changed);
    EXPECT_TRUE(tab->windowTitle().endsWith('*')) << tab->windowTitle().toStdString();
    EXPECT_EQ(QStringList{"a.tql"},
              QDir(QString::fromStdString(f.Dir.Path)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        << "no temporary file is left";

    EXPECT_TRUE(tab->Saving().SaveAsTqlFile(a, true));
    EXPECT_EQ(Rows - 3, reload(a).Rows);
}

// While a large save writes, the window has its events: closing the tab,
// closing the window, the update check's ask-only pass and a second save
// (Save, Save As) all meet a tab that stays as it is, and say why; the
// save completes with the whole file.
TEST(TabSave, ATabBeingSavedIsNeitherClosedNorSavedAgain)
{
    DockFixture f;
    constexpr int Rows = (64 << 20) / static_cast<int>(sizeof(TqdProt)) + 2;
    const QString path = f.Path("big.tql");
    TqTable* table = loadedTable(Rows, path);
    table->SetTitle("big");
    QPointer<TabTable> tab = new TabTable(table, nullptr, nullptr);
    tab->SetSourceKind(-1);
    tab->PostConstruct();
    f.Host->AddTearOffDock(Qt::LeftDockWidgetArea, tab, 0);
    flushEvents();
    tab->RecordTable()->DelRecord(0); // changed: every close would ask
    tab->CheckWasEditForAsterisk();

    struct During
    {
        bool Ran = false;
        bool WindowClosed = true;
        bool AskOnlyPassed = true;
        bool SavedAgain = true;
        bool SavedAs = true;
        bool Running = false;
    } during;
    f.Shell.DuringProgress = [&](int)
    {
        if (during.Ran || !tab) return;
        during.Ran = true;
        during.Running = tab->Saving().IsRunning();
        tab->Close();
        flushEvents();
        QCloseEvent event;
        QApplication::sendEvent(f.Host.get(), &event);
        during.WindowClosed = event.isAccepted();
        during.AskOnlyPassed = f.Host->CloseWidgets(f.Host.get(), true, false);
        during.SavedAgain = tab && tab->Saving().SaveDocument();
        during.SavedAs = tab && tab->Saving().SaveDocumentAs();
        flushEvents();
    };
    // the user would discard the document, were he asked
    f.Shell.Answers << ScriptedAnswer(QMessageBox::No, BoxKind::Question);
    f.Shell.SystemLog.clear();
    EXPECT_TRUE(tab->Saving().SaveDocument());
    f.Shell.DuringProgress = nullptr;
    flushEvents();

    ASSERT_TRUE(during.Ran);
    EXPECT_TRUE(during.Running);
    ASSERT_FALSE(tab.isNull());
    EXPECT_TRUE(f.Host->TabDockList.contains(tab.data()));
    EXPECT_TRUE(tab->IsPlaced());
    EXPECT_FALSE(during.WindowClosed);
    EXPECT_FALSE(during.AskOnlyPassed);
    EXPECT_FALSE(during.SavedAgain);
    EXPECT_FALSE(during.SavedAs);
    EXPECT_EQ(0, f.Host->ClosedAll);
    EXPECT_TRUE(f.Shell.Shown.isEmpty()) << "nothing was asked";
    EXPECT_EQ(1, f.Shell.Answers.size());
    f.Shell.Answers.clear();
    EXPECT_EQ(1, f.Shell.Progresses.size()) << "no second write";
    const QString refused =
        QStringLiteral("Document big is being saved; it stays as it is until the save ends");
    // the tab's close, the window's, the ask-only pass, Save and Save As
    EXPECT_EQ((QStringList{refused, refused, refused, refused, refused}
               << QStringLiteral("Document %1 saved").arg(path)),
              f.Shell.SystemLog);
    EXPECT_EQ(Rows - 1, reload(path).Rows);
    EXPECT_FALSE(tab->Saving().IsRunning());
    EXPECT_EQ(QStringLiteral("big"), tab->windowTitle());

    // once written, the tab closes as any other
    tab->Close();
    flushEvents();
    EXPECT_TRUE(tab.isNull());
}

// A save onto what is no regular file fails with that reason alone (no
// metadata update tried and given up on first) and leaves it as it was.
TEST(TabSave, ASaveOntoWhatIsNoRegularFileNamesOnlyThatReason)
{
    struct Target
    {
        const char* Name;
        std::function<bool(const QByteArray&)> Make;
        const char* Reason;
    };
    const Target targets[] = {
        {"a FIFO", [](const QByteArray& p) { return mkfifo(p.constData(), 0600) == 0; },
         "Not a regular file"},
        {"a device",
         [](const QByteArray& p) { return mknod(p.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         "Not a regular file"},
        {"a link to a device",
         [](const QByteArray& p)
         {
             const QByteArray device = p + ".null";
             return mknod(device.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                    symlink(device.constData(), p.constData()) == 0;
         },
         "Not a regular file"},
        {"a directory", [](const QByteArray& p) { return mkdir(p.constData(), 0700) == 0; },
         strerror(EISDIR)},
    };
    for (const Target& target : targets)
    {
        for (const bool saveAs : {false, true})
        {
            SCOPED_TRACE(std::string(target.Name) + (saveAs ? ", Save As" : ", Save"));
            SaveFixture f;
            const QString path = f.Path("x.tql");
            const QByteArray name = QFile::encodeName(path);
            if (!target.Make(name))
            {
                // a device node needs the right to make one
                EXPECT_NE(std::string(target.Name), "a FIFO");
                continue;
            }
            struct stat before;
            ASSERT_EQ(0, lstat(name.constData(), &before));
            std::unique_ptr<TabTable> tab = shellTabOver(loadedTable(3, path), -1);
            // marks alone: Save would first try the metadata in place
            tab->RecordTable()->BookmarkSet(1, true);
            tab->CheckWasEditForAsterisk();
            if (saveAs) f.Shell.Answers << ScriptedAnswer::File(path);
            QString statusWhileOpen;
            ScriptedAnswer ok(QMessageBox::Ok, BoxKind::Warning);
            ok.WhileOpen = [&] { statusWhileOpen = f.Shell.StatusBar.value(f.Shell.StatusBar.size() - 1); };
            f.Shell.Answers << ok;
            EXPECT_FALSE(saveAs ? tab->Saving().SaveDocumentAs() : tab->Saving().SaveDocument());
            const QString message = QStringLiteral("Cannot write %1: %2").arg(path, target.Reason);
            // the status bar tells the outcome during the box and after it,
            // not the save that no longer runs
            EXPECT_EQ(message, statusWhileOpen);
            ASSERT_FALSE(f.Shell.StatusBar.isEmpty());
            EXPECT_EQ(message, f.Shell.StatusBar.last());
            EXPECT_EQ(QStringList{message}, f.Shell.SystemLog);
            EXPECT_EQ(QStringList{"W:" + message}, f.Shell.Boxes.filter("W:"));
            EXPECT_TRUE(f.Shell.Answers.isEmpty());
            struct stat after;
            ASSERT_EQ(0, lstat(name.constData(), &after));
            EXPECT_EQ(before.st_mode, after.st_mode);
            EXPECT_EQ(before.st_ino, after.st_ino);
            EXPECT_EQ(QStringLiteral("doc*"), tab->windowTitle());
            EXPECT_EQ(1, tab->RecordTable()->Bkmarks.Length());
        }
    }
}

TEST(TabSave, CloseClosesThisTabNotTheCurrentOne)
{
    DockFixture f;
    TabTable* first = f.Place("first.tq");
    QPointer<TabTable> second = f.Place("second.tq", first);
    first->TabWidget->setCurrentWidget(first);
    second->Close();
    flushEvents();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(f.Host->TabDockList.contains(first));
}

// Yes to "Close confirmation" whose save does not happen (the name dialog
// cancelled, then the write failing) keeps the tab and its document, for
// one tab and for the program's exit alike; a written save closes it.
TEST(TabSave, AYesWhoseSaveDidNotHappenKeepsTheTab)
{
    DockFixture f;
    TabTable* plain = f.Place("plain.tq");
    QPointer<TabTable> doc = f.Place("doc.tq", plain);
    doc->RecordTable()->BookmarkSet(1, true);
    const QString blocked = f.Path("file/x.tql");
    writeAll(f.Path("file"), "x");
    for (const bool exit : {false, true})
    {
        SCOPED_TRACE(exit ? "exit" : "one tab");
        f.Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question)
                        << ScriptedAnswer::File(QString());
        f.Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question)
                        << ScriptedAnswer::File(blocked) << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (exit)
            {
                QCloseEvent event;
                QApplication::sendEvent(f.Host.get(), &event);
                EXPECT_FALSE(event.isAccepted());
            }
            else
            {
                doc->Close();
            }
            flushEvents();
            ASSERT_FALSE(doc.isNull());
            EXPECT_TRUE(doc->IsDocumentChanged());
            EXPECT_EQ(1, doc->RecordTable()->Bkmarks.Length());
        }
        EXPECT_TRUE(f.Shell.Answers.isEmpty());
        EXPECT_EQ(0, f.Host->ClosedAll);
    }
    f.Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question)
                    << ScriptedAnswer::File(f.Path("kept.tql"));
    doc->Close();
    flushEvents();
    EXPECT_TRUE(doc.isNull());
    EXPECT_EQ(3, reload(f.Path("kept.tql")).Rows);
}

// Where a tab ends up after each move, by the window it is in and the tabs
// of its tab widget.
TEST(TabSave, DockMovesPlaceTheTab)
{
    DockFixture f;
    TabTable* a = f.Place("a.tq");
    TabTable* b = f.Place("b.tq", a);
    ASSERT_EQ(a->TabWidget, b->TabWidget);

    b->DockHorizontally();
    flushEvents();
    EXPECT_NE(a->TabWidget, b->TabWidget) << "split beside its neighbour";
    EXPECT_EQ(f.Host.get(), b->GetTearOffWindow(nullptr));

    b->DockVertically();
    flushEvents();
    EXPECT_EQ(1, b->TabWidget->count()) << "a tab alone in its widget stays";

    b->DockDetach();
    flushEvents();
    int secondary = 0;
    QPointer<QMainWindow> window = b->GetTearOffWindow(&secondary);
    EXPECT_EQ(1, secondary);
    ASSERT_FALSE(window.isNull());

    a->DockAttach();
    flushEvents();
    EXPECT_EQ(f.Host.get(), a->GetTearOffWindow(nullptr)) << "a tab of the main window stays";

    b->DockAttach();
    flushEvents();
    EXPECT_EQ(f.Host.get(), b->GetTearOffWindow(nullptr));
    EXPECT_EQ(a->TabWidget, b->TabWidget);
    EXPECT_EQ(b, TearOffMain::CurrentDock);
    EXPECT_TRUE(window.isNull()) << "the emptied window went";
}
