// The operation history of a tab: recording, the History tree's context
// menu, copying and repeating an operation.
#include "TabBase.h"

#include "HistoryView.h"
#include "ShellServices.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace
{
// Keeps what was done on the tab as entries of a code, two texts, a From and To pair and a colour,
// and plays them back. A right click stores the entry it hit in HistoryMenuOperation and
// HistoryMenuDetail, and the copy and repeat commands use that pair once and reset it to -1. A
// repeat puts the phrase back into the quick search, restores colours and command states, and then
// calls the tab's ordinary methods. Those record entries of their own through SaveOpearation, so a
// repeat can lengthen the history.
constexpr int SelectCommand = 71;
constexpr int FilterCommand = 77;
constexpr int OpenInFindDialogCommand = 88;
constexpr int CollapseNewItemCommand = 118;
constexpr int CopyCommand = 121;
constexpr int CopyAllCommand = 122;
constexpr int RepeatCommand = 123;

// For these codes Text1 is the phrase, From its mode and To its match case. For others the same
// fields differ in meaning, such as row numbers for OP_SELECT, so test the code before reading
// them.
bool hasPhrase(unsigned code)
{
    return code == OP_SELECT_BY_EXPRESSION || code == OP_PIN || code == OP_UNPIN || code == OP_FILTER ||
           code == OP_BOOKMARK_BY_EXPRESSION;
}

// Codes whose menu offers "Copy All" but no "Repeat".
bool notRepeatable(unsigned code)
{
    return code == OP_SELECT || code == OP_DESELECT || code == OP_MANUAL_FILTER || code == OP_BOOKMARK ||
           code == OP_CLEAR_BOOKMARK;
}

// QAction::setChecked emits toggled but not triggered, so ReplayOperation calls the command's
// method itself afterwards.
void setChecked(QAction* action, bool on)
{
    if (action) action->setChecked(on);
}
} // namespace

OperationHistory& TabBase::History()
{
    // Built on first use, so operations can be recorded before the tree widget exists.
    if (!HistoryModel) HistoryModel = new OperationHistory(this);
    return *HistoryModel;
}

HistoryView* TabBase::HistoryTreeWidget()
{
    if (!HistoryWidget)
    {
        // The view starts hidden and gets the same model that recording writes to, so it shows
        // entries made before it was built.
        HistoryWidget = new HistoryView(&History(), this);
        HistoryWidget->hide();
        connect(HistoryWidget, &QWidget::customContextMenuRequested, this,
                &TabBase::HistoryCustomMenuRequested);
    }
    return HistoryWidget;
}

void TabBase::SaveOpearation(SaveOperation code, const char* text1, const char* text2, int from, int to,
                             unsigned colour)
{
    HistoryOperation operation;
    // The code is narrowed to one byte, so values of SaveOperation have to stay within 0 to 255.
    operation.Code = static_cast<uint8_t>(code);
    // QByteArray copies the characters, so the caller's text need not outlive this call; a null
    // pointer leaves the field empty.
    if (text1) operation.Text1 = QByteArray(text1);
    if (text2) operation.Text2 = QByteArray(text2);
    operation.From = from;
    operation.To = to;
    operation.Colour = colour;
    const QAction* collapse = Action(CollapseNewItemCommand);
    // Without the collapse command the result is the same as with it unchecked.
    History().Record(operation, !(collapse && collapse->isChecked()));
}

OperationItem TabBase::MakeOperationItem(const QString& label, const QString& value, const QColor& colour)
{
    return OperationItem{label, value, colour};
}

// Pinned phrases are searched with mode 0 or 1; every other entry keeps the
// evaluation mode of its expression, whose shapes 1 to 4 are all logical
// expressions. Neither may reach the quick search as anything else.
int TabBase::RepeatMode(const QVariant& stored) const
{
    // A stored 3 becomes 1 and 0 stays 0; a value that does not convert to a number also gives 0.
    return stored.toInt() == 0 ? 0 : 1;
}

// Answers whether a repeat has something to act on in the present state, for instance no second
// filter while one is on. It only sets the menu item: ReplayInHistory does not ask again.
bool TabBase::RepeatEnabled(unsigned code, const QString& phrase) const
{
    switch (code)
    {
        case OP_CLEAR_SELECTIONS:
            return Table->NumSelected > 0;
        case OP_PIN:
            return !Pins().PinnedPhraseOf(phrase);
        case OP_UNPIN:
            return Pins().PinnedPhraseOf(phrase) != nullptr;
        case OP_FILTER:
            return !Table->FilterOn;
        case OP_FILTER_SELECTED:
            return !Table->FilterOn && Table->NumSelected > 0;
        case OP_CLEAR_FILTER:
            return Table->FilterOn;
        default:
            return true;
    }
}

