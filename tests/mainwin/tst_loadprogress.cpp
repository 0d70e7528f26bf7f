// The progress dialog of a load: shown only for large files, its label and
// centred "Abort" button, and a cancel that leaves the rows read.
#include "LoadProgressDialog.h"
#include "MyProxyStyle.h"
#include "OpenDocsFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using LoadProgress = OpenDocsFixture;

TEST_F(LoadProgress, DialogLooksAsTheUserExpects)
{
    Start();
    QApplication::setStyle(new MyProxyStyle);
    LoadProgressDialog progress(Window);
    progress.Show("Opening file big");
    QProgressDialog* dialog = progress.Dialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(Window, dialog->parentWidget());
    EXPECT_EQ(Qt::WindowModal, dialog->windowModality());
    EXPECT_EQ(0, dialog->minimum());
    EXPECT_EQ(100, dialog->maximum());
    EXPECT_EQ("Opening file big", dialog->labelText());
    auto* abort = dialog->findChild<QPushButton*>();
    ASSERT_NE(nullptr, abort);
    EXPECT_EQ("Abort", abort->text());
    dialog->resize(400, 120);
    QCoreApplication::processEvents();
    EXPECT_NEAR(dialog->width() / 2, abort->geometry().center().x(), 2) << "the button is centred";
    progress.SetValue(40);
    EXPECT_EQ(40, dialog->value());
    EXPECT_FALSE(progress.WasCanceled());
    abort->click();
    EXPECT_TRUE(progress.WasCanceled());
    progress.Close();
    EXPECT_EQ(nullptr, progress.Dialog());
}

TEST_F(LoadProgress, SmallFilesShowNoDialogAndAbortKeepsTheRowsRead)
{
    Start();
    auto* progress = dynamic_cast<LoadProgressDialog*>(&DocLoaderProgress::Current());
    ASSERT_NE(nullptr, progress) << "the window installs its dialog";

    int seenDialogs = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout,
                     [&]
                     {
                         if (QProgressDialog* dialog = progress->Dialog())
                         {
                             ++seenDialogs;
                             if (dialog->value() >= 50) dialog->findChild<QPushButton*>()->click();
                         }
                     });
    probe.start();

    const QString small = Raw("small.tq", 200);
    Window->SetNewDockPosition(
        Window->CreateNewTabTableFromFile(small, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk));
    EXPECT_EQ(0, seenDialogs);

    // above the threshold of 10,000,100 bytes
    const QString big = Raw("big.tq", 120000);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Any); // "Importing canceled by user", if boxed
    ASSERT_GT(QFileInfo(big).size(), 10000100);
    TabTable* tab = Window->CreateNewTabTableFromFile(big, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    probe.stop();
    ASSERT_NE(nullptr, tab);
    Window->SetNewDockPosition(tab);
    EXPECT_GT(seenDialogs, 0);
    EXPECT_EQ(nullptr, progress->Dialog()) << "gone when the load returns";
    EXPECT_GT(tab->RecordTable()->RecordCount, 0);
    EXPECT_LT(tab->RecordTable()->RecordCount, 120000);
    EXPECT_TRUE(tab->RecordTable()->IsPartial());
    EXPECT_EQ(2, SystemLog().filter(" opened: ").size());
}
