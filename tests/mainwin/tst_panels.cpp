// The two message panels on a window: how they are made and cleared, the
// window's side of the message services, Copy and Clear, the context menus
// and OnSignalInformation.

#include "MainwinFixture.h"
#include "PrefData.h"
#include "ShellServices.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextBlock>

namespace
{
// Lists a menu's entries in order with a bar for each separator, so that one comparison checks
// texts, order and grouping.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("|") : action->text());
    return texts;
}
} // namespace

TEST(Panels, AreMadeAsSystemPanelsAndClearedWithTheWindow)
{
    // The preference fonts are global, so the old one is put back at the end. The new font has to
    // be set before the scene exists, because the panels are expected to have it as soon as they
    // are made.
    const QFont savedFont = PrefGlobal::Fonts[2];
    PrefGlobal::Fonts[2] = QFont("DejaVu Sans Mono", 11);
    {
        PanelsScene scene;
        ASSERT_TRUE(MessagePanels::DockSystem && MessagePanels::DockDebug && MessagePanels::StatusBar);
        EXPECT_EQ(MessagePanels::DockSystem->windowTitle(), "System Log");
        EXPECT_EQ(MessagePanels::DockDebug->windowTitle(), "Debug");
        EXPECT_EQ(MessagePanels::DockSystem->Kind, 1);
        EXPECT_EQ(MessagePanels::DockDebug->Kind, 1);
        EXPECT_EQ(MessagePanels::DockSystem->centralWidget(), scene.Log());
        EXPECT_EQ(MessagePanels::DockDebug->centralWidget(), scene.Debug());
        // The System Log view has a class of its own; the cast gives both list elements the one
        // pointer type that the loop needs.
        for (QPlainTextEdit* view : {static_cast<QPlainTextEdit*>(scene.Log()), scene.Debug()})
        {
            EXPECT_TRUE(view->isReadOnly());
            // a long System Log entry wraps, never scrolls the others away
            EXPECT_EQ(view->lineWrapMode(),
                      view == scene.Log() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            EXPECT_EQ(view->minimumHeight(), 100);
            EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);
            EXPECT_EQ(view->font().family(), PrefGlobal::Fonts[2].family());
            EXPECT_EQ(view->font().pointSize(), PrefGlobal::Fonts[2].pointSize());
        }
        EXPECT_EQ(MessagePanels::StatusBar, scene.Window->statusBar());
        // The panels object is itself the installed message service. The cast to the base makes
        // both sides addresses of the same base part.
        EXPECT_EQ(&ShellMessages::Current(), static_cast<ShellMessages*>(scene.Panels));
        // Clears the panel pointers while the window is still alive. Prints that arrive between
        // this call and the window's end must cope with null panels, which the two late calls
        // below exercise. The checks after the inner scope then cover the state once the scene is
        // gone.
        scene.Window->AfterCloseAll();
        EXPECT_EQ(MessagePanels::DockSystem, nullptr);
        EXPECT_EQ(MessagePanels::TxeditDebug, nullptr);
        // From now on only trace records: nothing reaches the panels.
        ShellServices::PrintToSystemLog("late");
        ShellServices::PrintToStatusBar("late", false);
    }
    EXPECT_EQ(MessagePanels::TxeditSystem, nullptr);
    EXPECT_EQ(MessagePanels::StatusBar, nullptr);
    PrefGlobal::Fonts[2] = savedFont;
}

TEST(Panels, ServicesShowInTheSystemLogAndTheStatusBar)
{
    PanelsScene scene;
    ShellServices::PrintToSystemLogNoTimestamp("Vantrel version: 2.1.4002 alpha");
    ShellServices::PrintToSystemLog("INI-file location: /home/ü");
    ShellServices::PrintToSystemLog("Diff execution error:\nno program");
    ShellServices::PrintToSystemLogAndStatusBar("Row 12 found");
    EXPECT_EQ(scene.Log()->toPlainText(), "Vantrel version: 2.1.4002 alpha\nINI-file location: /home/ü\n"
                                          "Diff execution error:\nno program\nRow 12 found");
    // Times and images are kept per entry, not per text line: the five lines come from four
    // entries, as the third holds a line break.
    ASSERT_EQ(scene.Log()->Times().size(), 4);
    EXPECT_EQ(scene.Log()->Times()[0], "");
    EXPECT_TRUE(scene.Log()->Images()[0].isNull());
    // The hour is padded with a space, so both " 9:05:07" and "12:30:00" match.
    EXPECT_TRUE(QRegExp("[ 12]\\d:\\d\\d:\\d\\d").exactMatch(scene.Log()->Times()[3]))
        << scene.Log()->Times()[3].toStdString();
    // Block 4 is the fifth line, "Row 12 found". The two-line entry takes blocks 2 and 3, so this
    // block belongs to entry 3.
    EXPECT_EQ(SystemLogPlainText::EntryOfBlock(scene.Log()->document()->findBlockByNumber(4)), 3);
    EXPECT_EQ(MessagePanels::StatusBar->currentMessage(), "Row 12 found");
    ShellServices::PrintToStatusBar("Not found", true);
    EXPECT_EQ(MessagePanels::StatusBar->currentMessage(), "Not found");
}

