/*
 * Builds a search window of two pages and a button column and loads phrases into it from the
 * current table tab, the search history or a caller. The constructor makes the pages, then the
 * buttons, then connects the page switch, and loads data last, because SetInitialData writes to
 * widgets from all these steps. Without a current tab the window still opens, but loading stops
 * early and the history menu does not appear. Setting the match-case box from code runs its slot,
 * so loading a phrase can also change the tab's setting. Closing hides the window and keeps its
 * contents.
 */
#include "FindDialog.h"

#include "ColorIcons.h"
#include "ComActionId.h"
#include "PrefData.h"
#include "Resources.h"
#include "CurrentTabs.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "VtlGlobals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Push buttons in a dialog are auto-default otherwise, and Enter could then press one of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A history entry as a one-line menu entry: a tab would start the entry's
// shortcut column and a line break has no line to go to, so both show as a
// blank; an "&" of the expression is text, not a mnemonic.
QString historyMenuText(const QString& text)
{
    // Cut first and escaped last, so the cut cannot split an "&&" pair. A short entry "a&b", tab,
    // "c" becomes "a&&b c".
    QString shown = VtlGlobals::CutStringToLenth(text);
    for (QChar& c : shown)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The menu makes room for an entry as shown, with each "&&" one character,
// but the style elides an entry that its escaped text does not fit, and so
// cut an entry holding "&&" in the middle: the menu is widened by what the
// escapes take.
void roomForEscapes(QMenu& menu)
{
    const QFontMetrics metrics(menu.font());
    int extra = 0;
    for (const QAction* action : menu.actions())
        extra = std::max(extra, metrics.horizontalAdvance(action->text()) -
                                    metrics.size(Qt::TextShowMnemonic, action->text()).width());
    if (extra > 0) menu.setMinimumWidth(menu.sizeHint().width() + extra);
}

} // namespace

TabTable* FindDialog::CurrentTab()
{
    return CurrentTableTab();
}

// Gives the tab's shown fields in column order, or an empty list without a tab. The second limit
// keeps a count above 25 from reading past the array.
QList<int> FindDialog::ColumnsOf(const TabTable* tab)
{
    QList<int> fields;
    if (!tab) return fields;
    for (int i = 0; i < tab->ViewPrefs().Fields.Count && i < FIELD_Nums; ++i)
        fields.append(tab->ViewPrefs().Fields.Field[i]);
    return fields;
}

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    setWhatsThis(QStringLiteral("Find Dialog"));
    setFocusPolicy(Qt::WheelFocus);

    TabTable* tab = CurrentTab();
    const QList<int> fields = ColumnsOf(tab);
    Tabs = new QTabWidget(this);
    Basic = new FindDialogTabExpression(this, tab ? FIELD_Nums : 0);
    ByFields = new FindDialogTabByFields(this, fields);
    Tabs->addTab(Basic, QStringLiteral("Basic"));
    Tabs->addTab(ByFields, QStringLiteral("By Fields"));
    // The second page is built and filled but cannot be chosen by the user.
    Tabs->setTabEnabled(1, false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Tabs, 0, 0, 13, 4);
    BuildButtonColumn(grid, tab);
    // The window keeps to the size its layout asks for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Connected late on purpose: adding the first page already changes the current index, at a
    // time when the button column does not exist. SetInitialData calls the slot itself instead.
    connect(Tabs, &QTabWidget::currentChanged, this, &FindDialog::FindTabChangedSlot);
    SetInitialData();
}

