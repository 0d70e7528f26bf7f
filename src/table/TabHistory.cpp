// The operation history of a tab: recording, the History tree's context
// menu, copying and repeating an operation.
#include "TabHistory.h"

#include "ActionCheck.h"
#include "ComActionId.h"
#include "HistoryView.h"
#include "ShellServices.h"
#include "TabBase.h"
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
// For these codes Text1 holds the phrase, From the search mode and To the match-case flag. The
// menu and the replay both rely on this, so a new code with a phrase has to be added here.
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

} // namespace

TabHistory::TabHistory(TabBase& tab) : Tab(tab) {}

OperationHistory& TabHistory::Model()
{
    if (!HistoryModel) HistoryModel = new OperationHistory(&Tab);
    return *HistoryModel;
}

// The tree is hidden when made, so it does not show up inside the tab before it is placed.
HistoryView* TabHistory::TreeWidget()
{
    if (!HistoryWidget)
    {
        HistoryWidget = new HistoryView(&Model(), &Tab);
        HistoryWidget->hide();
        QObject::connect(HistoryWidget, &QWidget::customContextMenuRequested, &Tab,
                         [this](QPoint pos) { ContextMenuRequested(pos); });
    }
    return HistoryWidget;
}

// Builds one entry from the raw arguments and hands it to the model. The texts are copied, so the
// caller's buffers need not outlive the call, and a null text leaves its field empty.
void TabHistory::SaveOpearation(SaveOperation code, const char* text1, const char* text2, int from, int to,
                                unsigned colour)
{
    HistoryOperation operation;
    operation.Code = static_cast<uint8_t>(code);
    if (text1) operation.Text1 = QByteArray(text1);
    if (text2) operation.Text2 = QByteArray(text2);
    operation.From = from;
    operation.To = to;
    operation.Colour = colour;
    const QAction* collapse = Tab.Action(CollapseExpandNewItemCommand);
    // The flag is the reverse of the command's check: a checked command passes false, while an
    // unchecked or missing one passes true.
    Model().Record(operation, !(collapse && collapse->isChecked()));
}

void TabHistory::SetMenuLine(int operation, int detail)
{
    MenuOperationIndex = operation;
    MenuDetailIndex = detail;
}

// Pinned phrases are searched with mode 0 or 1; every other entry keeps the
// evaluation mode of its expression, whose shapes 1 to 4 are all logical
// expressions. Neither may reach the quick search as anything else.
int TabHistory::RepeatMode(const QVariant& stored) const
{
    // A stored 0 stays 0, and everything else becomes 1: an expression saved with shape 3 is
    // searched with mode 1.
    return stored.toInt() == 0 ? 0 : 1;
}

// Repeat is offered only where it would change something: pinning needs a phrase not pinned yet,
// unpinning one that still is, and clearing a filter needs one that is on. Codes not listed are
// always repeatable.
bool TabHistory::RepeatEnabled(unsigned code, const QString& phrase) const
{
    const TqTable* table = Tab.RecordTable();
    switch (code)
    {
        case OP_CLEAR_SELECTIONS:
            return table->NumSelected > 0;
        case OP_PIN:
            return !Tab.Pins().PinnedPhraseOf(phrase);
        case OP_UNPIN:
            return Tab.Pins().PinnedPhraseOf(phrase) != nullptr;
        case OP_FILTER:
            return !table->FilterOn;
        case OP_FILTER_SELECTED:
            return !table->FilterOn && table->NumSelected > 0;
        case OP_CLEAR_FILTER:
            return table->FilterOn;
        default:
            return true;
    }
}

void TabHistory::ContextMenuRequested(QPoint pos)
{
    HistoryView* tree = TreeWidget();
    const QModelIndex at = tree->indexAt(pos);
    int operation = -1, detail = -1;
    // A click beside the lines also forgets the line of the previous menu, so that a later command
    // cannot act on it.
    if (!at.isValid() || !Model().Locate(at.row(), operation, detail))
    {
        SetMenuLine(-1, -1);
        return;
    }
    SetMenuLine(operation, detail);
    const HistoryOperation& op = Model().Operation(operation);
    const unsigned code = op.Code;
    const QString phrase = ShellServices::FromEngine(op.Text1.constData());

    QMenu menu(&Tab);
    menu.addAction(Tab.Action(CopyInHistoryCommand));
    if (hasPhrase(code))
    {
        MenuSearchRecord.Text = phrase;
        // An unpin entry takes mode and case from the phrase as it is pinned now, not from the
        // fields of the entry; the other codes use what was recorded with them.
        if (code != OP_UNPIN)
        {
            MenuSearchRecord.Mode = RepeatMode(op.From);
            MenuSearchRecord.MatchCase = op.To != 0;
        }
        else
        {
            if (const PinnedStruct* pinned = Tab.Pins().PinnedPhraseOf(phrase))
            {
                MenuSearchRecord.Mode = pinned->Mode;
                MenuSearchRecord.MatchCase = pinned->MatchCase;
            }
        }
        menu.addAction(Tab.Action(OpenInFindDialogCommand));
    }
    if (!notRepeatable(code))
    {
        QAction* repeat = Tab.Action(RepeatCommand);
        if (repeat) repeat->setEnabled(RepeatEnabled(code, phrase));
        menu.addAction(repeat);
    }
    menu.addSeparator();
    menu.addAction(Tab.Action(CopyAllInHistoryCommand));
    // The position is relative to the tree's viewport, so it is mapped from there; mapping from
    // the tree itself would shift the menu by the frame or header.
    UserDialogs::Current().ExecMenu(&menu, tree->viewport()->mapToGlobal(pos));
}

