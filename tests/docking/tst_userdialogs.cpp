// The real file dialogs behind UserDialogs, driven from a timer while they
// are open (offscreen, the toolkit's own dialog).

#include "UserDialogs.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Lets `use` see or change the next modal dialog, one of type Dialog, then
// accepts it.
template <class Dialog> void answerNext(const std::function<void(Dialog&)>& use)
{
    QTimer::singleShot(0,
                       [use]
                       {
                           auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
                           if (!dialog)
                           {
                               ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " open";
                               return;
                           }
                           use(*dialog);
                           QMetaObject::invokeMethod(dialog, "accept");
                       });
}

// Types `name` into the next file dialog and accepts it.
void answerNextFileDialog(const QString& name)
{
    answerNext<QFileDialog>([name](QFileDialog& dialog) { dialog.selectFile(name); });
}

void answerNextFontDialog(const std::function<void(QFontDialog&)>& use)
{
    answerNext<QFontDialog>(use);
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

// The font chooser opens on the face, style and size of the font it
// changes, even one stored under a family the font database matches to
// another ("Courier"); Ok without a change gives the stored font back.
TEST(UserDialogs, TheFontChooserOpensOnTheFontItChanges)
{
    QFont italic("Liberation Mono", 12);
    italic.setItalic(true);
    const QFont fonts[] = {QFont("Courier", 10), italic, QFont("DejaVu Sans Mono", 9, QFont::Bold)};
    for (const QFont& font : fonts)
    {
        SCOPED_TRACE(font.toString().toStdString());
        QFont shown;
        answerNextFontDialog([&shown](QFontDialog& dialog) { shown = dialog.currentFont(); });
        bool ok = false;
        const QFont chosen =
            UserDialogs::Current().GetFont(&ok, font, nullptr, "Table View", QFontDialog::MonospacedFonts);
        const QFontInfo wanted(font);
        const QFontInfo start(shown);
        EXPECT_EQ(wanted.family(), start.family());
        EXPECT_EQ(wanted.styleName(), start.styleName());
        EXPECT_EQ(wanted.italic(), start.italic());
        EXPECT_EQ(wanted.bold(), start.bold());
        EXPECT_EQ(font.pointSize(), shown.pointSize());
        EXPECT_TRUE(ok);
        EXPECT_EQ(font, chosen) << chosen.toString().toStdString();
    }
}

// Another face picked in the chooser is what it gives back.
TEST(UserDialogs, AnotherFontPickedIsGivenBack)
{
    answerNextFontDialog([](QFontDialog& dialog) { dialog.setCurrentFont(QFont("Liberation Mono", 14)); });
    bool ok = false;
    const QFont chosen = UserDialogs::Current().GetFont(&ok, QFont("DejaVu Sans Mono", 9), nullptr,
                                                        "Table View", QFontDialog::MonospacedFonts);
    EXPECT_TRUE(ok);
    EXPECT_EQ(QString("Liberation Mono"), QFontInfo(chosen).family());
    EXPECT_EQ(14, chosen.pointSize());
    EXPECT_FALSE(QFontInfo(chosen).italic());
}

// The progress belongs to the window of the widget it is over: that widget
// may go while the bar moves (setValue hands the window its events), and
// the window going, dialog and all, ends the work as a cancel would; the
// dialog is freed once, by nobody else.
TEST(UserDialogs, AProgressOutlivesItsWidgetAndEndsWithItsWindow)
{
    auto* window = new QWidget;
    window->resize(300, 200);
    QPointer<QWidget> over = new QWidget(window);
    window->show();
    QPointer<QWidget> guard(window);
    std::unique_ptr<UserProgress> progress =
        UserDialogs::Current().OpenProgress(over, "Saving", "Abort", 0, 10);
    auto* dialog = window->findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr) << "the dialog is the window's";
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(progress->SetValue(1));

    // the widget goes while the bar moves
    QMetaObject::invokeMethod(
        qApp, [over] { delete over.data(); }, Qt::QueuedConnection);
    EXPECT_FALSE(progress->SetValue(2));
    ASSERT_TRUE(over.isNull()) << "setValue ran the events";
    EXPECT_FALSE(progress->SetValue(3));
    EXPECT_FALSE(progress->WasCanceled());

    // then its window, dialog and all (between two steps: the toolkit's
    // own setValue goes on using its dialog after the events it runs)
    delete guard.data();
    EXPECT_TRUE(progress->SetValue(4));
    EXPECT_TRUE(progress->WasCanceled());
    progress.reset();
}
