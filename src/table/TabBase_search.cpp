// The tab's search, pin and jump commands and the find box's slots: they
// are bound by name, and hand their work to the tab's quick search, pins
// and jumps.
#include "TabBase.h"

#include "ColorIcons.h"
#include "ComActionId.h"
#include "Resources.h"
#include "TabJumps.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QToolButton>

TabQuickSearch& TabBase::QuickSearch()
{
    return *QuickSearchPart;
}

const TabQuickSearch& TabBase::QuickSearch() const
{
    return *QuickSearchPart;
}

TabPins& TabBase::Pins()
{
    return *PinsPart;
}

const TabPins& TabBase::Pins() const
{
    return *PinsPart;
}

TabJumps& TabBase::Jumps()
{
    return *JumpsPart;
}

void TabBase::FindTextEdited(const QString& text)
{
    QuickSearch().FindTextEdited(text);
}

void TabBase::EditingFindFinished()
{
    QuickSearch().EditingFindFinished();
}

void TabBase::SearchHistoryCurIndexChanged(int index)
{
    QuickSearch().SearchHistoryCurIndexChanged(index);
}

void TabBase::FindNext()
{
    QuickSearch().FindNext();
}

void TabBase::FindBack()
{
    QuickSearch().FindBack(sender() != nullptr);
}

void TabBase::SelectByCond()
{
    QuickSearch().SelectByCond();
}

void TabBase::OpenFindDialog(const QString& expression)
{
    if (TearOffMain::Me) TearOffMain::Me->SetTabActive(this, false);
    UserDialogs& dialogs = UserDialogs::Current();
    if (expression.isEmpty())
        dialogs.FindDialogInitialData();
    else
        dialogs.FillFindDialog(expression, DocPrefs.SearchMatchCase);
    dialogs.ShowFindDialog();
}

void TabBase::FindInHistory()
{
    const SearchHistStruct& search = History().MenuSearch();
    QuickSearch().AddStringToSearchHistory(search.Text, search.MatchCase, search.Mode);
    OpenFindDialog(QString());
}

void TabBase::MakePrevStopPos(int kind)
{
    Jumps().MakeStopJump(kind, false, sender() != nullptr);
}

void TabBase::MakeNextStopPos(int kind)
{
    Jumps().MakeStopJump(kind, true, sender() != nullptr);
}

void TabBase::JumpToPrevStopPos()
{
    MakePrevStopPos(-1);
}

void TabBase::JumpToNextStopPos()
{
    MakeNextStopPos(-1);
}

// --- a search text handed to the tab ---

bool TabBase::UseSearchText(const QString& text, bool matchCase, int mode)
{
    return QuickSearch().AddStringToSearchHistory(text, matchCase, mode);
}

bool TabBase::CheckSearchExpression()
{
    return QuickSearch().AskEmptySearchExpression();
}

void TabBase::FindMatch(bool forward)
{
    if (forward)
        QuickSearch().SearchForwardBase();
    else
        QuickSearch().SearchBackwardBase();
}

int TabBase::SelectMatches()
{
    return Marks().SelectByExpression(DocPrefs.ColorSelect);
}

int TabBase::BookmarkMatches()
{
    return Marks().BookmarkByExpression();
}

void TabBase::PinMatches()
{
    if (Pins().isCurrentFixed()) return;
    if (QAction* pin = Action(PinPhraseCommand)) pin->setChecked(true);
    Pins().PinPhrase(-1);
}

void TabBase::ReplaceFilter(bool on, const std::function<bool()>& useText, QWidget* back)
{
    TabMarks::FilterUpdatesGuard guard{Marks()};
    if (!on)
    {
        if (DocTable->FilterOn) ClearFilter();
        return;
    }
    // the filter in force stays until the new text has decided every
    // record: a text that is refused or gives up leaves it on
    if (!useText() || !Marks().AskPreFilter(false)) return;
    Marks().ApplyFilterByExpression(false, back, true);
}

QString TabBase::RecordExpression(TqdRecord& record)
{
    return QuickSearch().MakeFieldsStringFromeRec(record);
}

// The button's icon on the button's own background, and the action's from
// it (a tab without its toolbar has only the action).
void TabBase::UseMarkColour(bool highlight, const QColor& colour)
{
    (highlight ? DocPrefs.ColorHighlight : DocPrefs.ColorSelect) = colour.rgb() & 0xFFFFFF;
    const int command = highlight ? HighlightMatchesCommand : SelectCommand;
    QToolButton* button = highlight ? ToolBars().HighlightButton() : ToolBars().SelectButton();
    const QColor window =
        button ? button->palette().color(QPalette::Window) : palette().color(QPalette::Window);
    const QIcon icon = ColorIcons::GetBaseButtonIcon(
        colour, window, QString::fromUtf8(Resources::GetActionIconPath(command)));
    if (button) button->setIcon(icon);
    if (QAction* action = Action(command)) action->setIcon(icon);
}
