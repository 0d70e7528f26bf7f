// messageshots: pictures of what the window tells after a few commands. Run
// under a virtual screen (xvfb-run -s "-screen 0 1600x1000x24"); the
// settings and the documents live in a temporary directory, the PNGs go to
// the directory given (default: the current one):
//   log-long-line.png     the System Log with one entry longer than the panel
//   log-megabyte-line.png the System Log with an entry of one megabyte
//                         between short ones (the time it took is printed)
//   bookmark-none.png     the window after the find dialog's Bookmark with an
//                         expression that matches no row
//   compare-marked.png    the window with the first document's tab marked by
//                         Ctrl+click while the second is current
//   compare-after.png     the window after "Compare Selected Tabs" chosen on
//                         the mark of the other tab (the compare program is
//                         not started: its start is only recorded)
#include "ComActionId.h"
#include "ExternalPrograms.h"
#include "FindDialog.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "ProgramDialogs.h"
#include "ShotsSaving.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabTable.h"
#include "TearOffTabBar.h"
#include "TqTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace
{
class RecordedPrograms : public ExternalPrograms
{
public:
    RecordedPrograms() { ExternalPrograms::Install(this); }
    ~RecordedPrograms() override { ExternalPrograms::Install(nullptr); }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        printf("compare program: %s %s\n", qPrintable(program), qPrintable(arguments.join(' ')));
        return true;
    }
};

void shootLongLine(MainWindow* window)
{
    MainWindow::PrintToSystemLog("A short entry before it");
    MainWindow::PrintToSystemLog(
        "Cannot write '/home/user/projects/measurements/2026/december/" +
        QString("very-long-folder-name/").repeated(8) +
        "session.tql', please check it is writable! The entry goes on with words "
        "that wrap at the width of the panel instead of scrolling the log sideways.");
    MainWindow::PrintToSystemLog("A short entry after it");
    shotsSettle();
    shotsSave(window->grab(), "log-long-line.png");
}

void shootMegabyteLine(MainWindow* window)
{
    MainWindow::PrintToSystemLog("A short entry before the megabyte");
    const QString sentence = "Bad line in /data/run/session.log: the text goes on and on without end. ";
    QElapsedTimer clock;
    clock.start();
    MainWindow::PrintToSystemLog(sentence.repeated((1 << 20) / sentence.size()));
    MainWindow::PrintToSystemLog("A short entry after the megabyte");
    shotsSettle();
    printf("a megabyte entry took %lld ms to add and show\n", static_cast<long long>(clock.elapsed()));
    shotsSave(window->grab(), "log-megabyte-line.png");
}

void shootBookmarkOfNoRow(TabTable* tab)
{
    tab->OpenFindDialog(QStringLiteral("TEXT ~ 'no such text anywhere'"));
    shotsSettle();
    FindDialog* dialog = ProgramDialogs::Instance().ExistingFindDialog();
    if (!dialog) return;
    // an older bookmark, whose count must not be told
    tab->RecordTable()->BookmarkSet(3, true);
    QTest::mouseClick(dialog->BookmarkButton, Qt::LeftButton);
    shotsSettle();
    dialog->hide();
    shotsSettle();
    shotsSave(tab->window()->grab(), "bookmark-none.png");
}

// Chooses "Compare Selected Tabs" in the menu that opens next, as the user's
// click would, and closes any menu that opens after it a moment later.
void chooseCompareInNextMenu()
{
    QTimer::singleShot(300,
                       []
                       {
                           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           if (!menu) return;
                           for (QAction* action : menu->actions())
                               if (action->text() == "Compare Selected Tabs") menu->setActiveAction(action);
                           QTest::keyClick(menu, Qt::Key_Return);
                       });
}

void shootAfterCompare(MainWindow* window, TabTable* left, TabTable* right)
{
    RecordedPrograms programs;
    // a compare program to start: without one the command only tells so in
    // a box
    PrefGlobal::CompareProgramm = "compare-program";
    auto* bar = qobject_cast<TearOffTabBar*>(left->TabWidget ? left->TabWidget->tabBar() : nullptr);
    if (!bar)
    {
        printf("no tab bar for the first document\n");
        return;
    }
    // The window must be active before the mark: its activation moves the
    // focus into the current tab, which makes that tab active again and so
    // clears every mark made before.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) printf("the window did not become active\n");
    TearOffMain::Me->SetTabActive(right, false);
    shotsSettle();
    const QPoint tab = bar->tabRect(left->TabWidget->indexOf(left)).center();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::ControlModifier, tab);
    shotsSettle();
    if (TearOffMain::Me->SelectedTabList.isEmpty())
    {
        printf("the first document's tab was not marked\n");
        return;
    }
    shotsSave(window->grab(), "compare-marked.png");
    QWidget* cover = TearOffMain::Me->SelectedTabList[0].Cover;
    if (!cover) return;
    chooseCompareInNextMenu();
    // a menu opened after the comparison is shot, then closed
    QTimer::singleShot(900,
                       [window]
                       {
                           shotsSave(shotsScreen(), "compare-after.png");
                           if (QWidget* stray = QApplication::activePopupWidget()) stray->close();
                       });
    const QPoint at(4, 4);
    QTest::mousePress(cover, Qt::RightButton, Qt::NoModifier, at);
    // the platform's context-menu event after a right press
    QPointer<QWidget> target = cover;
    if (target)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
    }
    QTest::qWait(1200);
    printf("marks after the comparison: %d\n", static_cast<int>(TearOffMain::Me->SelectedTabList.size()));
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    const QString first = shotsServiceTrace(app.Root(), 2000);
    MainWindow* window = shotsOpenWindow();
    shootLongLine(window);
    shootMegabyteLine(window);
    TabTable* left = shotsOpenDocument(window, first);
    if (!left) return 1;
    shootBookmarkOfNoRow(left);
    TabTable* right = shotsOpenDocument(window, first);
    if (!right) return 1;
    shootAfterCompare(window, left, right);
    return 0;
}
