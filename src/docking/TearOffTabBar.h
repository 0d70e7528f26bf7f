#pragma once
// The tab bar of a TearOffTabWidget: closing a tab, its context menu, tearing a
// tab off into a new window by dragging it, and marking tabs with Ctrl+click.

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTabBar>
#include <QWidget>

class TearOffTabDock;
class TearOffTabWidget;

class TearOffTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TearOffTabBar(TearOffTabWidget* tabWidget);

    TearOffTabWidget* TabWidget;
    int PressIndex = -1;
    QPoint PressPos{0, 0};
    QPoint DragOffset{-1, -1};
    bool Dragging = false;
    bool Cancelled = false;

    void DoTabClose(int index, bool ask);
    // Escape ended the tear-off: the tab is back, and moves with the
    // button still down tear nothing off until it is let go.
    void DragCancelled();

    // A title longer than this many average characters is elided in the
    // middle on its tab (the tab's tool tip names it whole): a document of
    // a long file name would otherwise push the other tabs out of sight.
    static constexpr int TitleChars = 40;
    // The title a tab stands for, whole.
    QString FullTitle(int index) const;
    // What the tab at index shows of its title: the rectangle of its text
    // in the bar, and the text as it is drawn there (elided to that room).
    QRect LabelRect(int index) const;
    QString ShownLabel(int index) const;

public slots:
    void onTabCloseRequested(int index);
    void showContextMenu(const QPoint& point);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Asks about a changed document; false when its tab is to stay.
    bool ConfirmClose(TearOffTabDock* dock);
    void RemoveClosedTab(int index, TearOffTabDock* dock);
    void MarkTab(QMouseEvent* event);
    bool TearOffRefused() const;
    void TearOff(QPoint local, QPoint global);
};

// The highlighted cover over a tab marked with Ctrl+click.
class TabCoverWidget : public QWidget
{
    Q_OBJECT

public:
    TabCoverWidget(TearOffTabBar* bar, int index, QWidget* parent);

    QPixmap Picture;
    QPointer<TearOffTabBar> TabBar;
    int TabIndex;

    // The tab's image with the two tab backgrounds painted in the mark colour.
    static QPixmap Highlighted(const QPixmap& tabImage);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A right press shows the tab's menu here.
    void mousePressEvent(QMouseEvent* event) override;
    // The context-menu event the platform sends after that press is taken,
    // so that it never reaches the window, whose own menu (the toolbars')
    // would open over the tabs.
    void contextMenuEvent(QContextMenuEvent* event) override;
};
