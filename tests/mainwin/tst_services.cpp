// The message services: what each traces, and where it shows its text,
// before the window has its panels (trace only) and through the scripted
// interface.

#include "MainwinFixture.h"
#include "ShellServices.h"

namespace
{
// The message part of each recorded trace line of a class.
QStringList messagesOf(TraceRecorder& traces, const QString& className)
{
    QStringList messages;
    // The blanks around the class name make it match as a whole word. Taking everything from field
    // 1 on keeps any further " >> " that belongs to the message itself.
    for (const QString& line : traces.With(" " + className + " "))
        messages << line.section(" >> ", 1);
    return messages;
}
} // namespace

TEST(Services, BeforeThePanelsExistOnlyTraceRecordsAreWritten)
{
    TraceRecorder traces;
    ShellServices::PrintToSystemLog("Grüße € 日本");
    ShellServices::PrintToSystemLogNoTimestamp("plain");
    ShellServices::PrintToStatusBar("found", true);
    ShellServices::PrintToSystemLogAndStatusBar("caf\xc3\xa9");
    // Not UTF-8: taken as Latin-1.
    ShellServices::PrintToStatusBar("caf\xe9", false);
    // Six records from five calls: the combined call writes one plain and one "status: " record.
    // Both spellings of é, the UTF-8 pair c3 a9 and the single byte e9, must end as the same text.
    EXPECT_EQ(messagesOf(traces, "SYSLOG"), (QStringList{"Grüße € 日本", "plain", "status: found", "café",
                                                         "status: café", "status: café"}));
}

TEST(Services, InformationAndQuestionAskThroughTheDialogsAndTrace)
{
    TraceRecorder traces;
    ScriptedShell shell;
    // The kinds stand in the order of the calls below: the flag true on the first Information call
    // makes its box a Warning, false a plain Information.
    shell.Answers = {ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning),
                     ScriptedAnswer(QMessageBox::Ok, BoxKind::Information),
                     ScriptedAnswer(QMessageBox::No, BoxKind::Question)};
    EXPECT_EQ(ShellServices::Information("Disk full: ü", true), QMessageBox::Ok);
    EXPECT_EQ(ShellServices::Information("Done", false), QMessageBox::Ok);
    EXPECT_EQ(ShellServices::Question("Open documents from the last session?",
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
              QMessageBox::No);
    // Stops the test here on a wrong count, since the checks below index into the list.
    ASSERT_EQ(shell.Shown.size(), 3);
    // The title stays "Information" even for the box of kind Warning.
    EXPECT_EQ(shell.Shown[0].Title, "Information");
    EXPECT_EQ(shell.Shown[0].Buttons, QMessageBox::Ok);
    EXPECT_EQ(shell.Shown[0].DefaultButton, QMessageBox::NoButton);
    EXPECT_EQ(shell.Shown[2].Title, "Question");
    EXPECT_EQ(shell.Shown[2].DefaultButton, QMessageBox::Yes);
    // Only the question's record carries the answer, as the button's number: No is 0x10000, so the
    // line ends in "Answer: 65536".
    EXPECT_EQ(messagesOf(traces, "TEAROFF"),
              (QStringList{"Information: Disk full: ü", "Information: Done",
                           QString("Question \"Open documents from the last session?\". Answer: %1")
                               .arg(int(QMessageBox::No))}));
}

TEST(Services, ReachTheInstalledMessages)
{
    ScriptedShell shell;
    ShellServices::PrintToSystemLog("one");
    ShellServices::PrintToSystemLogNoTimestamp("two");
    ShellServices::PrintToSystemLogAndStatusBar("three");
    ShellServices::PrintToStatusBar("four", true);
    EXPECT_EQ(shell.SystemLog, (QStringList{"one", "two", "three"}));
    // One flag per System Log line, in the same order: only "two" came without a timestamp.
    EXPECT_EQ(shell.SystemLogTimed, (QList<bool>{true, false, true}));
    EXPECT_EQ(shell.StatusBar, (QStringList{"three", "four"}));
    // The beep comes from the true passed with "four"; "three" reaches the status bar silently.
    EXPECT_EQ(shell.Beeps, 1);
}
