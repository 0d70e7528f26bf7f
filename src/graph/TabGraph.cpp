/*
 * Builds a graph tab on top of an open table tab and keeps the two in step. The constructor
 * creates the view, ties it to the source tab through the shared link, builds the graph, and only
 * then makes the slider and toolbar, since the slider starts from the view's full range.
 * GraphSource() may turn null while the tab lives, even during the build, so code that reaches the
 * table tab tests it first. The destructor lets go of the source first, then takes down the link,
 * the slider and the view.
 */
#include "TabGraph.h"

#include "ColorIcons.h"
#include "ComActionId.h"
#include "GraphSlider.h"
#include "PrefData.h"
#include "QSimpleGraph.h"
#include "Resources.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TabTable.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
constexpr int TableRole = 0;

// The building's progress in the program's own window-modal progress box,
// which tests replace.
// A source tab closed meanwhile ends the building like a cancel.
class ShellGraphProgress : public GraphBuildProgress
{
public:
    explicit ShellGraphProgress(TabBase* tab) : Parent(tab), Tab(tab) {}

    void Show(const QString& label, const QString& cancelText) override
    {
        Box = UserDialogs::Current().OpenProgress(Parent, label, cancelText, 0, 100);
    }
    void SetValue(int value) override
    {
        if (Box) Box->SetValue(value);
    }
    // Box is null before Show and after Close; the lost source is tested first and counts as a
    // cancel even then.
    bool WasCanceled() override { return !Tab->GraphSource() || (Box && Box->WasCanceled()); }
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    void Close() override { Box.reset(); }

private:
    QWidget* Parent;
    TabBase* Tab;
    std::unique_ptr<UserProgress> Box;
};

// The tab's toolbars, in the order of the program's base toolbars.
constexpr int FindBar = 2;
constexpr int SelectionBar = 3;
constexpr int ReportsBar = 7;

// Gives null for an index past the end: with three bars, index 3 returns null instead of reading
// outside the list. Callers that hide a bar test for this.
QToolBar* toolBarAt(const QList<QToolBar*>& bars, int index)
{
    return index < bars.size() ? bars[index] : nullptr;
}
} // namespace

TabGraph::TabGraph(TabTable* source, QWidget* parent) : TabBase(source, parent)
{
    Graph = new QSimpleGraph(*RecordTable(), *this, nullptr);
    // the table tab's title, which the base took over, with this tab's
    // suffix; the changed mark comes with the first edit, as in the table tab
    setWindowTitle(windowTitle() + TitleSuffix());
    Graph->setObjectName(QStringLiteral("SimpleGraph"));
    // The tie is made before the build, because the build's progress polls GraphSource() and takes
    // null for a cancel.
    TieToSource(source);
    CreateGraph();
    TrimToolBars();
    // Creates the slider as well as the toolbar, so it has to run before PlaceViewAndSlider puts
    // the slider into the layout.
    AddGraphToolBar(this);
    PlaceViewAndSlider();
    // With this tab as the receiver, Qt drops the connection when the tab is destroyed, so no tick
    // reaches a deleted tab.
    if (ShellWindow::GlobalIdleTimer)
        connect(ShellWindow::GlobalIdleTimer, &QTimer::timeout, this, &TabGraph::idleProcess);
    if (QAction* side = Action(SidePanelsCommand)) side->trigger();
}

TabGraph::~TabGraph()
{
    // The pointer is held in a local because the source is still needed after ForgetSourceTab.
    if (TabTable* source = GraphSource())
    {
        ForgetSourceTab();
        source->RecalculatePressedButtons();
    }
    // the view and the slider reach this tab as their host: they go first
    Link.SetView(nullptr);
    delete SliderWidget;
    // Cleared before the view is deleted, so that a RepaintSlider call arriving from the view
    // meanwhile finds null and does nothing.
    SliderWidget = nullptr;
    delete Graph;
    Graph = nullptr;
}

void TabGraph::TieToSource(TabTable* source)
{
    // The link gets its view before the source receives the link's address, so the source is not
    // handed a link without a view.
    Link.SetView(Graph);
    source->LinkGraph(this, &Link);
    AttachToSource(source);
}

// The building lets events run under its progress dialog: the source tab may
// go meanwhile, the shared table stays.
void TabGraph::CreateGraph()
{
    ShellGraphProgress progress(this);
    const GraphBuildResult result = Graph->BuildFrom(&progress);
    // A cancelled or empty build leaves the three values as they were; after a first build that
    // means Earliest at the int64 maximum, Latest 0 and MaxNest 0.
    if (result.Result == GraphBuildResult::Built && result.Total > 0)
    {
        Earliest = result.Earliest;
        Latest = result.Latest;
        MaxNest = result.MaxNest;
    }
    // The constructor's call comes before the slider exists, and AddGraphToolBar then passes the
    // range itself. On a later rebuild this line hands the slider the new range.
    if (SliderWidget) SliderWidget->SetFullRange(Graph->MaxXmin, Graph->MaxXmax);
}

void TabGraph::TrimToolBars()
{
    if (QToolBar* find = toolBarAt(ToolBars().Bars(), FindBar)) find->hide();
    if (QToolBar* selection = toolBarAt(ToolBars().Bars(), SelectionBar))
    {
        const QList<QAction*> entries = selection->actions();
        // Hides entries 1 and 2 and keeps entry 0 and those from 3 on; a bar with two entries
        // loses only entry 1.
        for (int i = 1; i <= 2 && i < entries.size(); ++i)
            entries[i]->setVisible(false);
    }
    if (QToolBar* reports = toolBarAt(ToolBars().Bars(), ReportsBar)) reports->hide();
}