void TabBase::HistoryCustomMenuRequested(QPoint pos)
{
    HistoryView* tree = HistoryTreeWidget();
    const QModelIndex at = tree->indexAt(pos);
    int operation = -1, detail = -1;
    if (!at.isValid() || !History().Locate(at.row(), operation, detail))
    {
        // Forgets the previous target, so a later copy or repeat cannot act on an entry from an
        // earlier click.
        HistoryMenuOperation = HistoryMenuDetail = -1;
        return;
    }
    HistoryMenuOperation = operation;
    HistoryMenuDetail = detail;
    const HistoryOperation& op = History().Operation(operation);
    const unsigned code = op.Code;
    const QString phrase = ShellServices::FromEngine(op.Text1.constData());

    QMenu menu(this);
    menu.addAction(Action(CopyCommand));
    if (hasPhrase(code))
    {
        // Filled before the menu runs, so that a command chosen from it finds this entry's search.
        HistorySearch.Text = phrase;
        if (code != OP_UNPIN)
        {
            HistorySearch.Mode = RepeatMode(op.From);
            HistorySearch.MatchCase = op.To != 0;
        }
        else
        {
            // An unpin entry takes mode and match case from the phrase as it is pinned now, not
            // from its own From and To.
            if (const PinnedStruct* pinned = Pins().PinnedPhraseOf(phrase))
            {
                HistorySearch.Mode = pinned->Mode;
                HistorySearch.MatchCase = pinned->MatchCase;
            }
        }
        menu.addAction(Action(OpenInFindDialogCommand));
    }
    if (!notRepeatable(code))
    {
        QAction* repeat = Action(RepeatCommand);
        // The action outlives this menu, so its enabled state is worked out afresh on each
        // opening.
        if (repeat) repeat->setEnabled(RepeatEnabled(code, phrase));
        menu.addAction(repeat);
    }
    menu.addSeparator();
    menu.addAction(Action(CopyAllCommand));
    // Item views report the click in viewport coordinates, so the viewport, not the tree, has to
    // do the mapping.
    UserDialogs::Current().ExecMenu(&menu, tree->viewport()->mapToGlobal(pos));
}

void TabBase::CopyInHistory()
{
    const int operation = HistoryMenuOperation, detail = HistoryMenuDetail;
    // Cleared before the checks, so even a call that returns early uses up the stored click.
    HistoryMenuOperation = HistoryMenuDetail = -1;
    if (operation < 0 || operation >= History().Operations()) return;
    // A negative detail means the operation's own row was clicked and its text is copied;
    // otherwise only the clicked detail row is.
    const QString text = detail < 0 ? History().OperationText(operation)
                                    : History()
                                          .data(History().index(History().RowOf(operation, detail)),
                                                OperationHistory::CopyTextRole)
                                          .toString();
    QApplication::clipboard()->setText(text);
}

void TabBase::CopyAllInHistory()
{
    HistoryMenuOperation = HistoryMenuDetail = -1;
    QApplication::clipboard()->setText(History().AllText());
}

void TabBase::ReplayInHistory()
{
    const int k = HistoryMenuOperation;
    HistoryMenuOperation = HistoryMenuDetail = -1;
    // The index was stored when the menu opened, so it is checked against the present length of
    // the history.
    if (k < 0 || k >= History().Operations()) return;
    // a copy: the repeated operation records its own entry meanwhile
    const HistoryOperation op = History().Operation(k);
    const bool phrased = hasPhrase(op.Code);
    const QString phrase = phrased ? ShellServices::FromEngine(op.Text1.constData()) : QString();
    const int mode = phrased ? RepeatMode(op.From) : 1;
    const bool matchCase = phrased && op.To != 0;
    // Other codes pass an invalid QColor, which tells ReplayOperation to leave the preferences
    // alone.
    const bool coloured = op.Code == OP_SELECT_BY_EXPRESSION || op.Code == OP_PIN || op.Code == OP_SELECT_ALL;
    ReplayOperation(op.Code, phrase, matchCase, mode,
                    coloured ? QColor::fromRgb(op.Colour & 0xFFFFFFu) : QColor());
}

// An expression operation repeats only when its phrase could be set again:
// otherwise it would act on whatever expression the quick search holds.
void TabBase::ReplayOperation(unsigned code, const QString& phrase, bool matchCase, int mode,
                              const QColor& colour)
{
    // Has to come before the switch, since the methods called there take their phrase from the
    // search and not from a parameter.
    if (hasPhrase(code) && !QuickSearch().AddStringToSearchHistory(phrase, matchCase, mode)) return;
    switch (code)
    {
        case OP_SELECT_BY_EXPRESSION:
            setChecked(Action(SelectCommand), true);
            // The mask drops the alpha byte that rgb() adds, so 0xFF3366CC is stored as 0x3366CC.
            // The preference keeps this colour after the repeat, and later selections use it.
            if (colour.isValid()) Prefs.ColorSelect = colour.rgb() & 0xFFFFFFu;
            SelectByCond();
            break;
        case OP_SELECT_ALL:
            if (colour.isValid()) Prefs.ColorSelect = colour.rgb() & 0xFFFFFFu;
            SelectAll();
            break;
        case OP_CLEAR_SELECTIONS:
            setChecked(Action(SelectCommand), false);
            SelectByCond();
            break;
        case OP_PIN:
            if (colour.isValid()) Prefs.ColorHighlight = colour.rgb() & 0xFFFFFFu;
            Pins().PinPhrase(1);
            break;
        case OP_UNPIN:
            Pins().PinPhrase(0);
            break;
        case OP_FILTER:
            // FilterByCond chooses between setting and clearing by this state, so it is set first.
            setChecked(Action(FilterCommand), true);
            FilterByCond();
            break;
        case OP_FILTER_SELECTED:
            FilterSelected();
            break;
        case OP_CLEAR_FILTER:
            setChecked(Action(FilterCommand), false);
            FilterByCond();
            break;
        case OP_BOOKMARK_BY_EXPRESSION:
            BookmarkByCond();
            break;
        case OP_CLEAR_ALL_BOOKMARKS:
            ClearBookmarks();
            break;
        // Manual selections and single bookmarks end here without effect, as do other codes not
        // listed above.
        default:
            break;
    }
}

// The command's checked state is what recording reads.
void TabBase::CollapseExpandHistory() {}

void TabBase::CollapseAllHistory()
{
    // Acts on the entries already there; SaveOpearation decides how a new one starts.
    History().SetAllExpanded(false);
}

void TabBase::ExpandAllHistory()
{
    History().SetAllExpanded(true);
}
