// Opening documents: the document type and the import-format dialog, the
// Open and Import commands, the recent list and its menu, names of new and
// repeated documents, where a new tab goes, and the program's own trace
// file.
#include "MainwinFixture.h"
#include "OpenDocsFixture.h"
#include "OpenFileFilters.h"
#include "TearOffSecondary.h"

#include <QAction>
#include <QMenu>

#include <sys/stat.h>

using OpenDocs = OpenDocsFixture;

// Walks ImportFile through its four ways of choosing a format and counts the dialog runs in
// Shell.ImportFormatRuns. ImportAlwaysAsk asks even when a mask matches, ImportMaskOrAsk asks when
// no mask does, ImportMaskOnly gives up without asking, and ImportChosenFormat takes the editor's
// current choice. The count goes 1, 2, 2 for the unknown file, stays 2 for the native and the
// masked file, and reaches 3 with the scripted answer, so the order of the calls matters.
TEST_F(OpenDocs, TheImportFormatDialogIsAskedOnlyWhenNoTypeIsFound)
{
    Start();
    TraceRecorder trace;
    const QString unknown = Raw("b.xyz");
    const QString raw = Raw("a.tq");
    const QString log = Syslog("c.log");

    // No answer is queued in ImportFormatAnswers, so the dialog runs but yields no format, and the
    // import stops with a null loader and a trace record.
    EXPECT_EQ(nullptr, Window->ImportFile(unknown, -1, ImportAlwaysAsk));
    EXPECT_EQ(QStringList{"Import File|" + unknown}, Shell.ImportFormatRuns);
    EXPECT_EQ(1, trace.With("Unknown import type for file " + unknown + " , import stopped").size());

    EXPECT_EQ(nullptr, Window->ImportFile(unknown, -1, ImportMaskOrAsk));
    EXPECT_EQ(2, Shell.ImportFormatRuns.size()) << "need 1 without a match asks";

    EXPECT_EQ(nullptr, Window->ImportFile(unknown, -1, ImportMaskOnly));
    EXPECT_EQ(2, Shell.ImportFormatRuns.size()) << "need 3 never asks";
    EXPECT_TRUE(Logged("Import format for file '" + unknown + "' not found"));

    // A native trace file is recognised before the ask mode counts: even ImportAlwaysAsk opens no
    // dialog here. The check that the count is still 2 comes after the masked load and so covers
    // both.
    std::unique_ptr<DocLoader> native(Window->ImportFile(raw, -1, ImportAlwaysAsk));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(DocLoader::TYPE_RAW, native->Type());
    std::unique_ptr<DocLoader> masked(Window->ImportFile(log, -1, ImportMaskOrAsk));
    ASSERT_NE(nullptr, masked);
    EXPECT_EQ(0, masked->Type());
    EXPECT_EQ(2, Shell.ImportFormatRuns.size());

    // need 0 asks even where a mask matches, and takes the chosen format
    Shell.ImportFormatAnswers = {0};
    std::unique_ptr<DocLoader> chosen(Window->ImportFile(log, -1, ImportAlwaysAsk));
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(3, Shell.ImportFormatRuns.size());
    // need 2, the editor's test load: its current choice, ten rows, no question
    std::unique_ptr<DocLoader> test(Window->ImportFile(log, 10, ImportChosenFormat));
    ASSERT_NE(nullptr, test) << SystemLog().join('\n').toStdString();
    // The second argument of ImportFile limits the rows, so the sample log must hold at least ten
    // records for this count to be reached.
    EXPECT_EQ(10, test->Table()->RecordCount);
    ASSERT_EQ(3, Shell.ImportFormatRuns.size());

    // The preferences command runs the same dialog with another title and no file, hence the empty
    // part after the bar. It leaves no chosen format behind, although an answer was given earlier
    // in the test.
    Window->ImportPrefDialog();
    EXPECT_EQ("Import Formats |", Shell.ImportFormatRuns.last());
    EXPECT_EQ(DOC_TYPE_NONE, Window->ChosenImportFormat);
    EXPECT_EQ(nullptr,
              Window->CreateNewTabTableFromFile(unknown, TearOffMain::MainInnerWindow, -1, ImportAlwaysAsk))
        << "-5 gives no tab";
    EXPECT_TRUE(Documents().isEmpty());
}

