// Ctrl+G: from anywhere in a document tab, its table, its find box or a
// side pane, the keyboard goes to the tab's go-to box, the text selected.
#include "WindowFixture.h"
#include "TabTableView.h"
#include "flush_events.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using GoToRowKey = WindowFixture;

TEST_F(GoToRowKey, CtrlGFromTheTableTheFindBoxAndAPane)
{
    Start();
    Window->resize(1800, 900); // the toolbars in one row, none in an overflow
    TabTable* tab = AddTableTab(5);
    flushEvents();
    QApplication::setActiveWindow(Window);
    auto* box = qobject_cast<QLineEdit*>(tab->GoToLineEdit());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    ASSERT_NE(tab->OutlineTable, nullptr);
    const struct
    {
        const char* Where;
        QWidget* From;
    } cases[] = {{"table", tab->View}, {"find box", tab->FindComboBox}, {"outline pane", tab->OutlineTable}};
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
        EXPECT_EQ(QStringLiteral("2"), box->selectedText()) << "selected, to be typed over";
    }
}
