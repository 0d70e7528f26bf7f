// The scripted user interface every window test relies on: it must never
// block, and a box nobody expected must fail the test with its text.

#include "ScriptedShell.h"

#include <QAction>
#include <QMenu>

#include <memory>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ScriptedShell, AnswersFromTheQueueAndRecordsEveryBox)
{
    ScriptedShell shell;
    // Answers are used up from the front, one for each box, so their order must match the calls
    // below.
    shell.Answers = {QMessageBox::No, ScriptedAnswer::File("/tmp/a.csv", "CSV (*.csv)")};
    UserDialogs& dialogs = UserDialogs::Current();
    EXPECT_EQ(
        dialogs.Question(nullptr, "Question", "Sure?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
        QMessageBox::No);
    // Passed by pointer both ways: it goes in as the preselected filter and comes back as the one
    // the scripted answer names.
    QString filter = "Text (*.txt)";
    EXPECT_EQ(dialogs.GetSaveFileName(nullptr, "Save", "/tmp", "Text (*.txt);;CSV (*.csv)", &filter, "txt"),
              "/tmp/a.csv");
    EXPECT_EQ(filter, "CSV (*.csv)");
    EXPECT_EQ(shell.Boxes, (QStringList{"Q:Sure?", "S:/tmp"}));
    // Stops the test here if a box is missing, since the next line reads index 1.
    ASSERT_EQ(shell.Shown.size(), 2);
    EXPECT_EQ(shell.Shown[1].DefaultSuffix, "txt");
    EXPECT_TRUE(shell.Answers.isEmpty());
}

TEST(ScriptedShell, AnUnexpectedBoxFailsWithItsText)
{
    ScriptedShell shell;
    // The macro swallows the failure it expects and fails the test if none comes or the text
    // differs, so the shell's own complaint can be tested.
    EXPECT_NONFATAL_FAILURE(UserDialogs::Current().Warning(nullptr, "Information", "disk full"),
                            "unexpected warning box \"Information\": disk full");
    EXPECT_NONFATAL_FAILURE(
        {
            shell.Answers = {ScriptedAnswer(QMessageBox::Ok, BoxKind::Question)};
            UserDialogs::Current().Critical(nullptr, "Vantrel Error", "bad");
        },
        "expected a question, got a critical box: bad");
}

TEST(ScriptedShell, TheCriticalBoxTakesTextOnlyWhileOpen)
{
    ScriptedShell shell;
    UserDialogs::Current().SetCriticalText("closed");
    ScriptedAnswer answer;
    // Runs while the scripted box counts as open, the one moment at which new text is taken. The
    // earlier "closed" leaves no trace in CriticalUpdates.
    answer.WhileOpen = [] { UserDialogs::Current().SetCriticalText("first\nsecond"); };
    shell.Answers = {answer};
    UserDialogs::Current().Critical(nullptr, "Vantrel Error", "first");
    EXPECT_EQ(shell.CriticalUpdates, QStringList{"first\nsecond"});
}

TEST(ScriptedShell, MessagesAreRecordedInOrder)
{
    {
        ScriptedShell shell;
        ShellMessages& messages = ShellMessages::Current();
        messages.PrintToSystemLog("timed");
        messages.PrintToSystemLogNoTimestamp("plain");
        messages.PrintToStatusBar("not found", true);
        EXPECT_EQ(shell.SystemLog, (QStringList{"timed", "plain"}));
        // One flag for each line of SystemLog, at the same index: true for the timestamped call.
        EXPECT_EQ(shell.SystemLogTimed, (QList<bool>{true, false}));
        EXPECT_EQ(shell.StatusBar, QStringList{"not found"});
        EXPECT_EQ(shell.Beeps, 1);
    }
    // Gone with the object: back to the trace-only and the real dialogs.
    EXPECT_EQ(ShellMessages::Current().Information("x", false), 0);
}

TEST(TabDialogs, ScriptedMenusProgressAndFindDialog)
{
    ScriptedShell shell;
    QMenu menu;
    QAction* first = menu.addAction(QStringLiteral("First"));
    menu.addSeparator();
    QAction* second = menu.addAction(QStringLiteral("Second"));
    second->setObjectName(QStringLiteral("second"));
    // An entry is found by object name or by its text. The queue runs against the menu's order,
    // which shows that the queue decides.
    shell.MenuChoices = QStringList{QStringLiteral("second"), QStringLiteral("First")};
    EXPECT_EQ(second, UserDialogs::Current().ExecMenu(&menu, QPoint()));
    EXPECT_EQ(first, UserDialogs::Current().ExecMenu(&menu, QPoint()));
    EXPECT_EQ(nullptr, UserDialogs::Current().ExecMenu(&menu, QPoint())) << "none queued: none chosen";
    // The call that chose nothing is recorded as well.
    EXPECT_EQ(3, shell.Menus.size());

    // SetValue reports a cancel once the value reaches this: 1 goes on, 3 is cancelled.
    shell.ProgressCancelAt = 3;
    {
        // Held in an inner scope because destroying the progress object is what closes it; its
        // record stays in the shell and is read afterwards.
        std::unique_ptr<UserProgress> progress = UserDialogs::Current().OpenProgress(
            nullptr, QStringLiteral("Pages"), QStringLiteral("Cancel"), 0, 9);
        EXPECT_FALSE(progress->SetValue(1));
        EXPECT_FALSE(progress->WasCanceled());
        EXPECT_TRUE(progress->SetValue(3));
        EXPECT_TRUE(progress->WasCanceled());
        ASSERT_FALSE(shell.Progresses.isEmpty());
        EXPECT_TRUE(shell.Progresses.last().Open);
    }
    ASSERT_EQ(1, shell.Progresses.size());
    EXPECT_FALSE(shell.Progresses[0].Open);
    EXPECT_EQ(QStringLiteral("Pages"), shell.Progresses[0].Label);
    EXPECT_EQ((QList<int>{1, 3}), shell.Progresses[0].Values);

    shell.Modifiers = Qt::ShiftModifier;
    EXPECT_EQ(Qt::ShiftModifier, UserDialogs::Current().KeyboardModifiers());
    EXPECT_FALSE(UserDialogs::Current().HasFindDialog());
    UserDialogs::Current().FillFindDialog(QStringLiteral("a"), true);
    UserDialogs::Current().ShowFindDialog();
    EXPECT_TRUE(UserDialogs::Current().HasFindDialog());
    // The fill entry joins the text and the flag, so "a" with true reads a|1.
    EXPECT_EQ((QStringList{QStringLiteral("fill:a|1"), QStringLiteral("show")}), shell.FindDialogCalls);
}