// Both commands ask for a file name first, so its answer is queued before each call. The list file
// goes through Import and the raw one through Open, and the format dialog must stay shut for both.
// The upper-case suffix of plain.TQ shows that the type is found whatever the case of the
// extension.
TEST_F(OpenDocs, OpenAndImportCommandsOpenNativeFilesWithoutAsking)
{
    Start();
    const QString list = List("kept");
    const QString raw = Raw("plain.TQ");
    Shell.Answers << ScriptedAnswer::File(list);
    Window->ImportFile();
    Shell.Answers << ScriptedAnswer::File(raw);
    Window->LoadFile();
    ASSERT_EQ(2, Documents().size());
    EXPECT_TRUE(Shell.ImportFormatRuns.isEmpty());
    EXPECT_EQ(-1, Documents()[0]->SourceKind());
    EXPECT_EQ(-2, Documents()[1]->SourceKind());
    EXPECT_EQ(QDir::currentPath(), Docs) << "the file's directory becomes the current one";
    EXPECT_EQ(QString("TQ Raw file (*.tq *.tqtcp *.tqudp)"), PrefGlobal::LastOpenExtension);
    // the filter used last comes first in the next dialog
    Shell.Answers << ScriptedAnswer::File(QString());
    // The empty file name stands for a cancelled dialog. Nothing is loaded; the call is made for
    // the title and filter string that the shell records.
    Window->LoadFile();
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_TRUE(Shell.Shown.last().Filter.startsWith("TQ Raw file (*.tq *.tqtcp *.tqudp);;TQ Local file"));
    EXPECT_EQ("Open File", Shell.Shown.last().Title);
}

TEST_F(OpenDocs, RecentListKeepsTwentyNewestFirst)
{
    Start();
    QStringList paths;
    for (int i = 0; i < 21; ++i)
    {
        // The files must exist, because SetCurrentFile returns false and shows a box for a missing
        // one. Opening for writing creates an empty file, and the temporary QFile closes it at
        // once.
        paths << Docs + QString("/f%1.tq").arg(i);
        QFile(paths.last()).open(QIODevice::WriteOnly);
        EXPECT_TRUE(Window->SetCurrentFile(paths.last()));
    }
    // With f0 to f20 added in turn, the list runs from f20 down to f1: 21 additions less the one
    // pushed out.
    const QStringList recent = RecentList();
    ASSERT_EQ(20, recent.size());
    EXPECT_EQ(paths[20], recent.first());
    EXPECT_EQ(paths[1], recent.last());
    EXPECT_FALSE(recent.contains(paths[0])) << "the 21st file pushes the oldest out";
    EXPECT_EQ(20, Window->RecentFilesMenu()->actions().size());

    // reopening moves it to the front without a second entry
    EXPECT_TRUE(Window->SetCurrentFile(paths[5]));
    EXPECT_EQ(paths[5], RecentList().first());
    EXPECT_EQ(20, RecentList().size());
}

TEST_F(OpenDocs, MissingRecentFileAsksWhetherToRemoveIt)
{
    Start();
    const QString kept = Raw("kept.tq");
    Window->SetCurrentFile(kept);
    const QString gone = Docs + "/gone.tq";
    // Stored directly, with the missing file second. Answering No must then give gone, kept, which
    // shows that the entry moved to the head and was not merely left in place.
    QSettings().setValue("recentFileList", QStringList{kept, gone});

    Shell.Answers << ScriptedAnswer(QMessageBox::No, BoxKind::Question);
    EXPECT_FALSE(Window->SetCurrentFile(gone));
    EXPECT_EQ((QStringList{gone, kept}), RecentList()) << "No keeps it, at the head";
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ("File \"" + gone + "\" doesn't exist.\nTo remove it from the recent file list?",
              Shell.Shown.last().Text);
    EXPECT_EQ(QMessageBox::Yes, Shell.Shown.last().DefaultButton);

    // Yes removes the entry, but the result is still false: the file can't be opened whichever
    // button is pressed.
    Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
    EXPECT_FALSE(Window->SetCurrentFile(gone));
    EXPECT_EQ(QStringList{kept}, RecentList());
    EXPECT_TRUE(Documents().isEmpty());
}

