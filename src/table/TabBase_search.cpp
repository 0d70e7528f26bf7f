// The tab's search, pin and jump commands and the find box's slots: they
// are bound by name, and hand their work to the tab's quick search, pins
// and jumps.
#include "TabBase.h"

#include "TabJumps.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TearOffMain.h"
#include "UserDialogs.h"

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

void TabBase::FindCursorPositionChanged(int, int)
{
    QuickSearch().SetFindCursorMoved(true);
}

void TabBase::SearchHistoryCurIndexChanged(int index)
{
    QuickSearch().SearchHistoryCurIndexChanged(index);
}

void TabBase::FindListBox_context_menu(const QPoint& pos)
{
    QuickSearch().FindListBoxMenu(qobject_cast<QWidget*>(sender()), pos);
}

void TabBase::PrefMatchCase()
{
    QuickSearch().MatchCaseToggled();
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

void TabBase::HighlightByCond()
{
    QuickSearch().HighlightMatchesToggled();
}

void TabBase::DeleteInQuickSearch()
{
    QuickSearch().DeleteInQuickSearch();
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

void TabBase::PinPhrase()
{
    Pins().PinPhrase(-1);
}

void TabBase::ClearPinned()
{
    Pins().ClearPinned();
}

void TabBase::PrefChooseColor4Highlight()
{
    Pins().ChooseHighlightColour();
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
