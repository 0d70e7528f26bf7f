/*
 * Turns the find box's text into pinned phrases and keeps the box's colours, the pin button's menu
 * and the outline in step with them. Pinning runs through PinOrUnpin to PinOne, which has the
 * tab's quick search compile the text and then stores the resulting expression with the phrase.
 * The history entry of a new pin can wait in Pending until SettlePendingPin learns whether the
 * expression gave up while the outline was read. The list changes first; the box's colours and the
 * menu are then rebuilt from it. Menu buttons know their phrase by its index alone, so a menu is
 * valid for one state of the list.
 */
#include "TabPins.h"

#include "ColorIcons.h"
#include "ComActionId.h"
#include "PrefData.h"
#include "Resources.h"
#include "ScriptLogicalExpParser.h"
#include "TabBase.h"
#include "TabQuickSearch.h"
#include "ShellServices.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

namespace
{
// The index a pin menu's button carries in its object name; -1 when it
// names no phrase of list.
int buttonIndex(const QObject* button, int count)
{
    if (!button) return -1;
    bool ok = false;
    // toUInt refuses an empty name or a negative number, so the upper bound is all that is left to
    // test: with 3 phrases "2" gives 2, while "3" gives -1.
    const uint index = button->objectName().toUInt(&ok);
    return ok && index < static_cast<uint>(count) ? static_cast<int>(index) : -1;
}
} // namespace

TabPins::TabPins(TabBase& tab) : Tab(tab) {}

// The result points into the list itself, so it must not be kept across a pin or an unpin.
const PinnedStruct* TabPins::PinnedPhraseOf(const QString& phrase) const
{
    for (const PinnedStruct& pinned : PinnedPhrases)
        if (pinned.Phrase == phrase) return &pinned;
    return nullptr;
}

void TabPins::PinPhrase(int how)
{
    PinOrUnpin(how, Tab.ViewPrefs().ColorHighlight);
}

void TabPins::PinPhraseInColour(unsigned rgb)
{
    // Passing 1 means that this never unpins: on a phrase already pinned it replaces the colour.
    PinOrUnpin(1, rgb);
}

// The action's check mark carries the decision. A how of 0 or 1 sets the mark first, while -1
// takes the mark as the user's click left it, so a click and a command share the rest of the path.
void TabPins::PinOrUnpin(int how, unsigned rgb)
{
    QAction* pin = Tab.Action(PinPhraseCommand);
    if (!pin) return;
    if (how >= 0) pin->setChecked(how != 0);
    if (!pin->isChecked())
    {
        // Unpinning goes by the find box's text; a text that is not pinned has no index and
        // nothing happens.
        const int k = PinnedPhrases.IndexOf(Tab.QuickSearch().QuickSearchText());
        if (k >= 0) DeleteFixedHighlight(k, false);
        return;
    }
    // the "Pin" entry waits for the outline's pass: a phrase that gives up
    // there is taken back without one
    if (!PinOne(true, rgb)) return;
    AfterPinsChanged();
    // on a large table the count follows when the outline's pass ends
    Tab.OutlinePane().RefreshInSlices(true);
}

// The phrase enters the list before it is compiled, and leaves it again if that fails and it was
// new. A phrase that was already pinned keeps its place and gets the new look and expression.
// Because the text is read from the find box, callers must put it there first.
bool TabPins::PinOne(bool deferRecord, unsigned rgb)
{
    TabQuickSearch& search = Tab.QuickSearch();
    QAction* pin = Tab.Action(PinPhraseCommand);
    const QString text = search.QuickSearchText();
    if (text.isEmpty())
    {
        if (pin) pin->setChecked(false);
        return false;
    }
    int k = PinnedPhrases.IndexOf(text);
    const bool added = k < 0;
    // The mask keeps the three colour bytes and drops the fourth: 0xFF3366CC becomes 0x3366CC.
    const QColor colour = QColor::fromRgb(rgb & 0xFFFFFF);
    if (added)
        k = PinnedPhrases.Append(text, colour, search.Mode(), search.MatchCase());
    else
        PinnedPhrases.SetLook(k, colour, search.Mode(), search.MatchCase());
    // A phrase without a compiled expression would match every painted row:
    // a text that does not compile is not pinned.
    const PinnedStruct phrase = PinnedPhrases[k];
    // This call also recolours the box through PinnedPhrasesListCheck, which finds the new phrase
    // because it is already listed. A true result means that the text compiled, not that it is
    // usable, hence the separate question to GivenUp.
    const bool set = search.AddStringToSearchHistory(phrase.Phrase, phrase.MatchCase, phrase.Mode);
    // a text that gave up would paint and list nothing: it is not pinned,
    // and the reason is the command's last word
    const bool gaveUp = set && search.GivenUp();
    if (!set || gaveUp)
    {
        if (added) PinnedPhrases.RemoveAt(k);
        if (pin) pin->setChecked(false);
        PinnedPhrasesListCheck();
        if (gaveUp) search.ReportGiveUp();
        return false;
    }
    // the mode the table chose for an automatic one
    PinnedPhrases.SetLook(k, colour, search.Mode(), phrase.MatchCase);
    // The expression is taken after the search has set it, so the pin and the current search refer
    // to the same object; SettlePendingPin later compares the two by address.
    PinnedPhrases.SetExpr(k, search.TableSearch()->SearchExpr);
    // A phrase that was already pinned leaves nothing pending, so changing its look adds no second
    // history entry.
    Pending = PendingPin();
    if (added)
    {
        const PendingPin pending{true,
                                 text,
                                 search.Mode(),
                                 phrase.MatchCase,
                                 colour.rgb() & 0xFFFFFF,
                                 search.TableSearch()->SearchExpr};
        // An interactive pin waits for the outline's verdict; RestorePinnedPhrases has its pins
        // recorded here at once.
        if (deferRecord)
            Pending = pending;
        else
            RecordPin(pending);
    }
    PinnedPhrasesListCheck();
    return true;
}