// DoNotAddFileToRecent is a static flag that SetCurrentFile uses up: the call that finds it set
// leaves the list alone and resets it, so the second call for b adds the file as usual. A caller
// has to set it again before every file it wants kept out.
TEST_F(OpenDocs, TheOneShotFlagSkipsTheListOnce)
{
    Start();
    const QString a = Raw("a.tq");
    const QString b = Raw("b.tq");
    Window->SetCurrentFile(a);
    MainWindow::DoNotAddFileToRecent = true;
    EXPECT_TRUE(Window->SetCurrentFile(b));
    EXPECT_FALSE(MainWindow::DoNotAddFileToRecent);
    EXPECT_EQ(QStringList{a}, RecentList());
    EXPECT_TRUE(Window->SetCurrentFile(b));
    EXPECT_EQ((QStringList{b, a}), RecentList());

    MainWindow::DoNotAddFileToRecent = true;
    const QString gone = Docs + "/gone.tq";
    // With the flag set a missing file brings a plain warning without the question about removal,
    // and the list stays as it was.
    ExpectWarning();
    EXPECT_FALSE(Window->SetCurrentFile(gone));
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ("File \"" + gone + "\" doesn't exist.", Shell.Shown.last().Text);
    EXPECT_TRUE(Logged("File \"" + gone + "\" doesn't exist."));
    EXPECT_EQ((QStringList{b, a}), RecentList());
}

TEST_F(OpenDocs, RecentMenuShowsEveryPathAndIsDisabledWhenEmpty)
{
    Start();
    QMenu* menu = Window->RecentFilesMenu();
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_TRUE(menu->actions().isEmpty());

    const QString ampersand = Raw("R&D/log.tq");
    const QString plain = Raw("plain.tq");
    // garbage and empty entries, and more than 20, from an older run
    QStringList stored{ampersand, plain, QString(), "\x01garbage"};
    for (int i = 0; i < 30; ++i)
        stored << QString("/nowhere/%1.tq").arg(i);
    QSettings().setValue("recentFileList", stored);
    Window->UpdateRecentFileActions();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(20, actions.size());
    EXPECT_TRUE(menu->isEnabled());
    // The digit after the first ampersand is the entry's keyboard mnemonic, and ampersands in the
    // path are doubled so that the menu shows them. The path is copied first because replace()
    // changes the string it is called on.
    EXPECT_EQ("&1 " + QString(ampersand).replace("&", "&&"), actions[0]->text());
    // The action's data holds the path unescaped. Triggering must open this and not the text,
    // which has the number and the doubled ampersand in it.
    EXPECT_EQ(ampersand, actions[0]->data().toString());
    EXPECT_EQ("&2 " + plain, actions[1]->text());

    actions[0]->trigger();
    ASSERT_EQ(1, Documents().size());
    EXPECT_EQ("log", Documents()[0]->windowTitle());
}

