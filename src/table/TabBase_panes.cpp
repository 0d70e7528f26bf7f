// The side panels of a tab: building them, their title-bar menus, switching
// them on and off, the info table, the presentation-error switch, and the
// panes' reactions to the current row.
#include "CurrentTabs.h"
#include "DockTitlebar.h"
#include "FieldText.h"
#include "HistoryView.h"
#include "OutlineDelegate.h"
#include "OutlineModel.h"
#include "PaneDocks.h"
#include "PrefData.h"
#include "Resources.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TabBase.h"
#include "TabTable.h"
#include "TearOffTabDock.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>

#include <algorithm>

namespace
{
constexpr int SidePanelsCommand = 24;
constexpr int ScriptOnOffCommand = 25;
constexpr int ColorizeCommand = 36;
constexpr int ShowPresentationErrorsCommand = 42;
constexpr int SelectLevelsCommand = 46;
constexpr int PinPhraseCommand = 83;
constexpr int CopyAllTreeCommand = 97;
constexpr int CollapseExpandCommand = 98;
constexpr int CollapseAllCommand = 99;
constexpr int ExpandAllCommand = 100;
constexpr int CopyAllOutlineCommand = 114;
constexpr int FilterByOutlineCommand = 115;
constexpr int CopyInfoCommand = 116;
constexpr int CopyAllInfoCommand = 117;
constexpr int SidePanelsFont = 1;
constexpr int InfoRows = 7;
constexpr int SidePanelsWidth = 360;
enum InfoRow
{
    INFO_NAME,
    INFO_SOURCE,
    INFO_CREATION,
    INFO_RELATIVE,
    INFO_EDITABLE,
    INFO_ERRORS,
    INFO_VERSION
};
const char* const InfoLabels[InfoRows] = {
    "Name", "Source", "Creation time", "Relative time", "Editable", "Presentation errors", "Version"};
const char* const PanelStyle = "QDockWidget{background:#fafafa} QDockWidget::title{background:#fafafa; "
                               "padding-left:5px; padding-top:2px}";

int decimalDigits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

QCheckBox* boxInCell(QTableWidget* table, int row)
{
    auto* group = new QGroupBox(table);
    group->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(3, 0, 0, 0);
    auto* box = new QCheckBox(group);
    layout->addWidget(box);
    table->setCellWidget(row, 1, group);
    return box;
}
} // namespace

// "Creation time" in the TIME field's format; the text format has no time
// text, so it shows the number.
QString CreationTimeText(const TqTable& table)
{
    char text[FIELDTEXT_MAX];
    const FIELDFORMAT format = table.Format(FIELD_TIME);
    if (format == FIELDFORMAT_STR || fieldText(table.Prefs.Time0, format, text) < 0)
        return QString::number(table.Prefs.Time0);
    return QString::fromLatin1(text);
}

