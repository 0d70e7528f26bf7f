// Every tab of a bar shows its label, whatever its title's length and
// letters and however many tabs share the bar; the scroll arrows come only
// when the labels do not fit.
#include "DockingScene.h"

#include <QToolButton>

#include <string>
#include <vector>

namespace
{
struct Title
{
    const char* Kind;
    QString Text;
};

const std::vector<Title>& titles()
{
    static const std::vector<Title> table = {
        {"one narrow letter", "i"},
        {"one wide letter", "W"},
        {"one CJK letter", QString::fromUtf8("\xe6\x96\x87")},
        {"four narrow letters", "lift"},
        {"four letters", "orig"},
        {"four letters", "flip"},
        {"four of the narrowest", "iiii"},
        {"four wide letters", "WWWW"},
        {"four CJK letters", QString::fromUtf8("\xe6\x95\xb0\xe6\x8d\xae\xe6\x96\x87\xe4\xbb\xb6")},
        {"five letters", "origx"},
        {"six letters", "out_tq"},
        {"an ampersand", "a&b"},
        {"forty letters", QString(40, 'x')},
        {"two hundred narrow letters", QString(200, 'i')},
        {"two hundred wide letters", QString(200, 'W')},
        {"two hundred CJK letters", QString(200, QChar(0x6587))},
        {"a long file name", "capture-" + QString(180, 'x') + "-end.tql"},
    };
    return table;
}

QList<QToolButton*> arrowsShown(const QTabBar* bar)
{
    QList<QToolButton*> shown;
    for (QToolButton* arrow : bar->findChildren<QToolButton*>())
        if (arrow->isVisibleTo(bar)) shown << arrow;
    return shown;
}

void retitle(TearOffTabDock* dock, const QString& title)
{
    dock->setWindowTitle(title);
    dock->TabWidget->setTabText(dock->TabWidget->indexOf(dock), TearOffTabWidget::TabLabel(title));
}

// The label of the tab at index: inside its tab and the bar, clear of the
// arrows, and the title's first letter drawn.
void expectLabelShown(TearOffTabBar* bar, int index, const QList<QToolButton*>& arrows)
{
    SCOPED_TRACE("tab " + std::to_string(index) + " of " + std::to_string(bar->count()));
    const QRect tab = bar->tabRect(index);
    const QRect label = bar->LabelRect(index);
    EXPECT_FALSE(tab.isEmpty());
    EXPECT_FALSE(label.isEmpty());
    EXPECT_TRUE(bar->rect().contains(tab))
        << "tab from x " << tab.left() << " to " << tab.right() << " on a bar " << bar->width() << " wide";
    EXPECT_TRUE(tab.contains(label));
    for (const QToolButton* arrow : arrows)
        EXPECT_FALSE(arrow->geometry().intersects(label)) << "an arrow covers the label";
    const QString shown = bar->ShownLabel(index);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(bar->FullTitle(index).at(0), shown.at(0)) << shown.toStdString();
}

// True when the bar shows its arrows.
bool expectEveryLabelShown(TearOffTabBar* bar)
{
    const QList<QToolButton*> arrows = arrowsShown(bar);
    int total = 0;
    for (int i = 0; i < bar->count(); ++i)
        total += bar->tabRect(i).width();
    // With the arrows, the tabs out of sight are reached by them; the
    // current one is always in sight.
    if (!arrows.isEmpty())
    {
        EXPECT_GT(total, bar->width()) << "the arrows stand over tabs that fit";
        expectLabelShown(bar, bar->currentIndex(), arrows);
        return true;
    }
    EXPECT_LE(total, bar->width());
    for (int i = 0; i < bar->count(); ++i)
        expectLabelShown(bar, i, arrows);
    return false;
}
} // namespace

TEST(TabLabels, EveryTabShowsItsLabel)
{
    // the table holds bars whose labels fit and bars whose labels do not
    bool withArrows = false;
    bool withoutArrows = false;
    for (const int width : {320, 700, 1400})
    {
        DockingScene scene;
        scene.Host->resize(width, 560);
        QList<TestDock*> docks{scene.NewDoc()};
        for (const int tabs : {1, 3, 8})
        {
            while (docks.size() < tabs)
                docks << scene.NewDocTabbedWith(docks.first());
            scene.Host->SetTabActive(docks.last(), false);
            const int count = static_cast<int>(titles().size());
            for (int t = 0; t < count; ++t)
            {
                // each tab a title of its own, the current one this row's
                for (int k = 0; k < docks.size(); ++k)
                    retitle(docks[k], titles()[(t + docks.size() - 1 - k) % count].Text);
                flushEvents();
                SCOPED_TRACE(std::string("window ") + std::to_string(width) + " wide, " +
                             std::to_string(tabs) + " tabs, the current one of " + titles()[t].Kind);
                TearOffTabBar* bar = barOf(docks.first());
                ASSERT_EQ(tabs, bar->count());
                ASSERT_TRUE(bar->isVisible());
                (expectEveryLabelShown(bar) ? withArrows : withoutArrows) = true;
            }
        }
    }
    EXPECT_TRUE(withArrows);
    EXPECT_TRUE(withoutArrows);
}

// The reproducer of the fault: the only document of the main window, named
// with four letters, shows its tab and no arrows.
TEST(TabLabels, AShortTitleAloneShowsItsTabAndNoArrows)
{
    for (const char* title : {"lift", "orig", "flip"})
    {
        SCOPED_TRACE(title);
        DockingScene scene;
        auto* doc = new TestDock(scene.Log);
        doc->setWindowTitle(title);
        scene.Host->AddTearOffDock(Qt::LeftDockWidgetArea, doc, 0);
        flushEvents();
        TearOffTabBar* bar = barOf(doc);
        EXPECT_TRUE(arrowsShown(bar).isEmpty());
        EXPECT_EQ(QString(title), bar->ShownLabel(0));
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(0)));
    }
}
