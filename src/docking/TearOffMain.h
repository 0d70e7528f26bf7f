#pragma once
// The docking base of the main window: the lists of every dock widget and tab
// dock of the program, the active tab dock, the placing operations and the
// closing of tabs and windows. The main window derives from it and implements
// its four hooks.

#include "tq.h"

#include <QList>
#include <QMainWindow>
#include <QRect>

class QApplication;
class QTextEdit;
class ScreenCoverWidget;
class TabCoverWidget;
class TearOffDockWidget;
class TearOffSecondary;
class TearOffTabDock;
class TearOffTabWidget;

extern Halvo::TQCLASS tqTear;

// The style sheets of a tab widget: active document, active system panel and
// inactive. The tab backgrounds #f3f3f3 and #d7d7d7 are what a mark recolours.
namespace TearOffStyle
{
extern const char* const ActiveDocument;
extern const char* const ActivePanel;
extern const char* const Inactive;
} // namespace TearOffStyle

// Entry and exit traces of a docking operation.
class TearOffTraceScope
{
public:
    explicit TearOffTraceScope(const char* function, int level = 2);
    ~TearOffTraceScope();
    TearOffTraceScope(const TearOffTraceScope&) = delete;
    TearOffTraceScope& operator=(const TearOffTraceScope&) = delete;

private:
    const char* Function;
    int Level;
};

// One tab marked with Ctrl+click.
struct SelectedTabStruct
{
    TearOffTabDock* Dock = nullptr;
    QRect Rect; // the tab in the coordinates of the window the cover lies in
    TabCoverWidget* Cover = nullptr;
};

class TearOffMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TearOffMain(QApplication* app);
    ~TearOffMain() override;

    // The options of every inner window, the main one's and each torn-off
    // one's alike.
    static constexpr DockOptions InnerDockOptions = AnimatedDocks | AllowNestedDocks | AllowTabbedDocks;

    static TearOffMain* Me;
    static TearOffTabDock* CurrentDock;
    static QMainWindow* MainInnerWindow;

    QList<TearOffDockWidget*> DockList;
    QList<TearOffTabDock*> TabDockList;
    QList<SelectedTabStruct> SelectedTabList;
    ScreenCoverWidget* Cover = nullptr;
    int TabBarHeight = 0;
    int TitleHeight = 0;
    int TabDockCounter = 0;
    int WindowCounter = 1;
    QTextEdit* Placeholder = nullptr;

    // Hooks of the main window.
    virtual TearOffSecondary* CreateSecondaryWindow();
    virtual void CloseMain() = 0;
    virtual void AfterCloseAll() = 0;
    virtual void ChangeActive() = 0;

    void AddTearOffDock(Qt::DockWidgetArea area, TearOffTabDock* dock, int kind);
    void AddSecondaryTearOffDock(Qt::DockWidgetArea area, TearOffTabDock* dock, int kind);
    void TabifyTearOffDock(TearOffTabDock* target, TearOffTabDock* dock);
    void SplitOneTearOffDock(TearOffTabDock* dock, Qt::Orientation orientation);
    void SplitTearOffDock(TearOffTabDock* target, TearOffTabDock* dock, Qt::Orientation orientation,
                          int kind);
    int SetTabActive(TearOffTabDock* dock, bool marksOnly);
    void CheckCentralWidgetVisibility();
    bool CloseWidgets(QMainWindow* window, bool askOnly, bool keepPanels);

    // Deletes `widget` later; tab docks still inside it when it goes are moved
    // to the main window first, so that no dock dies with its container.
    void DeleteLaterKeepingDocks(QWidget* widget);
    // Takes every tab dock out of `doomed`: shown ones are placed anew in the
    // main window, hidden ones are kept as hidden children of it.
    void MoveDocksToMain(QWidget* doomed);
    // Drops the Ctrl+click marks.
    void ClearMarks();
    // Makes the most recent visible document other than `except` active, or
    // none; returns it.
    TearOffTabDock* ActivateLastDocument(TearOffTabDock* except);

    // A dock whose document failed to open is dropped instead of placed.
    bool DiscardFailedDock(TearOffTabDock* dock, bool traceIt);
    // A new dock widget for `dock` in `inner`, listed in DockList; a tab
    // widget the dock leaves empty goes.
    TearOffDockWidget* NewDockWidget(TearOffTabDock* dock, QMainWindow* inner, QMainWindow* outer);

public slots:
    void onFocusChanged(QWidget* old, QWidget* now);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FinishPlacing(TearOffTabDock* dock, bool checkPlaceholder);
    void ShowActiveStyle(TearOffTabDock* dock);
    void DropIfEmpty(TearOffTabWidget* tabWidget);
    bool AskAboutDock(TearOffTabDock* dock, bool offerToAll, int& remembered, bool& toAll);
    void CloseRemainingTabs(QMainWindow* window);
    void CloseHiddenPanels();
    void GiveBackPanel(TearOffTabDock* panel);
};
