// The real file dialogs behind UserDialogs, driven from a timer while they
// are open (offscreen, the toolkit's own dialog).

#include "UserDialogs.h"

#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Types `name` into the next file dialog and accepts it.
void answerNextFileDialog(const QString& name)
{
    QTimer::singleShot(0,
                       [name]
                       {
                           auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                           if (!dialog)
                           {
                               ADD_FAILURE() << "no file dialog open";
                               return;
                           }
                           dialog->selectFile(name);
                           QMetaObject::invokeMethod(dialog, "accept");
                       });
}
} // namespace

TEST(UserDialogs, ASaveNameWithoutSuffixGetsTheDefaultSuffix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString filter = "CSV files (*.csv)";
    answerNextFileDialog("out");
    const QString chosen = UserDialogs::Current().GetSaveFileName(
        nullptr, "Export", dir.path(), "TXT files (*.txt);;CSV files (*.csv)", &filter, "csv");
    EXPECT_EQ(chosen, dir.path() + "/out.csv");
    EXPECT_EQ(filter, "CSV files (*.csv)");

    answerNextFileDialog("notes.txt");
    EXPECT_EQ(UserDialogs::Current().GetSaveFileName(nullptr, "Export", dir.path(), "All files (*)", nullptr,
                                                     "csv"),
              dir.path() + "/notes.txt");
}

TEST(UserDialogs, OpenTakesAnExistingFileOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.path() + "/trace.tq");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    answerNextFileDialog("trace.tq");
    EXPECT_EQ(UserDialogs::Current().GetOpenFileName(nullptr, "Open File", dir.path(), "All files (*)"),
              dir.path() + "/trace.tq");
}

TEST(UserDialogs, TheOpenErrorBoxTakesANewText)
{
    QString shown;
    QTimer::singleShot(0,
                       [&shown]
                       {
                           UserDialogs::Current().SetCriticalText("first\n\nsecond");
                           auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                           if (!box) return;
                           shown = box->text();
                           box->close();
                       });
    UserDialogs::Current().Critical(nullptr, "Vantrel Error", "first");
    EXPECT_EQ(shown, "first\n\nsecond");
    // Closed: nothing is left to change.
    UserDialogs::Current().SetCriticalText("late");
}

TEST(TabDialogs, TheProgramsStandInsAnswerWithoutADialog)
{
    UserDialogs& dialogs = UserDialogs::Current();
    EXPECT_FALSE(dialogs.HasFindDialog());
    EXPECT_TRUE(dialogs.FindDialogAndChecked()) << "without a find dialog expressions join with AND";
    dialogs.SetFindDialogFilter(true);
    dialogs.FillFindDialog(QStringLiteral("TEXT == \"a\""), true);
    dialogs.FindDialogInitialData();
    dialogs.ShowFindDialog();
    EXPECT_FALSE(dialogs.HasFindDialog());
    EXPECT_EQ(0, dialogs.RunFieldsDialog(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, dialogs.RunAuxTreeDialog(nullptr, nullptr, nullptr));
    EXPECT_EQ(Qt::NoModifier, dialogs.KeyboardModifiers());

    QWidget owner;
    std::unique_ptr<UserProgress> progress =
        dialogs.OpenProgress(&owner, QStringLiteral("Export"), QStringLiteral("Stop"), 0, 10);
    EXPECT_FALSE(progress->SetValue(4));
    EXPECT_FALSE(progress->WasCanceled());
}
