// The two widgets that carry tab docks: the tab widget and its dock widget.
#include "TearOffTabDock.h"

#include "TearOffMain.h"
#include "TearOffTabBar.h"

TearOffTabWidget::TearOffTabWidget(QWidget* parent) : QTabWidget(parent)
{
    TabBar = new TearOffTabBar(this);
    TabBar->setObjectName("TearOffTabBar");
    TabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    setTabBar(TabBar);
    setTabBarAutoHide(false);
    setTabsClosable(true);
    connect(TabBar, &QTabBar::tabCloseRequested, TabBar, &TearOffTabBar::onTabCloseRequested);
    connect(TabBar, &QWidget::customContextMenuRequested, TabBar, &TearOffTabBar::showContextMenu);
}

// The tab docks are deleted with this widget's children, after this body: a
// dock that looks at its tab widget meanwhile (a graph tab tells its table
// tab it goes) finds none, not one half destroyed.
TearOffTabWidget::~TearOffTabWidget()
{
    for (int i = 0; i < count(); ++i)
        if (TearOffTabDock* dock = DockAt(i); dock && dock->TabWidget == this) dock->TabWidget = nullptr;
}

void TearOffTabWidget::AddTearOffTab(TearOffTabDock* dock, QString text)
{
    addTab(dock, TabLabel(text));
}

TearOffTabDock* TearOffTabWidget::DockAt(int index) const
{
    return qobject_cast<TearOffTabDock*>(widget(index));
}

TearOffTabDock* TearOffTabWidget::CurrentTabDock() const
{
    return qobject_cast<TearOffTabDock*>(currentWidget());
}

void TearOffTabWidget::TabWidgetChanged(int index)
{
    ActivateTab(index, "Tab Widget Changed");
}

void TearOffTabWidget::TabBarClicked(int index)
{
    ActivateTab(index, "Tab bar clicked");
}

void TearOffTabWidget::ActivateTab(int index, const char* what)
{
    TearOffMain* main = TearOffMain::Me;
    if (index < 0 || !main) return;
    setCurrentIndex(index);
    TearOffTabDock* dock = CurrentTabDock();
    if (!dock)
    {
        // The placeholder of a torn-off tab is never made active.
        main->ClearMarks();
        return;
    }
    Halvo::TQ::Print(tqTear, dock->Key, 1, "ActivateTab", "%s: %s", what,
                     dock->objectName().toLatin1().constData());
    main->SetTabActive(dock, false);
}

TearOffDockWidget::TearOffDockWidget(TearOffTabDock* dock, QMainWindow* innerWindow, QMainWindow* outerWindow)
    : QDockWidget(innerWindow), InnerWindow(innerWindow), OuterWindow(outerWindow)
{
    setTitleBarWidget(new QWidget(this));
    TabWidget = new TearOffTabWidget(this);
    TabWidget->DockWidget = this;
    setWidget(TabWidget);
    TabWidget->AddTearOffTab(dock, dock->windowTitle());
    dock->TabWidget = TabWidget;
    connect(TabWidget, &QTabWidget::currentChanged, TabWidget, &TearOffTabWidget::TabWidgetChanged);
    connect(TabWidget, &QTabWidget::tabBarClicked, TabWidget, &TearOffTabWidget::TabBarClicked);
}

TearOffDockWidget::~TearOffDockWidget()
{
    if (TearOffMain* main = TearOffMain::Me) main->DockList.removeAll(this);
}