TEST(Panels, CopyTakesTheSelectionOrElseEverythingAndLeavesNoSelection)
{
    PanelsScene scene;
    ShellServices::PrintToSystemLog("alpha");
    ShellServices::PrintToSystemLog("beta");
    QClipboard* clipboard = QApplication::clipboard();
    scene.Panels->CopySystemLog();
    EXPECT_EQ(clipboard->text(), "alpha\nbeta");
    EXPECT_FALSE(scene.Log()->textCursor().hasSelection());

    // textCursor() returns a copy, so the selection takes effect only through setTextCursor.
    // Positions 1 to 4 of "alpha" cover "lph".
    QTextCursor cursor = scene.Log()->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    scene.Log()->setTextCursor(cursor);
    scene.Panels->CopySystemLog();
    EXPECT_EQ(clipboard->text(), "lph");

    // The trace mirrors of the entries above reached the Debug panel too.
    flushEvents();
    EXPECT_TRUE(scene.Debug()->toPlainText().contains("SYSLOG     >> beta"));
    // Removes the mirrored trace lines, so that copying everything gives just the line added next.
    // This must follow the flush, or mirrors still on their way could arrive after the clearing.
    scene.Panels->ClearDebug();
    scene.Panels->AddStringToDebugPanel("debug line");
    scene.Panels->CopyDebug();
    EXPECT_EQ(clipboard->text(), "debug line");
    EXPECT_FALSE(scene.Debug()->textCursor().hasSelection());
}

TEST(Panels, ClearEmptiesTheText)
{
    PanelsScene scene;
    ShellServices::PrintToSystemLog("alpha");
    scene.Panels->AddStringToDebugPanel("debug line");
    scene.Panels->ClearSystemLog();
    scene.Panels->ClearDebug();
    EXPECT_TRUE(scene.Log()->toPlainText().isEmpty());
    // The times have to go together with the text, or later entries would be paired with old
    // times.
    EXPECT_TRUE(scene.Log()->Times().isEmpty());
    EXPECT_TRUE(scene.Debug()->toPlainText().isEmpty());
    ShellServices::PrintToSystemLog("again");
    EXPECT_EQ(scene.Log()->toPlainText(), "again");
}

TEST(Panels, ContextMenus)
{
    // Declared before the scene, which is given its address, so that the action outlives the
    // window and panels using it.
    QAction openTrace("Open this in Table view", nullptr);
    openTrace.setObjectName("command16");
    QSignalSpy opened(&openTrace, &QAction::triggered);
    PanelsScene scene(&openTrace);

    // The menu is a child of the window but owned here. It is destroyed before the scene and takes
    // itself off its parent's list, so it isn't deleted twice.
    std::unique_ptr<QMenu> systemMenu(scene.Panels->MakeSystemLogMenu());
    EXPECT_EQ(actionTexts(systemMenu.get()), (QStringList{"Copy", "Clear contents"}));
    EXPECT_EQ(systemMenu->parent(), scene.Window.get());
    ShellServices::PrintToSystemLog("alpha");
    systemMenu->actions()[1]->trigger();
    EXPECT_TRUE(scene.Log()->toPlainText().isEmpty());

    for (bool createLogFile : {false, true})
    {
        // Set before the menu is made, since the menu's entry is enabled or disabled from this
        // flag.
        PrefGlobal::CreateLogFile = createLogFile;
        std::unique_ptr<QMenu> debugMenu(scene.Panels->MakeDebugMenu());
        EXPECT_EQ(actionTexts(debugMenu.get()),
                  (QStringList{"Copy", "Clear contents", "|", "Open this in Table view"}));
        QAction* open = debugMenu->actions()[3];
        EXPECT_EQ(open->isEnabled(), createLogFile);
        // The window's own command keeps its state.
        EXPECT_TRUE(openTrace.isEnabled());
        // The menu's entry is separate from the window's command but sets it off. It is triggered
        // in the second pass alone, hence one signal in all.
        if (open->isEnabled()) open->trigger();
    }
    PrefGlobal::CreateLogFile = false;
    EXPECT_EQ(opened.count(), 1);

    // A request pops a menu up; it goes when closed.
    scene.Panels->DebugWidgetCustomMenuRequested(QPoint(5, 5));
    // The request returns with the menu still open, so the test can find it as the active popup
    // and close it itself.
    QMenu* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(actionTexts(shown).size(), 4);
    shown->close();
    flushEvents();
}

TEST(Panels, OnSignalInformationShowsABoxWithTheWindowSignalsBlocked)
{
    PanelsScene scene;
    QSignalSpy titleChanges(scene.Window.get(), &QWidget::windowTitleChanged);
    ScriptedAnswer answer(QMessageBox::Ok, BoxKind::Information);
    // Runs while the box is open. The title change would normally emit windowTitleChanged, so a
    // count of zero shows that the window's signals were blocked during that time.
    answer.WhileOpen = [&] { scene.Window->setWindowTitle("changed while open"); };
    scene.Shell.Answers = {answer};
    // The emit returns after the scripted box has closed, so the results can be checked without
    // flushing events.
    emit scene.Panels->SignalInformation("Grüße");
    ASSERT_EQ(scene.Shell.Shown.size(), 1);
    EXPECT_EQ(scene.Shell.Shown[0].Title, "Information");
    EXPECT_EQ(scene.Shell.Shown[0].Text, "Grüße");
    EXPECT_EQ(titleChanges.count(), 0);
    // The block must be lifted once the box is closed, or the window would stay silent for its
    // other listeners.
    EXPECT_FALSE(scene.Window->signalsBlocked());
}