// Works from the snapshot taken when the pin was made, not from the list, so a deferred entry
// tells the look the phrase had at that moment.
void TabPins::RecordPin(const PendingPin& pin)
{
    Tab.History().SaveOpearation(OP_PIN, pin.Text.toUtf8().constData(), nullptr, pin.Mode,
                                 pin.MatchCase ? 1 : 0, pin.Colour);
}

bool TabPins::SettlePendingPin(ViewIndex gaveUpAt)
{
    // Pending is emptied before anything else, so the outline refresh started further down finds
    // no pin to settle a second time.
    const PendingPin pin = Pending;
    Pending = PendingPin();
    const int k = pin.Active ? PinnedPhrases.IndexOf(pin.Text) : -1;
    // The phrase may have been unpinned or given another expression since; then there is nothing
    // to confirm. The address is compared before it is used: a match shows that the list still
    // holds this expression, and so that it is alive.
    if (k < 0 || PinnedPhrases[k].Expr != pin.Expr) return true;
    // Recording happens here, once the expression is known not to be spent.
    if (!pin.Expr || !pin.Expr->Spent())
    {
        RecordPin(pin);
        return true;
    }
    // it gave up while the outline was read: the pin is taken back, as if
    // never made, and the reason is the command's last word
    PinnedPhrases.RemoveAt(k);
    if (QAction* button = Tab.Action(PinPhraseCommand)) button->setChecked(false);
    PinnedPhrasesListCheck();
    AfterPinsChanged();
    Tab.OutlinePane().RefreshInSlices();
    Tab.UpdateBase();
    TabQuickSearch& search = Tab.QuickSearch();
    // If the find box's search still uses the same expression, it is marked as given up too, and
    // ReportGiveUp tells the reason and switches the find buttons off. If another text has been
    // searched since, that search is left alone and the reason is printed directly.
    if (search.TableSearch() && search.TableSearch()->SearchExpr == pin.Expr)
    {
        search.TableSearch()->NoteGaveUp(gaveUpAt);
        search.ReportGiveUp();
        return false;
    }
    const QString reason = QStringLiteral("Regular expression is too complex");
    ShellServices::PrintToSystemLog(reason);
    ShellServices::PrintToStatusBar(reason, true);
    return false;
}

void TabPins::DeleteFixedHighlight(int index, bool reopenMenu)
{
    // an index from a stale menu names no phrase: nothing is recorded
    if (index < 0 || index >= PinnedPhrases.size()) return;
    const PinnedStruct& phrase = PinnedPhrases[index];
    // The reference and the text are used up for the history entry before RemoveAt, after which
    // the reference no longer names this phrase.
    const QByteArray text = phrase.Expr ? QByteArray(phrase.Expr->Text()) : phrase.Phrase.toUtf8();
    Tab.History().SaveOpearation(OP_UNPIN, text.constData(), nullptr, phrase.Mode, phrase.MatchCase ? 1 : 0,
                                 0);
    PinnedPhrases.RemoveAt(index);
    PinnedPhrasesListCheck();
    AfterPinsChanged();
    Tab.OutlinePane().RefreshInSlices();
    Tab.UpdateBase();
    QToolButton* button = Tab.ToolBars().PinButton();
    // AfterPinsChanged has already put a new menu on the button, so the one opened here has fresh
    // indexes. With no phrase left it stays closed.
    if (reopenMenu && !PinnedPhrases.isEmpty() && button && button->menu())
    {
        const QPoint corner = button->mapToGlobal(QPoint(0, button->height() - 1));
        UserDialogs::Current().ExecMenu(button->menu(), corner);
    }
}

