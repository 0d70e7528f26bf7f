// The tab's nine toolbars, its jump-kind and outline-kind actions, the
// informer that counts rows and the go-to box.

#include "TabToolBars.h"
#include "DecimalDigits.h"

#include "ColorIcons.h"
#include "ComActionId.h"
#include "LineEdit.h"
#include "PrefData.h"
#include "Resources.h"
#include "ShellMessages.h"
#include "TabBase.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <initializer_list>

namespace
{
// Stands for a gap in the id lists passed to addCommands, which tests for it before it looks up an
// action, so it must never equal a real command id.
constexpr int Separator = -1;

// The values index ToolBars, which AddToolBar fills in the order of PrefGlobal::BaseToolbars, so
// the two orders must agree: FindBar is 2, so the third entry there names the find bar and holds
// its shown flag.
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

// The actions are the tab's own, not copies: a command placed on a bar and in a menu is one
// QAction, so its checked and enabled states change in both places at once.
void addCommands(TabBase& tab, QWidget* to, std::initializer_list<int> ids)
{
    for (int id : ids)
    {
        if (id == Separator)
        {
            // QWidget has no addSeparator, so the target is tried as a bar and as a menu; the cast
            // that does not fit gives null and is skipped.
            if (auto* bar = qobject_cast<QToolBar*>(to)) bar->addSeparator();
            if (auto* menu = qobject_cast<QMenu*>(to)) menu->addSeparator();
            continue;
        }
        to->addAction(tab.Action(id));
    }
}

QMenu* menuOf(TabBase& tab, std::initializer_list<int> ids)
{
    // Created without a parent; it gets an owner when addDropDown hands it to ReplaceButtonMenu,
    // so a caller that keeps it elsewhere must release it.
    auto* menu = new QMenu;
    addCommands(tab, menu, ids);
    return menu;
}

// A drop-down button on a command, placed through a widget action.
QToolButton* addDropDown(TabBase& tab, QToolBar* bar, int command, QMenu* menu)
{
    // With MenuButtonPopup the button's main part triggers the command and only the arrow opens
    // the menu. As the default action, the command also supplies the button's text, icon and
    // checked state.
    auto* button = new QToolButton(bar);
    button->setDefaultAction(tab.Action(command));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setIconSize(bar->iconSize());
    if (menu) TabToolBars::ReplaceButtonMenu(button, menu);
    // setDefaultWidget gives the button to the widget action, and the bar is that action's parent,
    // so the button goes away with the bar.
    auto* place = new QWidgetAction(bar);
    place->setDefaultWidget(button);
    bar->addAction(place);
    return button;
}

// The button must exist first, because its palette supplies the background the icon is drawn for.
// QColor::fromRgb ignores the alpha byte: 0x80FF0000 gives opaque red.
QIcon bandIcon(QToolButton* button, uint32_t colour, int command)
{
    return ColorIcons::GetBaseButtonIcon(QColor::fromRgb(colour), button->palette().window().color(),
                                         QString::fromUtf8(Resources::GetActionIconPath(command)));
}

// The main window keeps the toolbars' shown flags; a window of another kind
// (tests, tools) has no such slot.
void connectToggle(QToolBar* bar)
{
    // The slot is looked up by its signature at run time, so the window's class need not declare
    // it; renaming the slot there would silently end the connection here.
    QObject* main = TearOffMain::Me;
    if (main && main->metaObject()->indexOfSlot("LocalToolBarToggled(bool)") >= 0)
        QObject::connect(bar->toggleViewAction(), SIGNAL(triggered(bool)), main,
                         SLOT(LocalToolBarToggled(bool)));
}
} // namespace

TabToolBars::TabToolBars(TabBase& tab) : Tab(tab) {}

// QToolButton::setMenu does not take ownership, so the menu is made a child of the button. Its
// window flags are passed again because setParent without them would turn the popup into an
// ordinary embedded widget.
void TabToolBars::ReplaceButtonMenu(QToolButton* button, QMenu* menu)
{
    QMenu* old = button->menu();
    if (menu) menu->setParent(button, menu->windowFlags());
    button->setMenu(menu);
    // The old menu may be the one whose action is being handled now, so it is deleted only once
    // control is back in the event loop. Setting the same menu again must not delete it.
    if (old && old != menu) old->deleteLater();
}