void TabBase::createPaneDocks()
{
    AuxTreePane = new PaneDocks(QStringLiteral("Outline"), this);
    if (QAction* collapse = Actions[CollapseExpandCommand])
    {
        collapse->setCheckable(true);
        collapse->setChecked(Prefs.ExpandNewHistoryItem);
    }

    InfoDock = new QDockWidget(QStringLiteral("Info"), this);
    InfoDock->setObjectName(QStringLiteral("InfoDock"));
    InfoDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    InfoDock->setStyleSheet(QString::fromLatin1(PanelStyle));
    InfoDock->setVisible(PrefGlobal::ParamsTabTable.PanelInfo);
    auto* scroll = new QScrollArea(InfoDock);
    scroll->setContentsMargins(0, 0, 0, 0);
    scroll->setWidgetResizable(true);
    // on the scroll area itself: the tab's own sheet holds the toolbar style
    scroll->setStyleSheet(QStringLiteral("QScrollArea{border:1px solid #e1e1e1; background:#fafafa}"));
    InfoDock->setStyleSheet(QStringLiteral("QTableWidget{border:0}"));
    CreateInfoTable();

    if (QAction* pin = Actions[PinPhraseCommand]) pin->setData(1);
    CreateOutlineTable();

    HistoryDock = new QDockWidget(QStringLiteral("History"), this);
    HistoryDock->setObjectName(QStringLiteral("HistoryDock"));
    HistoryDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    HistoryDock->setStyleSheet(QString::fromLatin1(PanelStyle));
    HistoryDock->setVisible(PrefGlobal::ParamsTabTable.PanelHistory);
    HistoryView* history = HistoryTreeWidget();
    history->setFont(PrefGlobal::Fonts[SidePanelsFont]);
    history->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    history->setStyleSheet(QStringLiteral("QTreeView{border:1px solid #e9e9e9}"));
    history->setContextMenuPolicy(Qt::CustomContextMenu);
    history->show();
    HistoryDock->setWidget(history);

    auto* inner = new QMainWindow(scroll);
    inner->setDockOptions(QMainWindow::AnimatedDocks);
    inner->addDockWidget(Qt::LeftDockWidgetArea, InfoTableDock);
    inner->addDockWidget(Qt::LeftDockWidgetArea, AuxTreePane);
    inner->splitDockWidget(InfoTableDock, AuxTreePane, Qt::Vertical);
    scroll->setWidget(inner);
    InfoDock->setWidget(scroll);

    InfoDock->setTitleBarWidget(new DockTitlebar(InfoDock, this, true));
    OutlineDock->setTitleBarWidget(new DockTitlebar(OutlineDock, this, true));
    HistoryDock->setTitleBarWidget(new DockTitlebar(HistoryDock, this, true));
    AuxTreePane->Titlebar = new DockTitlebar(AuxTreePane, this, false);
    AuxTreePane->setTitleBarWidget(AuxTreePane->Titlebar);
    // set, not clicked: a click would toggle the preference it shows
    AuxTreePane->Titlebar->SyncButton->setChecked(Prefs.SyncToCurRow);
    onOnOffSyncToCurRow();

    AuxTreePane->toggleViewAction()->setText(QStringLiteral("Info threads"));
    AuxTreePane->toggleViewAction()->setEnabled(false);
    InfoTableDock->toggleViewAction()->setText(QStringLiteral("Info table"));
    InfoTableDock->toggleViewAction()->setEnabled(false);

    addDockWidget(Qt::LeftDockWidgetArea, InfoDock);
    tabifyDockWidget(InfoDock, OutlineDock);
    tabifyDockWidget(OutlineDock, HistoryDock);
    for (QDockWidget* dock : {InfoDock, OutlineDock, HistoryDock})
        dock->installEventFilter(this);
    FitSidePanels();
    RaisePanel(PrefGlobal::PanesStartDockSaved);

    const struct
    {
        QDockWidget* Dock;
        const char* Text;
    } panels[] = {{InfoDock, "Info"}, {OutlineDock, "Outline"}, {HistoryDock, "History tree"}};
    for (const auto& panel : panels)
    {
        panel.Dock->toggleViewAction()->setText(QString::fromLatin1(panel.Text));
        connect(panel.Dock, &QDockWidget::visibilityChanged, this, &TabBase::checkedToVisible);
        connect(panel.Dock->toggleViewAction(), &QAction::toggled, this, &TabBase::checkedToggle);
    }
    SidePanelsMenu = new QMenu(this);
    SidePanelsMenu->addAction(OutlineDock->toggleViewAction());
    SidePanelsMenu->addAction(InfoDock->toggleViewAction());
    SidePanelsMenu->addAction(HistoryDock->toggleViewAction());
    SidePanelsMenu->addSeparator();
    if (QAction* script = ShellWindow::Current().MainAction(ScriptOnOffCommand))
        SidePanelsMenu->addAction(script);
    if (SidePanelsButton) ReplaceButtonMenu(SidePanelsButton, SidePanelsMenu);
    UpdatePanes();
}

int TabBase::ChosenSidePanelsWidth = 0;

QList<QDockWidget*> TabBase::LeftPanels() const
{
    QList<QDockWidget*> docks;
    for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (dockWidgetArea(dock) == Qt::LeftDockWidgetArea && !dock->isFloating() &&
            dock->toggleViewAction()->isChecked())
            docks << dock;
    return docks;
}

// The panels' tab bar as wide as all its tabs, measured on a bar of the
// same titles: the tab's own bar exists only once the layout ran.
int TabBase::PanelTitlesWidth() const
{
    QTabBar probe;
    probe.setFont(font());
    int titles = 0;
    for (QDockWidget* dock : LeftPanels())
    {
        probe.addTab(dock->windowTitle());
        if (QWidget* bar = dock->titleBarWidget()) titles = std::max(titles, bar->sizeHint().width());
    }
    int tabs = probe.count() > 1 ? probe.sizeHint().width() : 0;
    for (QTabBar* bar : findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible()) tabs = std::max(tabs, bar->sizeHint().width());
    return std::max(titles, tabs);
}