TEST_F(OpenDocs, NamesOfNewAndRepeatedDocuments)
{
    Start();
    Window->NewBlankDocument();
    Window->NewBlankDocument();
    EXPECT_EQ((QStringList{"New1", "New2"}), Titles()) << "blank documents never get (n)";
    AddTab("New7");
    AddTab("Newer");
    // The next number is one above the highest in use, not the count of blank documents: with
    // New1, New2 and New7 present it is 8. Newer has no number after New and doesn't disturb this.
    Window->NewBlankDocument();
    EXPECT_EQ("New8", Titles().last());
    EXPECT_EQ(-4, Documents().last()->SourceKind());

    // Opening one file three times makes three documents, told apart by a counter that starts at
    // the second: run, run(1), run(2). The table's own title has to carry the same suffix as the
    // tab.
    const QString raw = Raw("run.tq");
    for (int i = 0; i < 3; ++i)
        Window->SetNewDockPosition(
            Window->CreateNewTabTableFromFile(raw, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk));
    EXPECT_EQ((QStringList{"run", "run(1)", "run(2)"}), Titles().mid(3));
    EXPECT_EQ("run(2)", QString::fromUtf8(Documents().last()->RecordTable()->Title()));

    // "&" in a title is shown on the tab, not taken as a shortcut mark
    TabTable* ampersand =
        Window->CreateNewTabTableFromFile(Raw("R&D.tq"), TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    Window->SetNewDockPosition(ampersand);
    EXPECT_EQ("R&D", ampersand->windowTitle());
    EXPECT_EQ("R&&D", ampersand->TabWidget->tabText(ampersand->TabWidget->indexOf(ampersand)));
}

TEST_F(OpenDocs, NewTabsGoBesideTheCurrentDocumentOfTheMainWindow)
{
    Start();
    const QString raw = Raw("run.tq");
    // Creating a tab and placing it are two steps: SetNewDockPosition chooses the area from
    // whatever is current at that moment. The events are then flushed so that the layout has
    // settled before the tab widgets are compared.
    auto open = [&]
    {
        TabTable* tab =
            Window->CreateNewTabTableFromFile(raw, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
        Window->SetNewDockPosition(tab);
        flushEvents();
        return tab;
    };
    TabTable* first = open();
    EXPECT_TRUE(first->IsPlaced()) << "the first document goes to the top area";
    EXPECT_NE(first->TabWidget, MessagePanels::DockSystem->TabWidget);

    TabTable* second = open();
    // Makes first current again, so that third is opened from a document that is not the newest
    // one.
    Window->SetTabActive(first, false);
    TabTable* third = open();
    EXPECT_EQ(first->TabWidget, third->TabWidget) << "beside the current document";
    EXPECT_EQ(first->TabWidget, second->TabWidget);

    // a panel current: the look back from the second-last entry finds third
    Window->SetTabActive(MessagePanels::DockSystem, false);
    TabTable* fourth = open();
    EXPECT_EQ(third->TabWidget, fourth->TabWidget);

    // the current document in a secondary window: the look back skips it
    Window->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, fourth, 0);
    flushEvents();
    int secondary = 0;
    fourth->GetTearOffWindow(&secondary);
    ASSERT_TRUE(secondary);
    Window->SetTabActive(fourth, false);
    TabTable* fifth = open();
    // Starts at 1, the opposite of the expected result, so the check fails if GetTearOffWindow
    // leaves the variable untouched. The earlier variable starts at 0 for the same reason.
    int fifthSecondary = 1;
    fifth->GetTearOffWindow(&fifthSecondary);
    EXPECT_FALSE(fifthSecondary);
    EXPECT_EQ(third->TabWidget, fifth->TabWidget);
}

TEST_F(OpenDocs, TheProgramsOwnTraceFile)
{
    Start();
    ASSERT_NE(nullptr, Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_FILE]) << "the settings open the trace file";
    for (int i = 0; i < 5; ++i)
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, "test", "line %d", i);
    Window->CreateDocFromMyDbg();
    ASSERT_EQ(1, Documents().size()) << SystemLog().join('\n').toStdString();
    // At least five, not exactly five, since the program may have written records of its own to
    // this file.
    EXPECT_GE(Documents()[0]->RecordTable()->RecordCount, 5) << "buffered records are flushed first";
    EXPECT_TRUE(RecentList().isEmpty()) << "the own trace file stays out of the recent list";

    // Setting the outputs up again without a file closes the trace file, so the same command now
    // has nothing to open: it warns and adds no document.
    Halvo::PTQ::Init(nullptr); // the console only
    ExpectWarning();
    Window->CreateDocFromMyDbg();
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ("Debug log file is disabled", Shell.Shown.last().Text);
    EXPECT_EQ(1, Documents().size());
}

TEST_F(OpenDocs, AFileThatCannotBeReadIsAWarningBox)
{
    Start();
    // a FIFO would block a reader for ever: it is refused like an unreadable file
    const QString unreadable = Docs + "/pipe.tq";
    // The owner may read and write the pipe, so the refusal comes from the kind of file and not
    // from its permissions.
    ASSERT_EQ(0, mkfifo(QFile::encodeName(unreadable).constData(), 0600));
    ExpectWarning();
    EXPECT_EQ(nullptr, Window->CreateNewTabTableFromFile(unreadable, TearOffMain::MainInnerWindow, -1,
                                                         ImportMaskOrAsk));
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ("Error opening file \"" + unreadable + "\": Not a regular file", Shell.Shown.last().Text);
}

// A list file whose marks were cut opens its records already changed: the
// tab shows the "*" at once, so the user knows a save would rewrite them.
TEST_F(OpenDocs, AListFileWithDamagedMarksShowsItIsChanged)
{
    Start();
    const QString whole = List("whole");
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const int at = bytes.indexOf("INI");
    // indexOf gives -1 when the text is absent, and the cut below would then keep just the first
    // 19 bytes. With the text at 500, say, 520 bytes are kept.
    ASSERT_GT(at, 0);
    const QString cut = Docs + "/cut.tql";
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(at + 20));
    out.close();
    ExpectWarning();
    TabTable* damaged =
        Window->CreateNewTabTableFromFile(cut, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    ASSERT_NE(damaged, nullptr);
    EXPECT_TRUE(damaged->windowTitle().endsWith('*')) << damaged->windowTitle().toStdString();
    // The uncut file is the control: it shows that the star comes from the damage and not from
    // opening a list file as such.
    TabTable* sound =
        Window->CreateNewTabTableFromFile(whole, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->windowTitle().endsWith('*')) << sound->windowTitle().toStdString();
}