// The order matters: the kind actions come first because StopMenu puts them in menus, then all the
// bars are made empty because the builders index ToolBars, then they are filled, and last they go
// into the window. It is meant to run once, as a second call would append new bars behind those
// the indexes reach.
void TabToolBars::AddToolBar(QMainWindow* window, bool enabled)
{
    Halvo::TQ::Print(tqGui, 0, 2, "AddToolBar", "TabBase::AddToolBar");
    MakeKindActions();
    for (const ToolbarShown& kind : PrefGlobal::BaseToolbars)
    {
        auto* bar = new QToolBar(QString::fromUtf8(kind.Name), window);
        bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        bar->setIconSize(Tab.iconSize());
        ToolBars.append(bar);
    }
    // setChecked does not emit triggered, so the signal is emitted by hand below to pass the
    // stored preference to the slots connected to it.
    QAction* colorize = Tab.Action(ColorizeCommand);
    colorize->setChecked(Tab.ViewPrefs().Colorize);
    addCommands(Tab, ToolBars[ColorizeBar], {ColorizeCommand});
    // inside the base's constructor this reaches only the base's own slot
    emit colorize->triggered(Tab.ViewPrefs().Colorize);
    BuildFindBar(ToolBars[FindBar]);
    BuildSelectionBar(ToolBars[SelectionBar]);
    BuildNavigateBar(ToolBars[NavigateBar]);
    addCommands(Tab, ToolBars[FileBar],
                {SaveCommand, SaveAsCommand, ExportToPdfCommand, ExportToExcelCommand, ExportToCsvCommand,
                 ExportToTxtCommand});
    BuildCopyBar(ToolBars[CopyBar]);
    BuildViewBar(ToolBars[ViewBar]);
    addCommands(Tab, ToolBars[ReportsBar], {FunctionChainsCommand, DocumentGraphCommand});
    BuildInformerBar(ToolBars[InformerBar]);
    // The bars enter the window in the order of the enum, whatever order they were filled in, and
    // the same index finds each bar's shown flag.
    for (int i = 0; i < ToolBars.size(); ++i)
    {
        QToolBar* bar = ToolBars[i];
        window->addToolBar(bar);
        bar->setVisible(PrefGlobal::BaseToolbars[i].Visible);
        bar->setEnabled(enabled);
        // Connected to triggered, which setVisible does not emit, so restoring the stored
        // visibility above is not reported as the user's choice.
        connectToggle(bar);
    }
    Halvo::TQ::Print(tqGui, 0, 2, "AddToolBar", "TabBase::AddToolBar done");
}

// The kind actions trigger the tab's slots, which the table and graph tabs
// override by name.
QAction* TabToolBars::NewKindAction(int kind, bool checked, const char* slot)
{
    // JumpText serves both sets: the jump action and the outline action of one kind carry the same
    // text.
    const QString text = QString::fromUtf8(PrefGlobal::JumpsOutlineNames[kind].JumpText);
    auto* action = new QAction(text, &Tab);
    action->setCheckable(true);
    action->setChecked(checked);
    // The slot is told neither the kind nor the new state; TakeKindFlags can read the states of
    // all kinds back from the actions.
    QObject::connect(action, SIGNAL(triggered()), &Tab, slot);
    return action;
}

// One index ties together a kind's two actions and its Jumps and Outline flags. The actions are
// children of the tab, so they outlive the menus that show them.
void TabToolBars::MakeKindActions()
{
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        JumpsActions[kind] = NewKindAction(kind, Tab.ViewPrefs().Jumps[kind], SLOT(JumpsTriggered()));
        OutlinesActions[kind] = NewKindAction(kind, Tab.ViewPrefs().Outline[kind], SLOT(OutlineTriggered()));
    }
}