void TabBase::FitSidePanels(int wanted)
{
    const QList<QDockWidget*> docks = LeftPanels();
    if (docks.isEmpty()) return;
    const int base = ChosenSidePanelsWidth > 0 ? ChosenSidePanelsWidth : SidePanelsWidth;
    const int width = std::max({base, PanelTitlesWidth(), wanted});
    QList<int> widths;
    for (int i = 0; i < docks.size(); ++i)
        widths << width;
    FittingPanels = true;
    resizeDocks(docks, widths, Qt::Horizontal);
    FittingPanels = false;
}

// A panel resized while a mouse button is held is the user dragging the
// panels' edge.
void TabBase::RememberPanelWidth(QDockWidget* dock)
{
    if (FittingPanels || !PanelsFitted || !dock->isVisible() || QApplication::mouseButtons() == Qt::NoButton)
        return;
    ChosenSidePanelsWidth = dock->width();
}

void TabBase::showEvent(QShowEvent* event)
{
    TearOffTabDock::showEvent(event);
    if (PanelsFitted) return;
    PanelsFitted = true;
    FitSidePanels();
}

void TabBase::ReleasePanes()
{
    for (QDockWidget* dock : {InfoDock, OutlineDock, HistoryDock})
        if (dock)
        {
            dock->disconnect(this);
            dock->toggleViewAction()->disconnect(this);
        }
    if (OutlineTable) OutlineTable->disconnect(this);
    if (InfoTable) InfoTable->disconnect(this);
}

void TabBase::CreateInfoTable()
{
    InfoTableDock = new QDockWidget(this);
    InfoTableDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    InfoTableDock->setTitleBarWidget(new QWidget(InfoTableDock));
    InfoTableDock->setStyleSheet(
        QStringLiteral("QDockWidget::title{background:#fafafa;text-align:center;padding-top:2px}"));
    InfoTable = new QTableWidget(InfoRows, 2, InfoTableDock);
    InfoTable->horizontalHeader()->hide();
    InfoTable->verticalHeader()->hide();
    const int h = InfoTable->font().pointSize() * 12 / 5;
    InfoTable->verticalHeader()->setDefaultSectionSize(h);
    InfoTableDock->setFixedHeight(InfoRows * h);
    // at least as wide as its longest label ("Presentation errors")
    int labels = 0;
    for (const char* label : InfoLabels)
        labels = std::max(labels, InfoTable->fontMetrics().horizontalAdvance(QString::fromLatin1(label)));
    InfoTable->setColumnWidth(0, std::max(120, labels + 2 * InfoTable->fontMetrics().averageCharWidth()));
    InfoTable->setColumnWidth(1, 117);
    InfoTable->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < InfoRows; ++row)
    {
        auto* label = new QTableWidgetItem(QString::fromLatin1(InfoLabels[row]));
        label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        InfoTable->setItem(row, 0, label);
        auto* value = new QTableWidgetItem();
        if (row != INFO_NAME) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        InfoTable->setItem(row, 1, value);
    }
    FillInfoTable();
    EditableBox = boxInCell(InfoTable, INFO_EDITABLE);
    connect(EditableBox, &QCheckBox::stateChanged, this, &TabBase::onEditableBoxChecked);
    ApplyEditableBox(!Table->FilterOn);
    PresenErrorsBox = boxInCell(InfoTable, INFO_ERRORS);
    PresenErrorsBox->setChecked(Prefs.ShowPresErrors);
    connect(PresenErrorsBox, &QCheckBox::stateChanged, this, &TabBase::onShowPErrorsBoxChecked);
    connect(InfoTable, &QTableWidget::itemClicked, this, &TabBase::InfoPaneTimeNormalizeChanged);
    connect(InfoTable->itemDelegate(), &QAbstractItemDelegate::commitData, this, &TabBase::InfoDataEdited);
    InfoTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(InfoTable, &QTableWidget::customContextMenuRequested, this,
            &TabBase::InfoTableCustomMenuRequested);
    InfoTable->setCurrentCell(0, 0);
    InfoTableDock->setWidget(InfoTable);
}

