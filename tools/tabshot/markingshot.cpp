// tabshot's marking mode: the table tab's toolbars and the marks made with
// the mouse and the keyboard, for looking at them.
//
//   tabshot marking FILE OUTPREFIX
//     OUTPREFIX-toolbars-large.png, OUTPREFIX-toolbars-small.png: the nine
//       toolbars with the informer, on a file of 100 records, 40 filtered,
//       5 selected
//     OUTPREFIX-marks.png: a drag over the row numbers (rows 3 to 8) and a
//       Shift+End from row 60
//     OUTPREFIX-cellmenu.png: the cell menu opened on a TEXT cell of a
//       selected row
//     OUTPREFIX-findbox.png: the find box showing a pinned phrase

#include "LineEdit.h"
#include "PrefData.h"
#include "TabPins.h"
#include "TabShots.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
// Menus are opened without a nested loop, grabbed and closed.
class MenuGrabber : public UserDialogs
{
public:
    QString Out;
    bool Saved = false;
    QAction* ExecMenu(QMenu* menu, const QPoint& at) override
    {
        menu->popup(at);
        QApplication::processEvents();
        Saved = menu->grab().save(Out);
        menu->close();
        return nullptr;
    }
};

std::unique_ptr<TabTable> shownTab(TqTable* table, int width, int height)
{
    PrefTable prefs = tabshotPrefs();
    table->AddRef();
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->PostConstruct();
    tab->resize(width, height);
    tab->show();
    QApplication::processEvents();
    return tab;
}

void mouse(TabTableView* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

void key(TabTableView* view, QEvent::Type type, int code, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, code, modifiers);
    QApplication::sendEvent(view, &event);
}

// The row numbers' drag from `from` to `to`, as the header sends it (x = 0).
void dragRows(TabTableView* view, int from, int to)
{
    auto at = [&](int row) { return QPoint(0, view->rowViewportPosition(row) + 5); };
    mouse(view, QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
    for (int row = from + 1; row <= to; ++row)
        mouse(view, QEvent::MouseMove, at(row), Qt::NoButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, at(to), Qt::LeftButton, Qt::NoButton);
}

void clickCell(TabTableView* view, int row)
{
    const QPoint at(view->columnViewportPosition(0) + 20, view->rowViewportPosition(row) + 5);
    mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The toolbar rows of the tab: from its top to the view's top.
QImage toolbars(TabTable& tab)
{
    return tab.grab(QRect(0, 0, tab.width(), tab.TableView()->geometry().top())).toImage();
}
} // namespace

int MarkingShot(TqTable* table, const std::string& prefix)
{
    if (table->Size < 100)
    {
        fprintf(stderr, "tabshot: the marking pictures need 100 records\n");
        return 1;
    }
    for (int i = 0; i < PrefGlobal::BaseToolbarsCount; ++i)
        PrefGlobal::BaseToolbars[i].Visible = true;
    {
        auto tab = shownTab(table, 1600, 1000);
        TabTableView* view = tab->TableView();
        dragRows(view, 3, 8);
        clickCell(view, 60);
        key(view, QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
        key(view, QEvent::KeyRelease, Qt::Key_End, Qt::ShiftModifier);
        QApplication::processEvents();
        view->scrollTo(tab->TableModel()->index(0, 0));
        QApplication::processEvents();
        if (!tabshotSave(tab->grab().toImage(), prefix + "-marks.png")) return 1;

        MenuGrabber menus;
        menus.Out = QString::fromStdString(prefix + "-cellmenu.png");
        UserDialogs::Install(&menus);
        int textColumn = 0;
        while (textColumn + 1 < tab->TableModel()->columnCount() &&
               tab->TableModel()->FieldOfColumn(textColumn) != FIELD_TEXT)
            ++textColumn;
        tab->customMenuRequested(
            QPoint(view->columnViewportPosition(textColumn) + 30, view->rowViewportPosition(5) + 5));
        UserDialogs::Install(nullptr);
        if (!menus.Saved) return 1;
        printf("%s\n", qPrintable(menus.Out));

        tab->Pins().Phrases().Append(QStringLiteral("timeout"), QColor(255, 200, 80), 0, true);
        tab->ToolBars().FindBox()->setEditText(QStringLiteral("timeout"));
        tab->ToolBars().FindLineEdit()->Editing = false;
        QApplication::processEvents();
        QWidget* find = tab->ToolBars().FindBox()->parentWidget();
        if (!tabshotSave(find->grab().toImage(), prefix + "-findbox.png")) return 1;
        table->ClearSelections();
    }
    for (bool large : {true, false})
    {
        PrefGlobal::LargeIcons = large;
        auto tab = shownTab(table, 1600, 300);
        table->SelRangeSet(0, 39, true, 0x00FFFF00);
        table->Selected2Filter();
        table->ClearSelections();
        table->SelRangeSet(10, 14, true, 0x00FFFF00);
        tab->RecalculateBase();
        tab->RecalculateLocalInformer();
        QApplication::processEvents();
        if (!tabshotSave(toolbars(*tab), prefix + (large ? "-toolbars-large.png" : "-toolbars-small.png")))
            return 1;
        table->ClearSelections();
        table->ClearFilter();
    }
    return 0;
}