// The box is filled before its signals are connected. Adding the first history entry moves the
// current index from -1 to 0, which would otherwise call SearchHistoryCurIndexChanged while the
// bar is still being built.
void TabToolBars::BuildFindBar(QToolBar* bar)
{
    auto* box = new QComboBox(bar);
    box->setEditable(true);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    box->setMinimumWidth(150);
    box->setMaximumWidth(300);
    FindEdit = new LineEdit(&Tab, box);
    box->setLineEdit(FindEdit);
    box->setDuplicatesEnabled(true);
    // Return in the box must not add the typed phrase to the list; the entries come from the
    // search history.
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const SearchHistStruct& entry : PrefGlobal::SearchHistory)
        box->addItem(entry.Text);
    // This has to follow the loop, since the first entry added becomes current and puts its own
    // text into the edit field.
    box->setEditText(LineEdit::StrBuffer);
    FindComboBox = box;
    QObject::connect(box, SIGNAL(currentIndexChanged(int)), &Tab, SLOT(SearchHistoryCurIndexChanged(int)));
    QObject::connect(FindEdit, SIGNAL(editingFinished()), &Tab, SLOT(EditingFindFinished()));
    QObject::connect(FindEdit, SIGNAL(textEdited(QString)), &Tab, SLOT(FindTextEdited(QString)));
    QObject::connect(FindEdit, SIGNAL(returnPressed()), &Tab, SLOT(FindNext()));
    // Connected after the initial text is set, so that placing that text does not count as the
    // cursor having been moved.
    QObject::connect(FindEdit, &QLineEdit::cursorPositionChanged, &Tab,
                     [this] { Tab.QuickSearch().SetFindCursorMoved(true); });
    // An item view receives keys itself but mouse events through its viewport, so the tab needs
    // its filter on both.
    box->view()->installEventFilter(&Tab);
    box->view()->viewport()->installEventFilter(&Tab);
    // The position is relative to the widget that was clicked, so that widget is passed along with
    // it.
    for (QWidget* menuOwner : {static_cast<QWidget*>(box->view()), static_cast<QWidget*>(box)})
    {
        menuOwner->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(menuOwner, &QWidget::customContextMenuRequested, &Tab,
                         [this, menuOwner](const QPoint& pos)
                         { Tab.QuickSearch().FindListBoxMenu(menuOwner, pos); });
    }
    bar->addWidget(box);

    Tab.Action(MatchCaseCommand)->setChecked(Tab.ViewPrefs().SearchMatchCase);
    addCommands(Tab, bar, {MatchCaseCommand});
    // the pin menu is built by the quick search from the pinned phrases
    QMenu* pins = new QMenu;
    // A menu without entries would show nothing, so a disabled one stands in until the phrases are
    // there.
    pins->addAction(QStringLiteral("empty"))->setEnabled(false);
    Tab.Action(PinPhraseCommand)->setCheckable(true);
    Pin = addDropDown(Tab, bar, PinPhraseCommand, pins);

    QAction* highlight = Tab.Action(HighlightMatchesCommand);
    highlight->setChecked(Tab.ViewPrefs().HighlightOn);
    emit highlight->triggered(Tab.ViewPrefs().HighlightOn);
    Highlight = addDropDown(Tab, bar, HighlightMatchesCommand,
                            menuOf(Tab, {HighlightColorCommand, ClearHighlightsCommand}));
    // The button takes its icon from its default action again whenever that action changes, so the
    // action must get the coloured icon too, or the next change would bring back the plain one.
    Highlight->setIcon(bandIcon(Highlight, Tab.ViewPrefs().ColorHighlight, 75));
    highlight->setIcon(Highlight->icon());
    addCommands(Tab, bar, {Separator, FindCommand, FindNextCommand, FindBackCommand});
}

void TabToolBars::BuildSelectionBar(QToolBar* bar)
{
    Select = addDropDown(Tab, bar, SelectCommand,
                         menuOf(Tab, {SelectionColorCommand, SelectAllCommand, ClearSelectionCommand}));
    Select->setIcon(bandIcon(Select, Tab.ViewPrefs().ColorSelect, 71));
    // The setCheckable calls below change this action and make the button reload its icon from it;
    // without this line the coloured icon would be lost there.
    Tab.Action(SelectCommand)->setIcon(Select->icon());
    Filter =
        addDropDown(Tab, bar, ApplyFilterCommand, menuOf(Tab, {FilterSelectedCommand, ClearFilterCommand}));
    Bookmark =
        addDropDown(Tab, bar, BookmarkCommand,
                    menuOf(Tab, {BookmarkColorCommand, ClearBookmarksCommand, MarkMatchingRowsCommand}));
    Tab.Action(BookmarkCommand)
        ->setIcon(
            ColorIcons::GetBookmarkIcon(QColor::fromRgb(Tab.ViewPrefs().ColorBookmark), &BookmarkMarker));
    for (int command : {SelectCommand, ApplyFilterCommand, BookmarkCommand})
        Tab.Action(command)->setCheckable(true);
}

// Each call makes a new menu, because a menu becomes the child of its one button, but both menus
// share the same actions: a kind checked under the previous-stop arrow is checked under the
// next-stop arrow too. MakeKindActions must have run before.
QMenu* TabToolBars::StopMenu()
{
    auto* menu = new QMenu;
    for (QAction* kind : JumpsActions)
        menu->addAction(kind);
    menu->addSeparator();
    menu->addAction(Tab.Action(ShowPresentationErrorsCommand));
    return menu;
}