void TabHistory::CopyMenuLine()
{
    // The line is read before it is cleared, so each menu serves one command at most.
    const int operation = MenuOperationIndex, detail = MenuDetailIndex;
    SetMenuLine(-1, -1);
    OperationHistory& model = Model();
    // Covers both the -1 of no line and an index beyond the operations the model holds.
    if (operation < 0 || operation >= model.Operations()) return;
    // A detail of -1 means the operation's own line and copies the text of the operation;
    // otherwise only that detail line is copied.
    const QString text =
        detail < 0 ? model.OperationText(operation)
                   : model.data(model.index(model.RowOf(operation, detail)), OperationHistory::CopyTextRole)
                         .toString();
    QApplication::clipboard()->setText(text);
}

void TabHistory::CopyAll()
{
    SetMenuLine(-1, -1);
    QApplication::clipboard()->setText(Model().AllText());
}

// Turns the stored entry back into arguments and hands them to ReplayOperation. Codes without a
// phrase get an empty phrase, mode 1 and no match case, which the replay does not use for them.
void TabHistory::RepeatMenuLine()
{
    const int k = MenuOperationIndex;
    SetMenuLine(-1, -1);
    if (k < 0 || k >= Model().Operations()) return;
    // a copy: the repeated operation records its own entry meanwhile
    const HistoryOperation op = Model().Operation(k);
    const bool phrased = hasPhrase(op.Code);
    const QString phrase = phrased ? ShellServices::FromEngine(op.Text1.constData()) : QString();
    const int mode = phrased ? RepeatMode(op.From) : 1;
    const bool matchCase = phrased && op.To != 0;
    // Only these codes carry a colour worth restoring. The others pass an invalid colour, which
    // makes the replay leave the colour preferences alone. The mask keeps the low 24 bits, so
    // 0xFF112233 becomes 0x112233.
    const bool coloured = op.Code == OP_SELECT_BY_EXPRESSION || op.Code == OP_PIN || op.Code == OP_SELECT_ALL;
    ReplayOperation(op.Code, phrase, matchCase, mode,
                    coloured ? QColor::fromRgb(op.Colour & 0xFFFFFFu) : QColor());
}

// An expression operation repeats only when its phrase could be set again:
// otherwise it would act on whatever expression the quick search holds.
void TabHistory::ReplayOperation(unsigned code, const QString& phrase, bool matchCase, int mode,
                                 const QColor& colour)
{
    // The phrase, its case and its mode go into the quick search first, because the calls below
    // take no expression of their own.
    if (hasPhrase(code) && !Tab.QuickSearch().AddStringToSearchHistory(phrase, matchCase, mode)) return;
    switch (code)
    {
        case OP_SELECT_BY_EXPRESSION:
            // SelectByCond serves both selecting and clearing, and the check of the command tells
            // it which, so the check has to be set before the call. The colour preference also
            // comes first and is not put back afterwards.
            setChecked(Tab.Action(SelectCommand), true);
            if (colour.isValid()) Tab.ChangeablePrefs().ColorSelect = colour.rgb() & 0xFFFFFFu;
            Tab.SelectByCond();
            break;
        case OP_SELECT_ALL:
            if (colour.isValid()) Tab.ChangeablePrefs().ColorSelect = colour.rgb() & 0xFFFFFFu;
            Tab.SelectAll();
            break;
        case OP_CLEAR_SELECTIONS:
            setChecked(Tab.Action(SelectCommand), false);
            Tab.SelectByCond();
            break;
        case OP_PIN:
            if (colour.isValid()) Tab.ChangeablePrefs().ColorHighlight = colour.rgb() & 0xFFFFFFu;
            Tab.Pins().PinPhrase(1);
            break;
        case OP_UNPIN:
            Tab.Pins().PinPhrase(0);
            break;
        case OP_FILTER:
            // As with the selection, one call sets and clears the filter, and the check set just
            // before it decides which.
            setChecked(Tab.Action(ApplyFilterCommand), true);
            Tab.FilterByCond();
            break;
        case OP_FILTER_SELECTED:
            Tab.FilterSelected();
            break;
        case OP_CLEAR_FILTER:
            setChecked(Tab.Action(ApplyFilterCommand), false);
            Tab.FilterByCond();
            break;
        case OP_BOOKMARK_BY_EXPRESSION:
            Tab.BookmarkByCond();
            break;
        case OP_CLEAR_ALL_BOOKMARKS:
            Tab.ClearBookmarks();
            break;
        // Codes without a case do nothing here; among them are those for which the context menu
        // offers no Repeat.
        default:
            break;
    }
}
