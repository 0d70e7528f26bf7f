// What the preferences dialog's Apply reaches of the main window through the
// shell interface: the two message panels and the icon size.
#include "MainWindow.h"

#include "MessagePanels.h"
#include "SystemLogPlainText.h"

#include <QPlainTextEdit>

TearOffTabDock* MainWindow::PanelDock(bool debug)
{
    return debug ? MessagePanels::DockDebug : MessagePanels::DockSystem;
}

QWidget* MainWindow::PanelTextBox(bool debug)
{
    if (debug) return MessagePanels::TxeditDebug;
    return MessagePanels::TxeditSystem;
}

void MainWindow::SetMainIconSize(QSize size)
{
    setIconSize(size);
    update();
}
