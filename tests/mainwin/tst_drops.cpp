// Files dropped on a window and files named on the command line.
#include "OpenDocsFixture.h"
#include "VantrelSecondary.h"

#include <QDropEvent>
#include <QMimeData>

using Drops = OpenDocsFixture;

namespace
{
void dropUrls(QWidget* window, const QList<QUrl>& urls)
{
    // The mime data and the event live on this stack frame, so the window has to take the urls
    // before event() returns. The tests call WaitForDrop() before they look at the result.
    QMimeData mime;
    mime.setUrls(urls);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // straight to the window: the application delivers a drop only to the
    // target of a drag it runs itself
    static_cast<QObject*>(window)->event(&drop);
}
} // namespace

TEST_F(Drops, MoreThanFiveFilesAskFirst)
{
    Start();
    // f0, f2 and f4 go to sub0, f1 and f3 to sub1, so the five are found only if the drop walks
    // subdirectories.
    for (int i = 0; i < 5; ++i)
        Raw(QString("five/sub%1/f%2.tq").arg(i % 2).arg(i));
    for (int i = 0; i < 6; ++i)
        Raw(QString("six/f%1.tq").arg(i));
    QDir().mkpath(Docs + "/empty");

    Shell.Answers << ScriptedAnswer(QMessageBox::No, BoxKind::Question);
    // One url is dropped, but the question counts the 6 files inside the directory.
    dropUrls(Window, {QUrl::fromLocalFile(Docs + "/six")});
    WaitForDrop();
    EXPECT_EQ(QStringList{"Q:You need open 6 files ?"}, Shell.Boxes);
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ(QMessageBox::Yes, Shell.Shown.last().DefaultButton);
    EXPECT_TRUE(Documents().isEmpty()) << "No opens nothing";

    dropUrls(Window, {QUrl::fromLocalFile(Docs + "/empty")});
    WaitForDrop();
    dropUrls(Window, {QUrl::fromLocalFile(Docs + "/five")});
    WaitForDrop();
    // Still the one box of the first drop: neither the empty directory nor the five files added
    // another.
    EXPECT_EQ(1, Shell.Boxes.size()) << "five files open without a question";
    EXPECT_EQ(5, Documents().size());
}

TEST_F(Drops, ADropOnASecondaryWindowOpensInTheMainWindow)
{
    Start();
    const QString raw = Raw("one.tq");
    auto* secondary = static_cast<VantrelSecondary*>(Window->CreateSecondaryWindow());
    secondary->show();
    // a web address is no file: skipped without the "doesn't exist" question
    dropUrls(secondary, {QUrl("http://example.com/remote.tq"), QUrl::fromLocalFile(raw)});
    WaitForDrop();
    ASSERT_EQ(1, Documents().size());
    // Starts at 1, so the check passes only if the call writes 0 for the main window.
    int isSecondary = 1;
    Documents()[0]->GetTearOffWindow(&isSecondary);
    EXPECT_FALSE(isSecondary);
    EXPECT_TRUE(Shell.Boxes.isEmpty());
    delete secondary;
}

TEST_F(Drops, CommandLineOpensFilesAndDirectoriesAndLogsWhatIsMissing)
{
    Start();
    const QString a = Raw("a.tq");
    const QString b = Raw("b.tq");
    Raw("dir/c.tq");
    const QString missing = Docs + "/missing.tq";
    Window->Incoming().OpenCommandLine({a, b, Docs + "/dir", missing});
    EXPECT_EQ((QStringList{"a", "b", "c"}), Titles());
    EXPECT_TRUE(Shell.Shown.isEmpty()) << "no box, no question";
    EXPECT_EQ(1, SystemLog().filter("doesn't exist").size());
    EXPECT_TRUE(Logged("File \"" + missing + "\" doesn't exist."));
    // The file a was opened first and ends up last: later files go in front of it in the recent
    // list.
    EXPECT_EQ(a, RecentList().last());
}