void TabBase::FillInfoTable()
{
    const bool blocked = InfoTable->blockSignals(true);
    InfoTable->item(INFO_NAME, 1)->setText(ShellServices::FromEngine(Table->Title()));
    InfoTable->item(INFO_SOURCE, 1)->setText(QFile::decodeName(Table->Path()));
    InfoTable->item(INFO_CREATION, 1)->setText(CreationTimeText(*Table));
    InfoTable->item(INFO_RELATIVE, 1)
        ->setCheckState(Table->Prefs.NormalizeTime ? Qt::Checked : Qt::Unchecked);
    InfoTable->item(INFO_VERSION, 1)
        ->setText(Table->Version() ? ShellServices::FromEngine(Table->Version()) : QString());
    InfoTable->blockSignals(blocked);
}

void TabBase::CreateOutlineTable()
{
    OutlineDock = new QDockWidget(QStringLiteral("Outline"), this);
    OutlineDock->setObjectName(QStringLiteral("OutlineDock"));
    OutlineDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    OutlineDock->setVisible(PrefGlobal::ParamsTabTable.PanelTree);
    OutlineDock->setStyleSheet(QString::fromLatin1(PanelStyle));
    OutlineDock->setStyleSheet(QStringLiteral("QTableWidget{border:0}"));
    OutlineTable = new QTableView(OutlineDock);
    Outline = new OutlineModel(Table, OutlineTable);
    Outline->SetNumberFont(PrefGlobal::Fonts[4]);
    OutlineTable->setModel(Outline);
    OutlineTable->setShowGrid(false);
    OutlineTable->horizontalHeader()->hide();
    OutlineTable->verticalHeader()->hide();
    OutlineTable->verticalHeader()->setDefaultSectionSize(OutlineTable->font().pointSize() * 12 / 5);
    OutlineTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    OutlineTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    OutlineTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    OutlineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OutlineTable->setItemDelegate(new OutlineDelegate(this));
    // the records of a large table are read after the tab's first paint
    RefreshOutlineInSlices();
    const int digits = std::max(5, decimalDigits(std::max(Table->Size, 0)));
    OutlineTable->setColumnWidth(0, OutlineTable->fontMetrics().averageCharWidth() * digits + 27);
    OutlineTable->setColumnWidth(1, 182);
    OutlineTable->horizontalHeader()->setStretchLastSection(true);
    OutlineTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OutlineTable, &QTableView::customContextMenuRequested, this,
            &TabBase::OutlineTablesCustomMenuRequested);
    connect(OutlineTable, &QTableView::clicked, this, &TabBase::onOutlineClicked);
    connect(OutlineTable, &QTableView::activated, this, &TabBase::onOutlineClicked);
    auto* del = new QShortcut(QKeySequence(QKeySequence::Delete), OutlineTable);
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &TabBase::OutlineDeleteOnShortcut);
    OutlineTable->setCurrentIndex(Outline->index(0, 0));
    OutlineDock->setWidget(OutlineTable);
}

void TabBase::RaisePanel(int panel)
{
    QDockWidget* docks[] = {InfoDock, OutlineDock, HistoryDock};
    if (panel >= 0 && panel < 3 && docks[panel]) docks[panel]->raise();
}

void TabBase::UpdatePanes()
{
    if (!InfoDock || !AuxTreePane) return;
    if (Outline) Outline->Rows().Invalidate();
    AuxTreePane->DrawAuxTree();
    RefreshOutlineInSlices();
    if (Table->AuxTree.Field1 < 0 && Prefs.Colorize)
    {
        // the slot itself, not a trigger: a trigger would check the action
        // again while it switches colourising off
        if (QAction* colorize = Actions[ColorizeCommand]) colorize->setChecked(false);
        PrefColorize();
    }
}

// The idle step's call while SyncToCurRow is on and the current row moved.
void TabTable::SetPanesPosition()
{
    LastSyncRow = Table->Prefs.CurPossition;
    if (AuxTreePane) AuxTreePane->SetPanesPosition();
}

// After a change of the TIME field's format.
void TabTable::UpdateCreationTimeInfo()
{
    if (InfoTable) FillInfoTable();
}