void FindDialog::BuildButtonColumn(QGridLayout* grid, TabTable* tab)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("buttons_grp"));
    group->setStyleSheet(QStringLiteral("QGroupBox#buttons_grp{border:0}"));
    group->setFixedWidth(112);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 19, 0, 0);

    FindNextButton = plainButton(QStringLiteral("Find Next"), group);
    FindBackButton = plainButton(QStringLiteral("Find Back"), group);
    SelectButton = plainButton(QStringLiteral("Select"), group);
    FilterButton = plainButton(QStringLiteral("Filter"), group);
    FilterButton->setCheckable(true);
    // Set before toggled is connected further down, so showing the filter state of the table does
    // not run PressedFilter.
    FilterButton->setChecked(tab && tab->RecordTable() && tab->RecordTable()->FilterOn);
    PinButton = plainButton(QStringLiteral("Pin Phrase"), group);
    BookmarkButton = plainButton(QStringLiteral("Bookmark"), group);
    LoadButton = plainButton(QStringLiteral("Load Current"), group);
    const PrefTable& defaults = PrefGlobal::ParamsTabTable;
    HighlightColorButton = plainButton(QStringLiteral(" Highlight"), group);
    // The swatches start with the default colours; onChangeTab replaces them once there is a tab.
    HighlightColorButton->setIcon(ColorIcons::GetPrefButtonIcon(QColor::fromRgb(defaults.ColorHighlight)));
    SelectedColorButton = plainButton(QStringLiteral(" Selected"), group);
    SelectedColorButton->setIcon(ColorIcons::GetPrefButtonIcon(QColor::fromRgb(defaults.ColorSelect)));
    for (QPushButton* swatch : {HighlightColorButton, SelectedColorButton})
        swatch->setIconSize(QSize(20, 10));
    for (QPushButton* button : {FindNextButton, FindBackButton, SelectButton, FilterButton, PinButton,
                                BookmarkButton, LoadButton, HighlightColorButton, SelectedColorButton})
        column->addWidget(button);

    auto* settings = new QGroupBox(QStringLiteral("Find settings"), group);
    settings->setFixedHeight(49);
    MatchCase = new QCheckBox(QStringLiteral("Match case"), settings);
    MatchCase->setChecked(defaults.SearchMatchCase);
    auto* settingsRows = new QVBoxLayout(settings);
    // the group's fixed size leaves no room for the style's wide margins
    settingsRows->setContentsMargins(4, 2, 4, 2);
    settingsRows->addWidget(MatchCase);
    column->addWidget(settings);

    CompareGroup = new QGroupBox(QStringLiteral("Compare mode"), group);
    CompareGroup->setFixedHeight(70);
    // The two radio buttons exclude each other because they share CompareGroup as parent.
    AndButton = new QRadioButton(QStringLiteral("AND"), CompareGroup);
    OrButton = new QRadioButton(QStringLiteral("OR"), CompareGroup);
    AndButton->setChecked(true);
    auto* compare = new QVBoxLayout(CompareGroup);
    compare->setContentsMargins(4, 2, 4, 2);
    compare->addWidget(AndButton);
    compare->addWidget(OrButton);
    column->addWidget(CompareGroup);

    CloseButton = plainButton(QStringLiteral("Close"), group);
    column->addWidget(CloseButton);
    column->addStretch(1);
    grid->addWidget(group, 0, 5, 13, 3);

    connect(FindNextButton, &QPushButton::pressed, this, &FindDialog::PressedFindNext);
    connect(FindBackButton, &QPushButton::pressed, this, &FindDialog::PressedFindBack);
    connect(SelectButton, &QPushButton::pressed, this, &FindDialog::PressedSelect);
    connect(FilterButton, &QPushButton::toggled, this, &FindDialog::PressedFilter);
    connect(PinButton, &QPushButton::pressed, this, &FindDialog::PressedPinPhrase);
    connect(BookmarkButton, &QPushButton::pressed, this, &FindDialog::PressedBookmark);
    connect(LoadButton, &QPushButton::pressed, this, &FindDialog::PressedLoadRow);
    // Both swatches lead to the same method, and the captured button tells it which colour is
    // meant.
    for (QPushButton* swatch : {HighlightColorButton, SelectedColorButton})
        connect(swatch, &QPushButton::pressed, this, [this, swatch] { ByFields->ChangeSomeColors(swatch); });
    connect(MatchCase, &QCheckBox::stateChanged, this, &FindDialog::PressedMatchCaseChkbox);
    connect(CloseButton, &QPushButton::pressed, this, &QDialog::close);
}

// Makes the history and erase buttons of one page. The menu buttons share one slot, while erase is
// connected by the page's actual type; a page of neither type gets an erase button that does
// nothing.
QWidget* FindDialog::CreateButtonsWithMenu(QWidget* page)
{
    auto* group = new QGroupBox(page);
    group->setStyleSheet(QStringLiteral("QGroupBox{border:0} "));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    auto* menu = plainButton(QString(), group);
    menu->setIcon(QIcon(QString::fromUtf8(Resources::GetIconPath("MenuDown", Resources::ImageExt))));
    auto* erase = plainButton(QString(), group);
    erase->setIcon(QIcon(QString::fromUtf8(Resources::GetActionIconPath(EraseCommand))));
    row->addWidget(menu);
    row->addWidget(erase);
    MenuButtons.append(menu);
    connect(menu, &QPushButton::clicked, this, &FindDialog::onTabMenuButton);
    if (auto* basic = qobject_cast<FindDialogTabExpression*>(page))
        connect(erase, &QPushButton::clicked, basic, &FindDialogTabExpression::ClearDataConnect);
    else if (auto* rows = qobject_cast<FindDialogTabByFields*>(page))
        connect(erase, &QPushButton::clicked, rows, &FindDialogTabByFields::ClearDataConnect);
    return group;
}

bool FindDialog::MatchCaseOn() const
{
    return MatchCase->isChecked();
}

// Starts from the default match-case setting, then takes over the phrase in the find box of the
// tab's tool bar, if there is one.
void FindDialog::SetInitialData()
{
    MatchCase->setChecked(PrefGlobal::ParamsTabTable.SearchMatchCase);
    TabTable* tab = CurrentTab();
    if (!tab) return;
    if (QComboBox* box = tab->ToolBars().FindBox(); box && box->count() > 0)
    {
        const QString text = box->currentText();
        Basic->Expression->setPlainText(text);
        const int index = box->currentIndex();
        // The box index is used as a position in the search history. If it lies outside the
        // history, or the text is empty, the mode and the case setting stay as they are.
        if (index >= 0 && index < PrefGlobal::SearchHistory.size() && !text.isEmpty())
        {
            const SearchHistStruct& entry = PrefGlobal::SearchHistory.at(index);
            Basic->Complex->setChecked(entry.Mode == 1);
            MatchCase->setChecked(entry.MatchCase);
        }
    }
    onChangeTab(tab);
    FindTabChangedSlot(0);
    Basic->Expression->setFocus(Qt::OtherFocusReason);
    // With the whole phrase selected, typing replaces it.
    Basic->Expression->selectAll();
}

