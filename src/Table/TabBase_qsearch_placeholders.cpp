// PLACEHOLDERS for what other table-tab work brings: the "Find" toolbar's
// find box and pin button, row selection, the kind actions, the outline,
// the operation history and the empty-expression question. Remove at merge.
#include "TabBase.h"

#include "ShellMessages.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

// Prefers the real FindComboBox when there is one. Otherwise a child box is looked up by object
// name, so repeated calls give the same widget. It is built on the first call and filled from the
// search history at that moment, so later history entries do not show up in it. The tab owns the
// box as its parent, which is why this const method has to cast.
QComboBox* TabBase::FindBox() const
{
    if (FindComboBox) return FindComboBox;
    auto* box = findChild<QComboBox*>(QStringLiteral("PlaceholderFindBox"));
    if (box) return box;
    box = new QComboBox(const_cast<TabBase*>(this));
    box->setObjectName(QStringLiteral("PlaceholderFindBox"));
    box->setEditable(true);
    box->setDuplicatesEnabled(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const SearchHistStruct& entry : PrefGlobal::SearchHistory)
        box->addItem(entry.Text);
    return box;
}

QToolButton* TabBase::PinButton() const
{
    auto* button = findChild<QToolButton*>(QStringLiteral("PlaceholderPinButton"));
    if (button) return button;
    button = new QToolButton(const_cast<TabBase*>(this));
    button->setObjectName(QStringLiteral("PlaceholderPinButton"));
    // Without this action the button is still returned, just with no default action behind it.
    if (QAction* pin = Action(83))
    {
        pin->setCheckable(true);
        button->setDefaultAction(pin);
    }
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

void TabBase::SetFindCursorMoved(bool) {}

// Returns true when the search state is zero or above. Otherwise it informs the user and returns
// false, so a caller can stop on false. A missing search object counts as an empty expression, and
// a non-empty last error as an incorrect one.
bool TabBase::AskEmptySearchExpression()
{
    const TqTableSearch* search = QuickSearch();
    if (search && search->SearchState >= 0) return true;
    const bool refused = search && search->LastError()[0];
    ShellMessages::Current().Information(refused ? QStringLiteral("Incorrect search expression")
                                                 : QStringLiteral("Search expression is empty"),
                                         true);
    return false;
}

void TabBase::SetJumpsCheck(int kind, bool on)
{
    // The range check guards the array index, and a kind outside it is ignored.
    if (kind >= 0 && kind < JUMP_Nums) Prefs.Jumps[kind] = on;
}

QAction* TabBase::JumpKindAction(int) const
{
    return nullptr;
}

QAction* TabBase::OutlineKindAction(int) const
{
    return nullptr;
}
