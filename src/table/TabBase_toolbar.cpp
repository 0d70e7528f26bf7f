// The tab's nine toolbars, its jump-kind and outline-kind actions, the
// informer that counts rows, and the one place that sets the enabled and
// checked state of the tab's commands from its table.

#include "TabBase.h"

#include "ColorIcons.h"
#include "LineEdit.h"
#include "PrefData.h"
#include "Resources.h"
#include "ShellMessages.h"
#include "TabInfoPane.h"
#include "TabSidePanes.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "VtlGlobals.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <initializer_list>

namespace
{
constexpr int TableViewFont = 0;
constexpr int SidePanelsCommand = 24;
constexpr int AttachCommand = 29;
constexpr int FunctionChainsCommand = 32;
constexpr int DocumentGraphCommand = 33;
constexpr int ColorizeCommand = 36;
constexpr int MatchCaseCommand = 37;
constexpr int InsertFuncCommand = 38;
constexpr int IndentTextCommand = 39;
constexpr int PresentationErrorsCommand = 42;
constexpr int CopyCommand = 65;
constexpr int PasteCommand = 68;
constexpr int EraseCommand = 70;
constexpr int SelectCommand = 71;
constexpr int ClearSelectionCommand = 74;
constexpr int HighlightCommand = 75;
constexpr int ClearHighlightsCommand = 76;
constexpr int ApplyFilterCommand = 77;
constexpr int FilterSelectedCommand = 78;
constexpr int ClearFilterCommand = 79;
constexpr int BookmarkCommand = 80;
constexpr int ClearBookmarksCommand = 82;
constexpr int PinPhraseCommand = 83;
constexpr int Separator = -1;

enum Toolbar
{
    FileBar,
    ColorizeBar,
    FindBar,
    SelectionBar,
    NavigateBar,
    CopyBar,
    ViewBar,
    ReportsBar,
    InformerBar
};

int decimalDigits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

void addCommands(TabBase& tab, QWidget* to, std::initializer_list<int> ids)
{
    for (int id : ids)
    {
        if (id == Separator)
        {
            if (auto* bar = qobject_cast<QToolBar*>(to)) bar->addSeparator();
            if (auto* menu = qobject_cast<QMenu*>(to)) menu->addSeparator();
            continue;
        }
        to->addAction(tab.Action(id));
    }
}

QMenu* menuOf(TabBase& tab, std::initializer_list<int> ids)
{
    auto* menu = new QMenu;
    addCommands(tab, menu, ids);
    return menu;
}

// A drop-down button on a command, placed through a widget action.
QToolButton* addDropDown(TabBase& tab, QToolBar* bar, int command, QMenu* menu)
{
    auto* button = new QToolButton(bar);
    button->setDefaultAction(tab.Action(command));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setIconSize(bar->iconSize());
    if (menu) TabBase::ReplaceButtonMenu(button, menu);
    auto* place = new QWidgetAction(bar);
    place->setDefaultWidget(button);
    bar->addAction(place);
    return button;
}

QIcon bandIcon(QToolButton* button, uint32_t colour, int command)
{
    return ColorIcons::GetBaseButtonIcon(QColor::fromRgb(colour), button->palette().window().color(),
                                         QString::fromUtf8(Resources::GetActionIconPath(command)));
}

void makeKindActions(TabBase& tab)
{
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        const QString text = QString::fromUtf8(PrefGlobal::JumpsOutlineNames[kind].JumpText);
        QAction* jump = new QAction(text, &tab);
        jump->setCheckable(true);
        jump->setChecked(tab.Prefs.Jumps[kind]);
        QObject::connect(jump, SIGNAL(triggered()), &tab, SLOT(JumpsTriggered()));
        tab.JumpsActions[kind] = jump;
        QAction* outline = new QAction(text, &tab);
        outline->setCheckable(true);
        outline->setChecked(tab.Prefs.Outline[kind]);
        QObject::connect(outline, SIGNAL(triggered()), &tab, SLOT(OutlineTriggered()));
        tab.OutlinesActions[kind] = outline;
    }
}