void TabBase::ApplyEditableBox(bool enabled)
{
    if (!EditableBox || !InfoTable) return;
    const bool blocked = EditableBox->blockSignals(true);
    EditableBox->setChecked(Table->IsEditable());
    EditableBox->setEnabled(enabled);
    EditableBox->blockSignals(blocked);
    if (QTableWidgetItem* label = InfoTable->item(INFO_EDITABLE, 0))
        label->setForeground(enabled ? QColor(Qt::black) : QColor(Qt::lightGray));
}

// --- switching the panels ---

void TabBase::SidePanelsOnOff()
{
    if (!InfoDock) return;
    QDockWidget* panels[] = {OutlineDock, InfoDock, HistoryDock};
    // the show/hide actions too: hiding must reach neither checkedToggle nor checkedToVisible
    auto block = [&panels](bool on)
    {
        for (QDockWidget* dock : panels)
        {
            dock->blockSignals(on);
            dock->toggleViewAction()->blockSignals(on);
        }
    };
    block(true);
    QDockWidget* script = ScriptPaneState != 0 ? ShellWindow::Current().ScriptDock() : nullptr;
    bool* flags[] = {&Prefs.PanelTree, &Prefs.PanelInfo, &Prefs.PanelHistory};
    QAction* command = Actions[SidePanelsCommand];
    if (command && command->isChecked())
    {
        if (!Prefs.PanelTree && !Prefs.PanelInfo && !Prefs.PanelHistory)
            Prefs.PanelTree = Prefs.PanelInfo = Prefs.PanelHistory = true;
        if (script) script->show();
        for (int i = 0; i < 3; ++i)
            panels[i]->setVisible(*flags[i]);
        block(false);
        RaisePanel(PrefGlobal::PanesStartDock);
        if (script && ScriptPaneState == 1) script->raise();
        return;
    }
    if (script)
    {
        ScriptPaneState = script->visibleRegion().isEmpty() ? 2 : 1;
        script->hide();
    }
    for (int i = 0; i < 3; ++i)
    {
        *flags[i] = !panels[i]->isHidden(); // a panel behind another's tab counts as shown
        panels[i]->hide();
    }
}

void TabBase::checkedToggle(bool)
{
    QAction* command = Actions[SidePanelsCommand];
    if (!command || !InfoDock) return;
    const bool blocked = command->blockSignals(true);
    bool any = OutlineDock->toggleViewAction()->isChecked() || InfoDock->toggleViewAction()->isChecked() ||
               HistoryDock->toggleViewAction()->isChecked();
    if (ScriptPaneState != 0)
        if (QDockWidget* script = ShellWindow::Current().ScriptDock())
            any = any || script->toggleViewAction()->isChecked();
    if (!any)
    {
        command->setChecked(false);
        Prefs.PanelInfo = Prefs.PanelTree = Prefs.PanelHistory = true;
    }
    else
        command->setChecked(true);
    command->blockSignals(blocked);
}

void TabBase::checkedToVisible(bool visible)
{
    if (!visible) return;
    QObject* from = sender();
    PrefGlobal::PanesStartDock = from == OutlineDock ? 1 : from == InfoDock ? 0 : 2;
}

// The panel's menu, just below the pressed title-bar button.
void TabBase::onTabMenuButton()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    auto* titlebar = button ? qobject_cast<DockTitlebar*>(button->parentWidget()) : nullptr;
    QWidget* bar = titlebar ? titlebar->Dock : nullptr;
    QMenu menu(this);
    if (bar == InfoDock)
        menu.addAction(Actions[CopyAllInfoCommand]);
    else if (bar == AuxTreePane)
    {
        menu.addAction(Actions[SelectLevelsCommand]);
        menu.addSeparator();
        for (int id : {CollapseExpandCommand, CollapseAllCommand, ExpandAllCommand})
            menu.addAction(Actions[id]);
        menu.addSeparator();
        menu.addAction(Actions[CopyAllTreeCommand]);
    }
    else if (bar == HistoryDock)
    {
        for (int id : {118, 119, 120})
            menu.addAction(Actions[id]);
        menu.addSeparator();
        menu.addAction(Actions[122]);
    }
    else if (bar == OutlineDock)
        FillOutlineTitleMenu(menu);
    else
        return;
    const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    UserDialogs::Current().ExecMenu(&menu, at);
}