void TabPins::onDeleteFixedHighlight()
{
    // sender() names the clicked button only while the slot runs from its signal, so this cannot
    // be called as a plain method.
    const int index = buttonIndex(sender(), PinnedPhrases.size());
    if (index >= 0) DeleteFixedHighlight(index, true);
}

void TabPins::ClearPinned()
{
    // The follow-up is that of a single removal, and the menu built from the empty list holds one
    // disabled entry.
    PinnedPhrases.Clear();
    PinnedPhrasesListCheck();
    AfterPinsChanged();
    Tab.OutlinePane().RefreshInSlices();
    Tab.UpdateBase();
}

void TabPins::ActivateFixedHighlight()
{
    const int index = buttonIndex(sender(), PinnedPhrases.size());
    if (index < 0) return;
    const PinnedStruct phrase = PinnedPhrases[index];
    if (QComboBox* box = Tab.ToolBars().FindBox())
    {
        // The box's signals are held back while the text is written; the search is then set
        // explicitly, with the mode and case the phrase was pinned with.
        const bool blocked = box->blockSignals(true);
        box->setEditText(phrase.Phrase);
        box->blockSignals(blocked);
    }
    Tab.QuickSearch().AddStringToSearchHistory(phrase.Phrase, phrase.MatchCase, phrase.Mode);
    if (QToolButton* button = Tab.ToolBars().PinButton())
        if (button->menu()) button->menu()->close();
}

void TabPins::AfterPinsChanged()
{
    QToolButton* button = Tab.ToolBars().PinButton();
    QMenu* menu = CreateHighlightMenu();
    if (!button)
    {
        // Without a button nothing would show the menu, so it is released at once.
        delete menu;
        return;
    }
    QMenu* old = button->menu();
    button->setMenu(menu);
    if (old)
    {
        old->close();
        // The caller may be the click handler of a button inside this very menu, so it must
        // outlive the call; deleteLater leaves the deletion to the event loop. setMenu takes no
        // ownership, so the old menu would otherwise stay until the tab goes.
        old->deleteLater();
    }
}

QMenu* TabPins::CreateHighlightMenu()
{
    // owned by the tab, so that the menu on the button goes with it
    auto* menu = new QMenu(&Tab);
    const QComboBox* box = Tab.ToolBars().FindBox();
    const QFont font = box ? box->font() : QFont();
    menu->setFont(font);
    if (PinnedPhrases.isEmpty())
    {
        menu->addAction(QStringLiteral("empty"))->setEnabled(false);
        return menu;
    }
    if (QAction* clear = Tab.Action(ClearPinnedCommand)) menu->addAction(clear);
    menu->addSeparator();
    const QFontMetrics metrics(font);
    // Rows are numbered by list position. After phrase 1 of 3 is removed, the former phrase 2 is
    // phrase 1, which is why the old rows cannot be reused.
    for (int i = 0; i < PinnedPhrases.size(); ++i)
        menu->addAction(PinMenuRow(menu, i, font, metrics));
    return menu;
}

QWidgetAction* TabPins::PinMenuRow(QMenu* menu, int i, const QFont& font, const QFontMetrics& metrics)
{
    const PinnedStruct& phrase = PinnedPhrases[i];
    // Created without a parent because setDefaultWidget hands it to the action, which in turn
    // belongs to the menu; deleting the menu frees the whole row.
    auto* row = new QGroupBox();
    row->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* erase = new QPushButton(row);
    erase->setFlat(true);
    if (const QAction* eraseAction = Tab.Action(EraseCommand)) erase->setIcon(eraseAction->icon());
    erase->setFixedWidth(22);
    erase->setContentsMargins(1, 0, 0, 0);
    // Read back by buttonIndex when the button is clicked.
    erase->setObjectName(QString::number(i));
    connect(erase, &QPushButton::clicked, this, &TabPins::onDeleteFixedHighlight);
    layout->addWidget(erase);

    auto* choose = new QPushButton(phrase.Phrase, row);
    choose->setFlat(true);
    choose->setStyleSheet(QStringLiteral("text-align: left"));
    choose->setFont(font);
    choose->setContentsMargins(2, 0, 0, -4);
    choose->setFixedHeight(19);
    choose->setFixedWidth(metrics.horizontalAdvance(phrase.Phrase + QStringLiteral("   ")));
    QPalette palette = choose->palette();
    palette.setColor(QPalette::Window, phrase.Color);
    // The active and inactive groups are set separately, so the row keeps its colour when its
    // window is not the active one.
    palette.setColor(QPalette::Active, QPalette::Button, phrase.Color);
    palette.setColor(QPalette::Inactive, QPalette::Button, phrase.Color);
    choose->setPalette(palette);
    choose->setAutoFillBackground(true);
    choose->setObjectName(QString::number(i));
    connect(choose, &QPushButton::clicked, this, &TabPins::ActivateFixedHighlight);
    layout->addWidget(choose, 0, Qt::AlignLeft);

    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(row);
    return action;
}

