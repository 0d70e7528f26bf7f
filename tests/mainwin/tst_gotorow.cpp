// Ctrl+G: from anywhere in a document tab, its table, its find box or a
// side pane, the keyboard goes to the tab's go-to box, the text selected;
// there Return jumps and Escape goes back to the rows.
#include "TabOutlinePane.h"
#include "WindowFixture.h"
#include "TabTableView.h"
#include "flush_events.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace
{
// The tab's go-to box; the offscreen screen is narrow, so its toolbar alone
// is kept, out of the toolbars' overflow.
QLineEdit* VisibleBox(TabTable& tab)
{
    auto* box = qobject_cast<QLineEdit*>(tab.GoToLineEdit());
    if (!box) return nullptr;
    for (QToolBar* bar : tab.findChildren<QToolBar*>())
        if (bar != box->parentWidget()) bar->hide();
    flushEvents();
    return box->isVisible() ? box : nullptr;
}

class GoToRowKey : public WindowFixture
{
protected:
    // The window with a table tab, active; box is the tab's go-to box, or
    // null when it is not shown.
    TabTable* Open(QLineEdit*& box)
    {
        Start();
        TabTable* tab = AddTableTab(5);
        flushEvents();
        QApplication::setActiveWindow(Window);
        box = VisibleBox(*tab);
        return tab;
    }
};
} // namespace

TEST_F(GoToRowKey, CtrlGFromTheTableTheFindBoxAndAPane)
{
    QLineEdit* box = nullptr;
    TabTable* tab = Open(box);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(tab->OutlinePane().View(), nullptr);
    const struct
    {
        const char* Where;
        QWidget* From;
    } cases[] = {{"table", tab->TableView()},
                 {"find box", tab->ToolBars().FindBox()},
                 {"outline pane", tab->OutlinePane().View()}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Where);
        box->setText("2");
        box->deselect();
        c.From->setFocus();
        flushEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.From);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyRelease(focused, Qt::Key_G, Qt::ControlModifier);
        flushEvents();
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_FALSE(box->text().isEmpty());
        EXPECT_EQ(box->text(), box->selectedText()) << "selected, to be typed over";
    }
}

// Return jumps to the typed row, Escape gives the keyboard back to the rows.
TEST_F(GoToRowKey, ReturnJumpsAndEscapeGivesTheKeyboardBack)
{
    QLineEdit* box = nullptr;
    TabTable* tab = Open(box);
    ASSERT_NE(box, nullptr);
    tab->ToolBars().FocusGoToBox();
    flushEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    box->setText("3"); // set, not typed: only Return moves
    QTest::keyClick(box, Qt::Key_Return);
    flushEvents();
    EXPECT_EQ(2, tab->RecordTable()->Prefs.CurPossition);
    EXPECT_EQ(2, tab->TableView()->currentIndex().row());
    EXPECT_EQ(QApplication::focusWidget(), tab->TableView());

    tab->ToolBars().FocusGoToBox();
    flushEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(QStringLiteral("3"), box->selectedText());
    box->setText("1");
    QTest::keyClick(box, Qt::Key_Escape);
    flushEvents();
    EXPECT_EQ(QApplication::focusWidget(), tab->TableView());
    EXPECT_EQ(2, tab->RecordTable()->Prefs.CurPossition) << "Escape does not jump";
}