void buildFindBar(TabBase& tab, QToolBar* bar)
{
    auto* box = new QComboBox(bar);
    box->setEditable(true);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    box->setMinimumWidth(150);
    box->setMaximumWidth(300);
    tab.FindLineEdit = new LineEdit(&tab, box);
    box->setLineEdit(tab.FindLineEdit);
    box->setDuplicatesEnabled(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const SearchHistStruct& entry : PrefGlobal::SearchHistory)
        box->addItem(entry.Text);
    box->setEditText(LineEdit::StrBuffer);
    tab.FindComboBox = box;
    QObject::connect(box, SIGNAL(currentIndexChanged(int)), &tab, SLOT(SearchHistoryCurIndexChanged(int)));
    LineEdit* edit = tab.FindLineEdit;
    QObject::connect(edit, SIGNAL(editingFinished()), &tab, SLOT(EditingFindFinished()));
    QObject::connect(edit, SIGNAL(textEdited(QString)), &tab, SLOT(FindTextEdited(QString)));
    QObject::connect(edit, SIGNAL(returnPressed()), &tab, SLOT(FindNext()));
    QObject::connect(edit, SIGNAL(cursorPositionChanged(int, int)), &tab,
                     SLOT(FindCursorPositionChanged(int, int)));
    box->view()->installEventFilter(&tab);
    box->view()->viewport()->installEventFilter(&tab);
    for (QWidget* menuOwner : {static_cast<QWidget*>(box->view()), static_cast<QWidget*>(box)})
    {
        menuOwner->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(menuOwner, SIGNAL(customContextMenuRequested(QPoint)), &tab,
                         SLOT(FindListBox_context_menu(QPoint)));
    }
    bar->addWidget(box);

    tab.Action(MatchCaseCommand)->setChecked(tab.Prefs.SearchMatchCase);
    addCommands(tab, bar, {37});
    // the pin menu is built by the quick search from the pinned phrases
    QMenu* pins = new QMenu;
    pins->addAction(QStringLiteral("empty"))->setEnabled(false);
    tab.Action(PinPhraseCommand)->setCheckable(true);
    tab.PinButton = addDropDown(tab, bar, 83, pins);

    QAction* highlight = tab.Action(HighlightCommand);
    highlight->setChecked(tab.Prefs.HighlightOn);
    emit highlight->triggered(tab.Prefs.HighlightOn);
    tab.HighlightButton = addDropDown(tab, bar, 75, menuOf(tab, {44, 76}));
    tab.HighlightButton->setIcon(bandIcon(tab.HighlightButton, tab.Prefs.ColorHighlight, 75));
    highlight->setIcon(tab.HighlightButton->icon());
    addCommands(tab, bar, {Separator, 34, 63, 64});
}

void buildSelectionBar(TabBase& tab, QToolBar* bar)
{
    tab.SelectButton = addDropDown(tab, bar, 71, menuOf(tab, {43, 72, 74}));
    tab.SelectButton->setIcon(bandIcon(tab.SelectButton, tab.Prefs.ColorSelect, 71));
    tab.Action(SelectCommand)->setIcon(tab.SelectButton->icon());
    tab.FilterButton = addDropDown(tab, bar, 77, menuOf(tab, {78, 79}));
    tab.BookmarkButton = addDropDown(tab, bar, 80, menuOf(tab, {45, 82, 81}));
    tab.Action(BookmarkCommand)
        ->setIcon(ColorIcons::GetBookmarkIcon(QColor::fromRgb(tab.Prefs.ColorBookmark), &tab.BookmarkPixmap));
    for (int command : {71, 77, 80})
        tab.Action(command)->setCheckable(true);
}

QMenu* stopMenu(TabBase& tab)
{
    auto* menu = new QMenu;
    for (QAction* kind : tab.JumpsActions)
        menu->addAction(kind);
    menu->addSeparator();
    menu->addAction(tab.Action(PresentationErrorsCommand));
    return menu;
}

QLineEdit* makeGoToBox(TabBase& tab, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    const QFont& font = PrefGlobal::Fonts[TableViewFont];
    box->setFont(font);
    const int rows = tab.Table ? tab.Table->Size : 0;
    const int digits = decimalDigits(rows);
    box->setFixedWidth(QFontMetrics(font).averageCharWidth() * (digits < 4 ? 6 : digits + 3));
    box->setValidator(new QIntValidator(1, rows, box));
    box->setAlignment(Qt::AlignCenter);
    QObject::connect(box, SIGNAL(textEdited(QString)), &tab, SLOT(GoToTextEdited(QString)));
    // Return jumps to the number as it stands and gives the keyboard back
    // to the rows; Escape (the tab's filter) only gives it back.
    QObject::connect(box, &QLineEdit::returnPressed, &tab,
                     [&tab, box]
                     {
                         tab.GoToTextEdited(box->text());
                         tab.SetTabDockFocus();
                     });
    box->installEventFilter(&tab);
    return box;
}

