// What the preferences dialog's Apply reaches of the main window through the
// shell interface: the two message panels, the icon size and the one
// import-format editor.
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

// The next use builds a fresh editor from the settings just applied.
void MainWindow::DestroyImportEditor()
{
    if (ImportEditorOwned) ImportEditorOwned->Destroy();
}