QIcon TabGraph::BackgroundIcon() const
{
    // Until AddGraphToolBar has made the button, the tab's own palette supplies the window colour.
    const QWidget* button = ColorTool ? static_cast<const QWidget*>(ColorTool) : this;
    return ColorIcons::GetBaseButtonIcon(
        QColor::fromRgb(ViewPrefs().ColorGraphBg), button->palette().window().color(),
        QString::fromUtf8(Resources::GetActionIconPath(BackgroundColorCommand)));
}

void TabGraph::AddGraphToolBar(QMainWindow* target)
{
    SliderWidget = new GraphSlider(Graph->MaxXmin, Graph->MaxXmax, Graph, nullptr);
    SliderWidget->setFixedHeight(15);
    SliderWidget->setValue(0);
    GraphBar = new QToolBar(QStringLiteral("Graph"), target);
    GraphBar->setIconSize(iconSize());
    auto* menu = new QMenu(this);
    auto* change = new QAction(QStringLiteral("Change Color..."), this);
    change->setObjectName(QStringLiteral("ColorGraphBg"));
    // The empty qOverload picks the overload without arguments, so the checked flag that triggered
    // carries is dropped.
    connect(change, &QAction::triggered, Graph, qOverload<>(&QSimpleGraph::SelectColorScheme));
    menu->addAction(change);
    ColorTool = new QToolButton(GraphBar);
    QAction* background = Action(BackgroundColorCommand);
    // The icon is set before setDefaultAction, which copies the action's icon and checkable state
    // to the button; setCheckable follows it so that the copied state does not override it.
    background->setIcon(BackgroundIcon());
    ColorTool->setDefaultAction(background);
    ColorTool->setCheckable(true);
    ColorTool->setMenu(menu);
    // The button's main part triggers the background action, and its arrow opens the menu with the
    // colour choice.
    ColorTool->setPopupMode(QToolButton::MenuButtonPopup);
    GraphBar->addWidget(ColorTool);
    GridAction = Action(GridCommand);
    GridAction->setCheckable(true);
    GridAction->setChecked(true);
    GraphBar->addAction(GridAction);
    GraphBar->addSeparator();
    MarkInAction = Action(MarkInCommand);
    MarkOutAction = Action(MarkOutCommand);
    GraphBar->addAction(MarkInAction);
    GraphBar->addAction(MarkOutAction);
    GraphBar->addAction(Action(ZoomOutCommand));
    GraphBar->addAction(Action(ZoomInCommand));
    target->insertToolBar(toolBarAt(ToolBars().Bars(), SelectionBar), GraphBar);
}

void TabGraph::PlaceViewAndSlider()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes both widgets children of central. The destructor still deletes them by
    // hand, ahead of Qt's own clean-up of children.
    layout->addWidget(Graph);
    layout->addWidget(SliderWidget);
    setCentralWidget(central);
}

// --- the docking base's hooks and the view's host ---

QString TabGraph::TitleSuffix() const
{
    return QStringLiteral(":graph");
}

bool TabGraph::SaveData()
{
    // Writes nothing and reports success; real saving goes through Save and SaveAs.
    return true;
}

void TabGraph::NotSaveData() {}

void TabGraph::SetTabDockFocus()
{
    Graph->setFocus(Qt::OtherFocusReason);
}

void TabGraph::PrintToStatusBar(const QString& text)
{
    ShellServices::PrintToStatusBar(text, false);
}

void TabGraph::SetActionEnabled(int action, bool enabled)
{
    if (QAction* a = Action(action)) a->setEnabled(enabled);
}

void TabGraph::RepaintSlider()
{
    if (SliderWidget) SliderWidget->update();
}

// The row comes from the view's building: only a row still in view becomes
// the table's current row.
void TabGraph::SetTableCurrentRow(int row)
{
    if (row >= 0 && row < Marks().ViewRows()) RecordTable()->Prefs.CurPossition = row;
}

// --- the slots of the idle timer and the selection colour ---

void TabGraph::idleProcess()
{
    // Ends most of the work early: without changed marks, a timer tick refreshes neither the
    // outline nor the slider.
    if (!TakeMarksChanges()) return;
    OutlinePane().Refresh();
    RepaintSlider();
}

void TabGraph::PrefChooseColor4Selection()
{
    // The colour is compared around the base call, so a choice that leaves it unchanged is not
    // passed to the source tab. GraphSource() is read only after that call.
    const uint32_t before = ViewPrefs().ColorSelect;
    TabBase::PrefChooseColor4Selection();
    if (!GraphSource() || ViewPrefs().ColorSelect == before) return;
    GraphSource()->UseMarkColour(false, QColor::fromRgb(ViewPrefs().ColorSelect));
}

void TabGraph::RepaintGraph()
{
    if (GraphSource())
    {
        // This tab's own action decides the flag given to the source before the repaint; a missing
        // action counts as unchecked.
        const QAction* mine = Action(ShowPresentationErrorsCommand);
        const bool flag = mine && mine->isChecked();
        GraphSource()->UsePresentationErrors(flag);
    }
    Graph->ForgetPaintedWindow();
    Graph->Rupdate();
}
