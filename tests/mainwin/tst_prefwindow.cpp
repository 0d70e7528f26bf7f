// What the preferences dialog's Apply reaches of the real main window: the
// two panels and their text boxes, the icon size, and the one import-format
// editor, which Apply destroys so that its next use starts afresh.
#include "ImportDialog.h"
#include "MessagePanels.h"
#include "OpenDocsFixture.h"

#include <QPointer>

TEST_F(OpenDocsFixture, ApplyReachesThePanelsIconsAndTheEditor)
{
    Start();
    ShellWindow& shell = ShellWindow::Current();
    EXPECT_EQ(shell.PanelDock(false), MessagePanels::DockSystem);
    EXPECT_EQ(shell.PanelDock(true), MessagePanels::DockDebug);
    EXPECT_NE(shell.PanelTextBox(false), nullptr);
    EXPECT_NE(shell.PanelTextBox(true), nullptr);
    shell.SetMainIconSize(QSize(32, 32));
    EXPECT_EQ(Window->iconSize(), QSize(32, 32));

    QPointer<QDialog> first;
    Shell.DialogAnswers << [&](QDialog* dialog)
    {
        first = dialog;
        return 0;
    };
    Window->ImportEditor().Run("Import Formats ", QString());
    ASSERT_FALSE(first.isNull());
    shell.DestroyImportEditor();
    EXPECT_TRUE(first.isNull());
    QPointer<QDialog> second;
    Shell.DialogAnswers << [&](QDialog* dialog)
    {
        second = dialog;
        return 0;
    };
    Window->ImportEditor().Run("Import Formats ", QString());
    EXPECT_FALSE(second.isNull()) << "the next use builds a fresh editor";
}