// Takes a phrase from a caller and always ticks Complex for it.
void FindDialog::FillWith(const QString& expression, bool matchCase)
{
    Basic->Expression->setPlainText(expression);
    Basic->Complex->setChecked(true);
    MatchCase->setChecked(matchCase);
    // Done here because setCurrentIndex sends no signal when the first page is already the current
    // one.
    CompareGroup->setEnabled(false);
    Tabs->setCurrentIndex(0);
    Basic->Expression->selectAll();
}

void FindDialog::onChangeTab(TabTable* tab)
{
    // A null tab means the current one; if there is none either, the colours stay unchanged.
    if (!tab) tab = CurrentTab();
    if (!tab) return;
    HighlightColorButton->setIcon(
        ColorIcons::GetPrefButtonIcon(QColor::fromRgb(tab->ViewPrefs().ColorHighlight)));
    SelectedColorButton->setIcon(
        ColorIcons::GetPrefButtonIcon(QColor::fromRgb(tab->ViewPrefs().ColorSelect)));
    // the colour dialog starts from the button's palette
    QPalette highlight = HighlightColorButton->palette();
    // Icon and palette have to change together, or the colour dialog would start from a colour
    // other than the one shown.
    highlight.setColor(QPalette::Button, QColor::fromRgb(tab->ViewPrefs().ColorHighlight));
    HighlightColorButton->setPalette(highlight);
    QPalette selected = SelectedColorButton->palette();
    selected.setColor(QPalette::Button, QColor::fromRgb(tab->ViewPrefs().ColorSelect));
    SelectedColorButton->setPalette(selected);
}

void FindDialog::SetFilterChecked(bool on)
{
    // Without the block, toggled would run PressedFilter, although this call just shows a state.
    const QSignalBlocker blocker(FilterButton);
    FilterButton->setChecked(on);
}

void FindDialog::closeEvent(QCloseEvent* event)
{
    // The Close button gets here too, through close(). Ignoring the event keeps the dialog object,
    // with its phrase and settings, ready to be shown again.
    event->ignore();
    hide();
}

void FindDialog::onTabMenuButton()
{
    if (!CurrentTab()) return;
    auto* button = qobject_cast<QPushButton*>(sender());
    QMenu menu(this);
    const QList<SearchHistStruct>& history = PrefGlobal::SearchHistory;
    for (int i = 0; i < history.size(); ++i)
    {
        if (history.at(i).Text.isEmpty()) continue;
        // The entry carries its position in the history, since skipped empty texts shift the menu
        // rows: with "a", "", "b" the two entries carry 0 and 2.
        menu.addAction(historyMenuText(history.at(i).Text))->setData(i);
    }
    // This placeholder has no data, so the check after the menu would not treat it as a choice.
    if (menu.isEmpty()) menu.addAction(QStringLiteral("empty"))->setEnabled(false);
    // Has to follow the last addAction, because the width is worked out from the entries present.
    roomForEscapes(menu);
    const QPoint at = button ? button->mapToGlobal(button->rect().bottomLeft()) : QCursor::pos();
    QAction* chosen = UserDialogs::Current().ExecMenu(&menu, at);
    if (chosen && chosen->data().isValid()) PutStringFromMenu(chosen->data().toInt());
}

void FindDialog::PutStringFromMenu(int index)
{
    if (index < 0 || index >= PrefGlobal::SearchHistory.size()) return;
    // Copied by value, so the entry stays intact even if a slot run by the setters below alters
    // the history.
    const SearchHistStruct entry = PrefGlobal::SearchHistory.at(index);
    Basic->Expression->setPlainText(entry.Text);
    Basic->Complex->setChecked(entry.Mode == 1);
    MatchCase->setChecked(entry.MatchCase);
    FindTabChangedSlot(1);
    Basic->Expression->setFocus(Qt::OtherFocusReason);
    // The cursor goes to the end with nothing selected, so typing extends the phrase, unlike after
    // SetInitialData.
    Basic->Expression->moveCursor(QTextCursor::End);
}

// Runs for clicks and for each setChecked from code that changes the box. The setting goes to the
// current tab, or to the defaults when no tab is open.
void FindDialog::PressedMatchCaseChkbox(int state)
{
    const bool on = state != Qt::Unchecked;
    if (TabTable* tab = CurrentTab())
        tab->UseMatchCase(on);
    else
        PrefGlobal::ParamsTabTable.SearchMatchCase = on;
}
