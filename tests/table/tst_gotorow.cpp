// The go-to box once the keyboard is in it (Ctrl+G, the main window's
// key): Return jumps to the typed row, Escape gives the keyboard back to
// the rows.
#include "TabDockFixture.h"
#include "TabTableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tabsave;

TEST(GoToRow, ReturnJumpsAndEscapeGivesTheKeyboardBack)
{
    DockFixture f;
    f.Host->resize(1800, 800); // the toolbars in one row, none in an overflow
    TabTable* tab = f.Place("rows.tqd");
    QApplication::setActiveWindow(f.Host.get());
    auto* box = qobject_cast<QLineEdit*>(tab->GoToLineEdit());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    const auto goToBox = [&]
    {
        tab->View->setFocus();
        tab->FocusGoToBox();
        flushEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), box->selectedText()) << "selected, to be typed over";
    };
    goToBox();
    box->setText("3"); // set, not typed: only Return moves
    QTest::keyClick(box, Qt::Key_Return);
    flushEvents();
    EXPECT_EQ(2, tab->Table->Prefs.CurPossition);
    EXPECT_EQ(2, tab->View->currentIndex().row());
    EXPECT_EQ(QApplication::focusWidget(), tab->View);

    goToBox();
    EXPECT_EQ(QStringLiteral("3"), box->selectedText());
    box->setText("1");
    QTest::keyClick(box, Qt::Key_Escape);
    flushEvents();
    EXPECT_EQ(QApplication::focusWidget(), tab->View);
    EXPECT_EQ(2, tab->Table->Prefs.CurPossition) << "Escape does not jump";
    tab->clearFocus();
    QApplication::setActiveWindow(nullptr);
}