void buildNavigateBar(TabBase& tab, QToolBar* bar)
{
    addCommands(tab, bar, {49});
    tab.Action(PresentationErrorsCommand)->setChecked(tab.Prefs.ShowPresErrors);
    tab.PrevStopButton = addDropDown(tab, bar, 52, stopMenu(tab));
    addCommands(tab, bar, {51});
    tab.GoToEdit = makeGoToBox(tab, bar);
    bar->addWidget(tab.GoToEdit);
    addCommands(tab, bar, {53});
    tab.NextStopButton = addDropDown(tab, bar, 54, stopMenu(tab));
    // kept as the program always did: every new tab starts without stops at
    // highlights, and the defaults remember it
    tab.SetJumpsCheck(JUMP_HIGHLIGHT, false);
    tab.Action(HighlightCommand)->setData(1);
}

void buildCopyBar(TabBase& tab, QToolBar* bar)
{
    tab.CopyButton = addDropDown(tab, bar, 65, tab.CreateColorsCopyMenu());
    tab.PasteButton = addDropDown(tab, bar, 68, menuOf(tab, {68, 69}));
    addCommands(tab, bar, {70});
}

void buildViewBar(TabBase& tab, QToolBar* bar)
{
    QAction* panels = tab.Action(SidePanelsCommand);
    panels->setCheckable(true);
    const PrefTable& defaults = PrefGlobal::ParamsTabTable;
    panels->setChecked(defaults.PanelTree || defaults.PanelHistory || defaults.PanelInfo);
    tab.SidePanelsButton = addDropDown(tab, bar, 24, nullptr);
    addCommands(tab, bar, {26, 27, 28, 29});
}

void buildInformerBar(TabBase& tab, QToolBar* bar)
{
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    tab.InformerLabel = new QLabel(bar);
    tab.InformerLabel->setMinimumWidth(80);
    tab.InformerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tab.InformerLabel->setTextFormat(Qt::RichText);
    bar->addWidget(tab.InformerLabel);
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The main window keeps the toolbars' shown flags; a window of another kind
// (tests, tools) has no such slot.
void connectToggle(QToolBar* bar)
{
    QObject* main = TearOffMain::Me;
    if (main && main->metaObject()->indexOfSlot("LocalToolBarToggled(bool)") >= 0)
        QObject::connect(bar->toggleViewAction(), SIGNAL(triggered(bool)), main,
                         SLOT(LocalToolBarToggled(bool)));
}
} // namespace

void TabBase::ReplaceButtonMenu(QToolButton* button, QMenu* menu)
{
    QMenu* old = button->menu();
    if (menu) menu->setParent(button, menu->windowFlags());
    button->setMenu(menu);
    if (old && old != menu) old->deleteLater();
}

void TabBase::AddToolBar(QMainWindow* window, bool enabled)
{
    Halvo::TQ::Print(tqGui, 0, 2, "AddToolBar", "TabBase::AddToolBar");
    makeKindActions(*this);
    for (const ToolbarShown& kind : PrefGlobal::BaseToolbars)
    {
        auto* bar = new QToolBar(QString::fromUtf8(kind.Name), window);
        bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        bar->setIconSize(iconSize());
        ToolBars.append(bar);
    }
    QAction* colorize = Action(ColorizeCommand);
    colorize->setChecked(Prefs.Colorize);
    addCommands(*this, ToolBars[ColorizeBar], {36});
    // inside the base's constructor this reaches only the base's own slot
    emit colorize->triggered(Prefs.Colorize);
    buildFindBar(*this, ToolBars[FindBar]);
    buildSelectionBar(*this, ToolBars[SelectionBar]);
    buildNavigateBar(*this, ToolBars[NavigateBar]);
    addCommands(*this, ToolBars[FileBar], {17, 18, 19, 20, 21, 22});
    buildCopyBar(*this, ToolBars[CopyBar]);
    buildViewBar(*this, ToolBars[ViewBar]);
    addCommands(*this, ToolBars[ReportsBar], {32, 33});
    buildInformerBar(*this, ToolBars[InformerBar]);
    for (int i = 0; i < ToolBars.size(); ++i)
    {
        QToolBar* bar = ToolBars[i];
        window->addToolBar(bar);
        bar->setVisible(PrefGlobal::BaseToolbars[i].Visible);
        bar->setEnabled(enabled);
        connectToggle(bar);
    }
    Halvo::TQ::Print(tqGui, 0, 2, "AddToolBar", "TabBase::AddToolBar done");
}

