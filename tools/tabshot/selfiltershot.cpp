// tabshot's selfilter mode: a file in a table tab with ranges in three
// colours under a filter (the toolbar's informer counting them), and the
// tab's History tree after a few operations, expanded, collapsed and with
// its context menu on a Filter.
//
//   tabshot selfilter FILE OUTPREFIX
//     writes OUTPREFIX-ranges.png, OUTPREFIX-history-expanded.png,
//     OUTPREFIX-history-collapsed.png and OUTPREFIX-history-menu.png

#include "ComActionId.h"
#include "HistoryView.h"
#include "PrefData.h"
#include "TabShots.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
// Shows the context menu beside the tree instead of running it, so that it
// can be photographed.
class MenuCatcher : public UserDialogs
{
public:
    QAction* ExecMenu(QMenu* menu, const QPoint& globalPos) override
    {
        menu->ensurePolished();
        menu->adjustSize();
        Picture = menu->grab();
        At = globalPos;
        return nullptr;
    }
    QPixmap Picture;
    QPoint At;
};

void setExpression(TqTable& table, const char* text, int mode)
{
    TableSearchOf(table).SearchSetExpression(table, text, false, mode);
}
} // namespace

int SelFilterShot(TqTable* table, const std::string& prefix)
{
    PrefTable prefs = tabshotPrefs();
    table->AddRef();
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tab = new TabTable(table, &prefs, &host);
    tab->PostConstruct();
    layout->addWidget(tab, 1);
    host.resize(1400, 800);
    host.show();

    // ranges in two colours, then the filter by the selection
    const int rows = table->Size;
    tab->Marks().AddOrRemoveRowSelection(2, std::min(rows - 1, 9), true, 0);
    tab->Marks().AddOrRemoveRowSelection(std::min(rows - 1, 14), std::min(rows - 1, 20), true, 0x0080C0FF);
    tab->Marks().AddOrRemoveRowSelection(std::min(rows - 1, 30), std::min(rows - 1, 33), true, 0x00FFB060);
    tab->FilterSelected();
    tab->SetCurrentPosition(3);
    QApplication::processEvents();
    if (!tabshotSave(host.grab().toImage(), prefix + "-ranges.png")) return 1;

    // the operations the History tree shows
    tab->ClearFilter();
    tab->Marks().AddOrRemoveRowSelection(4, 6, true, 0);
    tab->Marks().AddOrRemoveRowSelection(4, 8, true, 0); // merged with the one before
    tab->SelectAll();
    tab->ClearSelection();
    int mode = TqTableSearch::SEARCH_AUTO;
    setExpression(*table, "TID > 1 && LEVEL < 3", mode);
    tab->Action(ApplyFilterCommand)->setChecked(true);
    tab->FilterByCond();
    tab->Marks().SetBookmark(0, true);
    tab->ClearFilter();

    HistoryView* tree = tab->History().TreeWidget();
    tree->setParent(nullptr);
    tree->resize(320, 440);
    tree->show();
    QApplication::processEvents();
    if (!tabshotSave(tree->grab().toImage(), prefix + "-history-expanded.png")) return 1;
    tab->CollapseAllHistory();
    QApplication::processEvents();
    if (!tabshotSave(tree->grab().toImage(), prefix + "-history-collapsed.png")) return 1;
    tab->ExpandAllHistory();
    QApplication::processEvents();

    // the menu on the Filter operation, drawn where it would open
    MenuCatcher catcher;
    UserDialogs::Install(&catcher);
    int filterRow = -1;
    for (int row = 0; row < tab->History().Model().rowCount() && filterRow < 0; ++row)
        if (tab->History().Model().data(tab->History().Model().index(row), Qt::DisplayRole).toString() ==
            "Filter")
            filterRow = row;
    const QRect at = tree->visualRect(tab->History().Model().index(filterRow));
    tree->setCurrentIndex(tab->History().Model().index(filterRow));
    tab->History().ContextMenuRequested(at.center());
    UserDialogs::Install(nullptr);
    QImage picture(tree->width() + catcher.Picture.width(), std::max(tree->height(), 400),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, tree->grab());
    painter.drawPixmap(at.center().x() + 10, at.center().y(), catcher.Picture);
    painter.end();
    const bool saved = tabshotSave(picture, prefix + "-history-menu.png");
    delete tree;
    return saved ? 0 : 1;
}