Qt::CheckState TabBase::OutlineAllNoneState() const
{
    bool on = false, off = false;
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        QAction* action = OutlineKindAction(kind);
        if (!action || !action->isEnabled()) continue;
        (action->isChecked() ? on : off) = true;
    }
    return on && off ? Qt::PartiallyChecked : on ? Qt::Checked : Qt::Unchecked;
}

void TabBase::FillOutlineTitleMenu(QMenu& menu)
{
    auto* group = new QGroupBox(&menu);
    group->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
    auto* layout = new QHBoxLayout(group);
    auto* box = new QCheckBox(group);
    box->setObjectName(QStringLiteral("OutlineAllNone"));
    box->setTristate(true);
    box->setFixedWidth(16);
    box->setCheckState(OutlineAllNoneState());
    connect(box, &QCheckBox::clicked, this, &TabBase::OutlineAllNone);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("All/None"), group));
    auto* row = new QWidgetAction(&menu);
    row->setDefaultWidget(group);
    menu.addAction(row);
    menu.addSeparator();
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        menu.addAction(OutlineKindAction(kind));
        PrefGlobal::ParamsTabTable.Outline[kind] = Prefs.Outline[kind];
    }
    if (OutlineRowCount() > 0)
    {
        menu.addSeparator();
        menu.addAction(Actions[FilterByOutlineCommand]);
        menu.addSeparator();
        menu.addAction(Actions[CopyAllOutlineCommand]);
    }
}

void TabBase::onOnOffSyncToCurRow()
{
    if (!AuxTreePane || !AuxTreePane->Titlebar || !AuxTreePane->Titlebar->SyncButton) return;
    QPushButton* sync = AuxTreePane->Titlebar->SyncButton;
    Prefs.SyncToCurRow = sync->isChecked();
    PrefGlobal::ParamsTabTable.SyncToCurRow = Prefs.SyncToCurRow;
    LastSyncRow = -1;
    sync->setIcon(Resources::GetIcon(Prefs.SyncToCurRow ? "Sync2left" : "Sync2leftOff", ".png"));
}

void TabBase::OnChangedPosition()
{
    const int row = Table ? Table->Prefs.CurPossition : -1;
    if (auto* go = qobject_cast<QLineEdit*>(GoToLineEdit())) go->setText(QString::number(row + 1));
    if (Outline && OutlineTable && !OutlineTable->hasFocus())
    {
        const int at = Outline->Rows().Lookup(*Table, row);
        const bool blocked = OutlineTable->blockSignals(true);
        if (at >= 0)
        {
            OutlineTable->setCurrentIndex(Outline->index(at, 1));
            OutlineTable->selectRow(at);
        }
        else
            OutlineTable->clearSelection();
        OutlineTable->blockSignals(blocked);
    }
    if (CurrentTab() == this) UpdateGraph();
}

// --- relative time, presentation errors, the info table ---

// A graph keeps the times it was built with: the graph tab never switches,
// and a table tab closes its graph first.
void TabBase::SwitchRelativeTime()
{
    if (GraphRoleValue == 1 ||
        !CloseGraphFirst(
            QStringLiteral("You can't switch relative time while the graph is open.\nClose the graph?")))
    {
        ShowRelativeTimeState();
        return;
    }
    if (Table->Prefs.NormalizeTime)
        Table->NormalizeTimeOff();
    else
        Table->NormalizeTimeOn(0);
    UpdateTimeColumnWidth();
    UpdateBase();
}

void TabBase::InfoPaneTimeNormalizeChanged(QTableWidgetItem* item)
{
    if (item && item->row() == INFO_RELATIVE && item->column() == 1) SwitchRelativeTime();
}

void TabBase::PrefRelativeTime()
{
    SwitchRelativeTime();
    ShowRelativeTimeState();
}

void TabBase::ShowRelativeTimeState()
{
    if (!InfoTable || !InfoTable->item(INFO_RELATIVE, 1)) return;
    const bool blocked = InfoTable->blockSignals(true);
    InfoTable->item(INFO_RELATIVE, 1)
        ->setCheckState(Table->Prefs.NormalizeTime ? Qt::Checked : Qt::Unchecked);
    InfoTable->blockSignals(blocked);
}