// Reads counts only: it runs after every change of marks and must not walk
// rows or ranges.
void TabBase::RecalculatePressedButtons()
{
    const bool table = Table != nullptr;
    const int rows = table ? Table->Size : 0;
    const bool selected = table && Table->NumSelected > 0;
    Action(SelectCommand)->setChecked(selected);
    Action(ClearSelectionCommand)->setEnabled(selected);
    Action(ClearBookmarksCommand)
        ->setEnabled(table && Table->Bkmarks.Length() + Table->BkmarksHiden.Length() > 0);
    Action(ClearHighlightsCommand)->setEnabled(Action(HighlightCommand)->isChecked());
    // a table without a filter may still get one: only a missing table
    // disables the filter command
    SetCheckFilterAction(table && Table->FilterOn);
    Action(ApplyFilterCommand)->setEnabled(table);
    Action(CopyCommand)->setEnabled(rows > 0);
    const bool editable = table && Table->IsEditable();
    Action(PasteCommand)->setEnabled(VtlGlobals::CopyInfo.Source != nullptr && editable);
    Action(EraseCommand)->setEnabled(rows > 0 && editable);
    Action(DocumentGraphCommand)->setEnabled(rows > 0);
    if (TabWidget)
    {
        const bool several = TabWidget->count() >= 2;
        for (int command : {26, 27, 28})
            Action(command)->setEnabled(several);
        const QWidget* dock = DockWidget();
        Action(AttachCommand)->setEnabled(dock && TearOffMain::Me && dock->window() != TearOffMain::Me);
    }
    if (GraphRoleValue != 0 || FunctionsDocument) Action(DocumentGraphCommand)->setEnabled(false);
    if (FunctionsDocument) Action(FunctionChainsCommand)->setEnabled(false);
}

void TabBase::SetCheckFilterAction(bool on)
{
    Action(ApplyFilterCommand)->setChecked(on);
    Action(ClearFilterCommand)->setEnabled(on);
    Action(FilterSelectedCommand)->setEnabled(!on && Table && Table->NumSelected > 0);
    InfoPane().ApplyEditableBox(!on);
    UserDialogs& dialogs = UserDialogs::Current();
    if (dialogs.HasFindDialog()) dialogs.SetFindDialogFilter(on);
}

void TabBase::RecalculateLocalInformer()
{
    AddDataToLocalInformer(QStringLiteral("Rows"), Table ? Table->RecordCount : 0);
    AddDataToLocalInformer(QStringLiteral("Filtered"), Table && Table->FilterOn ? Table->Size : 0);
    AddDataToLocalInformer(QStringLiteral("Selected"), Table ? Table->NumSelected : 0);
    RecalculatePressedButtons();
    if (GraphRoleValue == 2) RecalculateGraphInformer();
}

void TabBase::AddDataToLocalInformer(const QString& key, int value)
{
    if (key == QLatin1String("Rows"))
        Rows = value;
    else if (key == QLatin1String("Filtered"))
        Filtered = value;
    else if (key == QLatin1String("Selected"))
        Selected = value;
    if (InformerLabel) InformerLabel->setText(InformerText());
}

QString TabBase::InformerText() const
{
    QString text;
    if (Selected > 0) text += QStringLiteral("Selected %1 / ").arg(Selected);
    if (Filtered > 0 && Filtered < Rows) text += QStringLiteral("Filtered %1 / ").arg(Filtered);
    if (Rows > 0) text += QStringLiteral("<b>%1 Rows</b>  ").arg(Rows);
    return text;
}

void TabBase::FocusGoToBox()
{
    auto* box = qobject_cast<QLineEdit*>(GoToLineEdit());
    if (!box) return;
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
}

void TabBase::GoToTextEdited(const QString& text)
{
    if (text.isEmpty()) return;
    const int number = text.toInt();
    SetCurrentPosition(number == 0 ? 0 : number - 1);
}

void TabBase::PrefInsertFunc()
{
    Prefs.InsertFunc = Action(InsertFuncCommand)->isChecked();
    UpdateBase();
}

void TabBase::PrefIndentText()
{
    Prefs.IndentText = Action(IndentTextCommand)->isChecked();
    UpdateBase();
}

bool TabBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        if (auto* dock = qobject_cast<QDockWidget*>(watched)) SidePanes().RememberPanelWidth(dock);
    if (watched == GoToEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    {
        SetTabDockFocus();
        return true;
    }
    const bool list =
        FindComboBox && (watched == FindComboBox->view() || watched == FindComboBox->view()->viewport());
    if (list && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    if (list && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        DeleteInQuickSearch();
    return TearOffTabDock::eventFilter(watched, event);
}
