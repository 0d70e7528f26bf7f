#pragma once
// What only the main window knows, reached by the layers below it (the table
// tab, the dialogs) without linking it: the current document tab, the main
// window's own actions, the script dock, the recent-file list and the column
// header drag. The main window installs itself; without it a null stand-in
// answers (no current tab, no actions), which is what the table tab's tests
// build on, or they install a fake. The shell knows a document only as its
// dock: the layers that define the document classes cast it.

#include <QPoint>
#include <QSize>
#include <QString>

class QAction;
class QDockWidget;
class QHeaderView;
class QTableView;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TearOffTabDock;

class ShellWindow
{
public:
    virtual ~ShellWindow() = default;

    // The current dock when it shows a document: null when there is none or
    // when it is the System Log or the Debug panel.
    virtual TearOffTabDock* CurrentDocumentDock();

    // The main window's action for command `id`, or null.
    virtual QAction* MainAction(int id);

    // The Scripts panel's one dock, made once by the main window.
    virtual QDockWidget* ScriptDock();
    // Gives the dock back to the main window, hidden, when the tab that holds
    // it closes: the dock lives as long as the main window.
    virtual void ReturnScriptDock();
    // True while a script runs or is paused: "Run script" then stays enabled
    // and "Stop script" is enabled.
    virtual bool ScriptRunInProgress();

    // Records `fileName` as the most recent file; false when it does not
    // exist.
    virtual bool SetCurrentFile(const QString& fileName);

    // Starts a column drag from a press on `header` of `view` at `pos`
    // (header coordinates), run by the top-level window that holds the
    // view; 1 when a drag ran, 0 when the press belongs to the header
    // (a resize, or past the last column).
    virtual int StartHeaderDrag(QPoint pos, QHeaderView* header, QTableView* view);

    // The top-level row above `item` (the item itself when it is one), or
    // null for a null item.
    static QTreeWidgetItem* FindTopLevelItemInTree(QTreeWidget* tree, QTreeWidgetItem* item);

    // The System Log (debug false) or Debug panel, and its text box; null
    // while there is none.
    virtual TearOffTabDock* PanelDock(bool debug);
    virtual QWidget* PanelTextBox(bool debug);
    // The main window's icon size for its toolbars.
    virtual void SetMainIconSize(QSize size);
    // The find dialog's expression box, or null while there is no find dialog.
    virtual QWidget* FindExpressionBox();
    // Destroys the one import-format editor, so that its next use builds a
    // fresh one from the settings.
    virtual void DestroyImportEditor();

    // Places a new tab dock as the main window places an opened document
    // (the functions document of the table tab); the stand-in leaves it.
    virtual void SetNewDockPosition(TearOffTabDock* dock);

    // When set, the next open only checks that its file exists: it does not
    // enter the recent-file list. The open clears it.
    static bool DoNotAddFileToRecent;

    // The instance in use: the installed one, else the null stand-in.
    static ShellWindow& Current();
    // Installs `window` (not owned); null restores the stand-in.
    static void Install(ShellWindow* window);

    // Fires every 600 ms while the main window lives; the tabs hang their
    // idle refresh on it. Null before the window exists.
    static QTimer* GlobalIdleTimer;
    // Whether views repaint at once after a change or wait for the idle timer.
    static bool ImmediateRefresh;
};
