/*
 * Builds the title bar of a dock from a label and two flat buttons in a row without gaps. The
 * closable flag decides whether the sync toggle stands before the menu button or the close button
 * after it. Closing is handled here on the dock, while the menu and sync clicks go to the owner.
 */
#include "DockTitlebar.h"

#include "Resources.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
constexpr int BarHeight = 21;

QPushButton* flatButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setStyleSheet(QStringLiteral("QPushButton {border:none; margin:0; padding:0}"));
    button->setFixedHeight(BarHeight);
    button->setFlat(true);
    return button;
}
} // namespace

DockTitlebar::DockTitlebar(QDockWidget* dock, QObject* owner, bool closable)
    : QWidget(dock), Dock(dock), Owner(owner)
{
    Title = new QLabel(QStringLiteral("    ") + dock->windowTitle(), this);
    QFont font = Title->font();
    font.setPointSize(8);
    Title->setFont(font);
    Title->setFixedHeight(BarHeight);
    Title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Both optional buttons are made as children of the dock; adding one to the layout moves it
    // under this bar. The one not wanted is deleted below, or it would stay in the dock outside
    // any layout.
    QPushButton* close = flatButton(dock);
    close->setIcon(Resources::GetIcon("Close", Resources::ImageExt));
    MenuButton = flatButton(dock);
    MenuButton->setIcon(Resources::GetIcon("MenuDown", Resources::ImageExt));
    QPushButton* sync = flatButton(dock);
    sync->setToolTip(QStringLiteral("Sync table position On/Off"));

    setStyleSheet(QStringLiteral("border:1px; background-color:#fafafa;"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 1, 0);
    layout->setSpacing(0);
    layout->addWidget(Title, 1);
    if (!closable)
    {
        delete close;
        SyncButton = sync;
        SyncButton->setCheckable(true);
        // The owner is known only as a QObject, so the slot is looked up by name at run time. An
        // owner without it gives a Qt warning and a button that does nothing.
        connect(SyncButton, SIGNAL(clicked()), owner, SLOT(onOnOffSyncToCurRow()));
        layout->addWidget(SyncButton);
    }
    layout->addWidget(MenuButton);
    if (closable)
    {
        delete sync;
        CloseButton = close;
        layout->addWidget(CloseButton);
        connect(CloseButton, &QPushButton::clicked, this, &DockTitlebar::onTitleClose);
    }
    connect(MenuButton, SIGNAL(clicked()), owner, SLOT(onTabMenuButton()));
}

void DockTitlebar::onTitleClose()
{
    Dock->close();
}