QLineEdit* TabToolBars::MakeGoToBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    const QFont& font = PrefGlobal::Fonts[PrefGlobal::TableViewFont];
    box->setFont(font);
    const int rows = Tab.RecordTable() ? Tab.RecordTable()->Size : 0;
    const int digits = decimalDigits(rows);
    // A row count of five digits gives room for 8 average characters, one of four for 7, and
    // anything shorter for 6. The count is read when the box is made.
    box->setFixedWidth(QFontMetrics(font).averageCharWidth() * (digits < 4 ? 6 : digits + 3));
    // QLineEdit holds returnPressed back until the validator accepts the text, but textEdited also
    // comes for unfinished input such as "0" or an empty box, which GoToTextEdited therefore
    // handles.
    box->setValidator(new QIntValidator(1, rows, box));
    box->setAlignment(Qt::AlignCenter);
    QObject::connect(box, &QLineEdit::textEdited, &Tab,
                     [this](const QString& text) { GoToTextEdited(text); });
    // Return jumps to the number as it stands and gives the keyboard back
    // to the rows; Escape (the tab's filter) only gives it back.
    QObject::connect(box, &QLineEdit::returnPressed, &Tab,
                     [this, box]
                     {
                         GoToTextEdited(box->text());
                         Tab.SetTabDockFocus();
                     });
    box->installEventFilter(&Tab);
    return box;
}

void TabToolBars::BuildNavigateBar(QToolBar* bar)
{
    addCommands(Tab, bar, {NavigateBackCommand});
    Tab.Action(ShowPresentationErrorsCommand)->setChecked(Tab.ViewPrefs().ShowPresErrors);
    PrevStop = addDropDown(Tab, bar, PreviousStopPointCommand, StopMenu());
    addCommands(Tab, bar, {PreviousRowCommand});
    GoToEdit = MakeGoToBox(bar);
    bar->addWidget(GoToEdit);
    addCommands(Tab, bar, {NextRowCommand});
    NextStop = addDropDown(Tab, bar, NextStopPointCommand, StopMenu());
    // kept as the program always did: every new tab starts without stops at
    // highlights, and the defaults remember it
    SetJumpsCheck(JUMP_HIGHLIGHT, false);
    Tab.Action(HighlightMatchesCommand)->setData(1);
}

void TabToolBars::BuildCopyBar(QToolBar* bar)
{
    // The menu arrives ready from the tab's clipboard object and becomes the button's child.
    Copy = addDropDown(Tab, bar, CopyCommand, Tab.Clipboard().CreateColorsCopyMenu());
    Paste = addDropDown(Tab, bar, PasteCommand, menuOf(Tab, {PasteCommand, PasteToEndCommand}));
    addCommands(Tab, bar, {EraseCommand});
}

void TabToolBars::BuildViewBar(QToolBar* bar)
{
    QAction* panels = Tab.Action(SidePanelsCommand);
    panels->setCheckable(true);
    const PrefTable& defaults = PrefGlobal::ParamsTabTable;
    // Checked when at least one of the three panels is on in the program's defaults, not in this
    // tab's own preferences.
    panels->setChecked(defaults.PanelTree || defaults.PanelHistory || defaults.PanelInfo);
    // With a null menu addDropDown sets none; one can be given later through SidePanelsButton and
    // ReplaceButtonMenu.
    SidePanels = addDropDown(Tab, bar, SidePanelsCommand, nullptr);
    addCommands(
        Tab, bar,
        {DockHorizontallyCommand, DockVerticallyCommand, DetachFromPanelCommand, AttachToMainPanelCommand});
}