void TabBase::PrefShowPresenErrors()
{
    QAction* show = Actions[ShowPresentationErrorsCommand];
    Prefs.ShowPresErrors = show ? show->isChecked() : Prefs.ShowPresErrors;
    const bool on = Prefs.ShowPresErrors;
    if (PresenErrorsBox)
    {
        const bool blocked = PresenErrorsBox->blockSignals(true);
        PresenErrorsBox->setChecked(on);
        PresenErrorsBox->blockSignals(blocked);
    }
    SetJumpsCheck(JUMP_VIEW_ERRORS, on ? PrefGlobal::ParamsTabTable.Jumps[JUMP_VIEW_ERRORS] : false);
    SetOutlinesCheck(JUMP_VIEW_ERRORS, on ? PrefGlobal::ParamsTabTable.Outline[JUMP_VIEW_ERRORS] : false);
    if (QAction* outline = OutlineKindAction(JUMP_VIEW_ERRORS)) outline->setEnabled(on);
    if (GraphRoleValue == 1)
        RepaintGraph();
    else
    {
        UpdateBase();
        if (GraphRoleValue == 2) RepaintGraph();
    }
    RefreshOutlineInSlices();
}

void TabBase::onShowPErrorsBoxChecked(int state)
{
    if (QAction* show = Actions[ShowPresentationErrorsCommand]) show->setChecked(state == Qt::Checked);
    PrefShowPresenErrors();
}

// The name becomes the tab's title and the table's, cut to the table's 49
// bytes on a character boundary; an empty name keeps the old one.
void TabBase::InfoDataEdited(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return;
    const QString text = line->text().trimmed();
    if (text.isEmpty())
    {
        FillInfoTable();
        return;
    }
    Table->SetTitle(text.toUtf8().constData());
    const QString title = ShellServices::FromEngine(Table->Title());
    setWindowTitle(title);
    if (TabWidget)
    {
        const int index = TabWidget->indexOf(this);
        if (index >= 0) TabWidget->setTabText(index, title);
    }
    FillInfoTable();
}

void TabBase::InfoTableCustomMenuRequested(QPoint pos)
{
    InfoMenuItem = InfoTable->itemAt(pos);
    QMenu menu(this);
    menu.addAction(Actions[CopyInfoCommand]);
    UserDialogs::Current().ExecMenu(&menu, InfoTable->viewport()->mapToGlobal(pos));
}

void TabBase::CopyInfo()
{
    if (!InfoMenuItem || !InfoTable) return;
    QTableWidgetItem* value = InfoTable->item(InfoMenuItem->row(), 1);
    if (value) QApplication::clipboard()->setText(value->text());
}

QString TabBase::InfoCopyText() const
{
    QString text;
    if (!InfoTable) return text;
    for (int row : {INFO_NAME, INFO_SOURCE, INFO_CREATION, INFO_VERSION})
        text += InfoTable->item(row, 0)->text() + QLatin1Char(':') + InfoTable->item(row, 1)->text() +
                QLatin1Char('\n');
    return text;
}

void TabBase::CopyAllInfo()
{
    QApplication::clipboard()->setText(InfoCopyText());
}

// --- the aux-tree pane's commands on the tab ---

void TabBase::PrefChooseAuxTreeLevels()
{
    PrefTqTableAuxTree& levels = Table->Prefs.AuxTree;
    if (UserDialogs::Current().RunAuxTreeDialog(this, &levels, Table) != 1) return;
    Halvo::TQ::Print(tqGui, 0, 1, "PrefChooseAuxTreeLevels",
                     "Document \"%s\": Auxiliary tree fields chosen (%d,%d)", Table->Title(),
                     levels.TreeLevel1Field, levels.TreeLevel2Field);
    Table->AuxTreeRebuild();
    UpdatePanes();
}

void TabBase::CopyAuxTreeToClipboard()
{
    if (AuxTreePane) QApplication::clipboard()->setText(AuxTreePane->TreeText());
}

void TabBase::CollapseExpandPanes()
{
    if (QAction* collapse = Actions[CollapseExpandCommand])
        Prefs.ExpandNewHistoryItem = collapse->isChecked();
}

void TabBase::CollapseAllPanes()
{
    if (AuxTreePane) AuxTreePane->Tree->collapseAll();
}

void TabBase::ExpandAllPanes()
{
    if (AuxTreePane) AuxTreePane->Tree->expandAll();
}