void TabPins::PinnedPhrasesListCheck()
{
    // Cleared first, so that a tab without a find box, or a current item that is not pinned, ends
    // with -1.
    CurrentPinned = -1;
    QComboBox* box = Tab.ToolBars().FindBox();
    if (!box) return;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::white);
    box->setPalette(palette);
    for (int i = 0; i < box->count(); ++i)
    {
        const int k = PinnedPhrases.IndexOf(box->itemText(i));
        // White is written to unpinned items too, which removes the colour of a phrase that was
        // just unpinned.
        box->setItemData(i, k >= 0 ? PinnedPhrases[k].Color : QColor(Qt::white), Qt::BackgroundRole);
        // With the pins "foo" and "bar" and "bar" as the box's current item, CurrentPinned becomes
        // 1.
        if (k >= 0 && i == box->currentIndex()) CurrentPinned = k;
    }
    FollowFindText();
}

void TabPins::FollowFindText()
{
    if (QAction* pin = Tab.Action(PinPhraseCommand)) pin->setChecked(isCurrentFixed());
}

bool TabPins::isCurrentFixed() const
{
    // Goes by the text in the box, not by CurrentPinned, which follows the selected item and can
    // differ while the user types. An empty text never counts as pinned.
    const QString text = Tab.QuickSearch().QuickSearchText();
    return !text.isEmpty() && PinnedPhrases.IndexOf(text) >= 0;
}

// Replays each saved phrase as if it were typed and pinned: it becomes the current search, then
// the box's text, and PinOne takes it from there. The last phrase that compiles therefore stays in
// the find box.
void TabPins::RestorePinnedPhrases()
{
    QAction* pin = Tab.Action(PinPhraseCommand);
    if (!pin) return;
    for (const PrefTablePinned& saved : Tab.ViewPrefs().Pinned)
    {
        // a mode the search does not take is tried as an expression first
        const int mode = saved.Mode == 0 || saved.Mode == 1 ? saved.Mode : int(TqTableSearch::SEARCH_AUTO);
        if (!Tab.QuickSearch().AddStringToSearchHistory(saved.Phrase, saved.MatchCase, mode))
            continue; // no longer compiles
        // the highlight colour is kept as RGB, whatever alpha byte the pin was
        // stored with
        Tab.ChangeablePrefs().ColorHighlight = saved.Color & 0xFFFFFF;
        QComboBox* box = Tab.ToolBars().FindBox();
        // The search trims what it records, so a phrase saved with outer spaces is written back in
        // full; PinOne must read the same text that was saved.
        if (box && box->currentText() != saved.Phrase) box->setEditText(saved.Phrase);
        pin->setChecked(true);
        PinOne(false, saved.Color);
    }
    // The menu is built once, after the whole list is in place.
    AfterPinsChanged();
    // the phrases paint at once; their outline rows follow the first paint
    Tab.OutlinePane().RefreshInSlices();
}

void TabPins::ChooseHighlightColour()
{
    PrefTable& prefs = Tab.ChangeablePrefs();
    const QColor chosen =
        UserDialogs::Current().GetColor(QColor::fromRgb(prefs.ColorHighlight), TearOffMain::Me, QString());
    // An invalid colour means that none was chosen, and the preference stays as it was. Phrases
    // already pinned keep their own colour in either case.
    if (!chosen.isValid()) return;
    prefs.ColorHighlight = chosen.rgb() & 0xFFFFFF;
    const char* icon = Resources::ComActionTable[HighlightMatchesCommand].icon;
    if (QAction* highlight = Tab.Action(HighlightMatchesCommand); highlight && icon)
        highlight->setIcon(ColorIcons::GetBaseButtonIcon(chosen, Tab.palette().color(QPalette::Window),
                                                         QString::fromLatin1(Resources::ImagePrefix) + icon +
                                                             QString::fromLatin1(Resources::ImageExt)));
    Tab.OutlinePane().RefreshInSlices();
}