void TabToolBars::BuildInformerBar(QToolBar* bar)
{
    auto* spacer = new QWidget(bar);
    // The spacer takes the free width and so pushes the label to the right end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    InformerLabel = new QLabel(bar);
    InformerLabel->setMinimumWidth(80);
    InformerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // InformerText sets the row count in bold with tags, which plain text would show literally.
    InformerLabel->setTextFormat(Qt::RichText);
    bar->addWidget(InformerLabel);
    // Replaces the policy AddToolBar gave every bar, so it has to come after that loop.
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Keeps the action, the tab's flag and the default in step. setChecked does not emit triggered, so
// the tab's JumpsTriggered slot does not run. Before the actions exist the two flags are still
// set; a kind out of range changes nothing.
void TabToolBars::SetJumpsCheck(int kind, bool on)
{
    if (kind < 0 || kind >= JUMP_Nums) return;
    if (JumpsActions[kind]) JumpsActions[kind]->setChecked(on);
    Tab.ChangeablePrefs().Jumps[kind] = on;
    PrefGlobal::ParamsTabTable.Jumps[kind] = on;
}

// The outline twin of SetJumpsCheck: OutlineTriggered is not run, for the same reason.
void TabToolBars::SetOutlinesCheck(int kind, bool on)
{
    if (kind < 0 || kind >= JUMP_Nums) return;
    if (OutlinesActions[kind]) OutlinesActions[kind]->setChecked(on);
    Tab.ChangeablePrefs().Outline[kind] = on;
    PrefGlobal::ParamsTabTable.Outline[kind] = on;
}

// The opposite direction to SetJumpsCheck: here the actions are the source. If the user unchecks
// outline kind 2, TakeKindFlags(true) clears Outline[2] in the tab and in the defaults and leaves
// the jump flags alone.
void TabToolBars::TakeKindFlags(bool outline)
{
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        const QAction* action = outline ? OutlinesActions[kind] : JumpsActions[kind];
        if (!action) continue;
        // Must stay a reference, so that the assignment reaches the tab's preferences and not a
        // local copy.
        bool& flag = outline ? Tab.ChangeablePrefs().Outline[kind] : Tab.ChangeablePrefs().Jumps[kind];
        flag = action->isChecked();
        (outline ? PrefGlobal::ParamsTabTable.Outline : PrefGlobal::ParamsTabTable.Jumps)[kind] = flag;
    }
}

QAction* TabToolBars::JumpAction(int kind) const
{
    return kind >= 0 && kind < JUMP_Nums ? JumpsActions[kind] : nullptr;
}

QAction* TabToolBars::OutlineAction(int kind) const
{
    return kind >= 0 && kind < JUMP_Nums ? OutlinesActions[kind] : nullptr;
}

void TabToolBars::SetCheckFilterAction(bool on)
{
    Tab.Action(ApplyFilterCommand)->setChecked(on);
    Tab.Action(ClearFilterCommand)->setEnabled(on);
    // Needs no active filter and at least one selected row. The selection is read at this call
    // only, so a later change to it does not show until the method runs again.
    Tab.Action(FilterSelectedCommand)
        ->setEnabled(!on && Tab.RecordTable() && Tab.RecordTable()->NumSelected > 0);
    Tab.SetEditableBox(!on);
    UserDialogs& dialogs = UserDialogs::Current();
    // Only a find dialog that already exists is told.
    if (dialogs.HasFindDialog()) dialogs.SetFindDialogFilter(on);
}

// The counts live in the tab, so they are kept even before the label exists. An unknown key
// changes no count but still refreshes the label.
void TabToolBars::AddDataToLocalInformer(const QString& key, int value)
{
    if (key == QLatin1String("Rows"))
        Tab.SetRowCount(value);
    else if (key == QLatin1String("Filtered"))
        Tab.SetFilteredCount(value);
    else if (key == QLatin1String("Selected"))
        Tab.SetSelectedCount(value);
    if (InformerLabel) InformerLabel->setText(InformerText());
}

// Zero counts are left out, and so is a filtered count equal to the row count. With 500 rows, 20
// filtered and 3 selected the text reads "Selected 3 / Filtered 20 / 500 Rows"; with all three at
// zero it is empty.
QString TabToolBars::InformerText() const
{
    QString text;
    if (Tab.SelectedCount() > 0) text += QStringLiteral("Selected %1 / ").arg(Tab.SelectedCount());
    if (Tab.FilteredCount() > 0 && Tab.FilteredCount() < Tab.RowCount())
        text += QStringLiteral("Filtered %1 / ").arg(Tab.FilteredCount());
    if (Tab.RowCount() > 0) text += QStringLiteral("<b>%1 Rows</b>  ").arg(Tab.RowCount());
    return text;
}

// The tab's go-to box, which a tab of its own kind may place elsewhere.
void TabToolBars::FocusGoToBox()
{
    auto* box = qobject_cast<QLineEdit*>(Tab.GoToLineEdit());
    if (!box) return;
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
}

// Rows are counted from 1 in the box and from 0 in the table. It runs at each keystroke, so typing
// 125 visits positions 0, 11 and 124 in turn. Clearing the box moves nothing, and text that toInt
// cannot read counts as 0 and goes to the first row.
void TabToolBars::GoToTextEdited(const QString& text)
{
    if (text.isEmpty()) return;
    const int number = text.toInt();
    Tab.SetCurrentPosition(number == 0 ? 0 : number - 1);
}
