// Pinned phrases and expressions, the outline and jump conditions, the
// outline filter and the side panes of the view library.

#include "ScriptTqView.h"

#include "CurrentTabs.h"
#include "ScriptTqTable.h"
#include "ScriptTracer.h"
#include "ShellWindow.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <QAction>
#include <QColor>
#include <QDockWidget>
#include <QToolButton>

int ScriptTqView::PinPhrase(TabTable* tab, unsigned colour)
{
    if (tab->QuickSearch().QuickSearchText().isEmpty()) Refuse("Current search expression is empty");
    if (tab->Pins().isCurrentFixed()) return 2;
    tab->PinSearchInColour(colour);
    return 1;
}

int ScriptTqView::UnPinPhrase(TabTable* tab, int)
{
    if (!tab->Pins().isCurrentFixed()) return 0;
    tab->Pins().PinPhrase(0);
    return 1;
}

// A kind whose action the tab disables keeps its state; the tab then takes
// the actions' states as the user's click does.
void ScriptTqView::SetOutLineConditions(TabTable* tab, const bool on[6])
{
    for (int kind = 0; kind < JUMP_Nums; ++kind)
        if (tab->ToolBars().OutlineAction(kind) && tab->ToolBars().OutlineAction(kind)->isEnabled())
            tab->SetOutlinesCheck(kind, on[kind]);
    tab->OutlineTriggered();
}

void ScriptTqView::SetJumpConditions(TabTable* tab, const bool on[6])
{
    for (int kind = 0; kind < JUMP_Nums; ++kind)
        if (tab->ToolBars().JumpAction(kind) && tab->ToolBars().JumpAction(kind)->isEnabled())
            tab->SetJumpsCheck(kind, on[kind]);
    tab->JumpsTriggered();
}

int ScriptTqView::SetFilterByOutline(TabTable* tab)
{
    TqTable& table = *tab->RecordTable();
    if (table.FilterOn) Refuse("Filter is already set");
    if (GraphOpen(tab)) Refuse("Can't set filter while graph is open");
    if (!tab->ViewPrefs().Outline[JUMP_SELECTIONS] && table.NumSelected > 0)
    {
        table.ClearSelections();
        tab->RecalculateLocalInformer();
    }
    // the outline lists what the marks are now, not what they were when it
    // was last built
    if (!ShellWindow::ImmediateRefresh) ShellWindow::ImmediateRefresh = true;
    tab->OutlinePane().Refresh();
    if (tab->OutlinePane().RowCount() == 0) Refuse("Outline is empty. Filter is not set");
    return tab->OutlinePane().Filter();
}

void ScriptTqView::ShowInTable(TabTable* tab)
{
    tab->RecalculateLocalInformer();
    tab->UpdateBase();
    tab->SetCurrentPosition(tab->RecordTable()->Prefs.CurPossition);
}

void ScriptTqView::ShowPanel(TabTable* tab, bool outline)
{
    QDockWidget* dock = outline ? tab->OutlinePane().Dock() : tab->SidePanes().InfoDock();
    if (!dock) return;
    dock->show();
    dock->raise();
}

void ScriptTqView::SetImmediateRefresh(bool on)
{
    ShellWindow::ImmediateRefresh = on;
    if (!on) return;
    if (TabTable* tab = CurrentTableTab()) tab->OutlinePane().Refresh();
}

void ScriptTqView::PinExpr(TabTable* tab, unsigned colour, const char* text, int flags)
{
    TqTable& table = *tab->RecordTable();
    ScriptTqTable::SetSearchExp(&table, text, flags);
    TqTableSearch& search = TableSearchOf(table);
    ScriptLogicalExpParser* expression = search.SearchExpr;
    // a blank text sets no expression, and a pin without one would match
    // every row
    if (!expression) ScriptTracer::ThrowError("Search expression error: ", text, -999);
    const QColor shown = QColor::fromRgb(colour != 0 ? colour : tab->ViewPrefs().ColorHighlight);
    const bool matchCase = expression->MatchCase();
    const QString phrase = QString::fromUtf8(text);
    int i = tab->Pins().Phrases().IndexOf(phrase);
    if (i >= 0)
        tab->Pins().Phrases().SetLook(i, shown, search.SearchState, matchCase);
    else
        i = tab->Pins().Phrases().Append(phrase, shown, search.SearchState, matchCase);
    // the pinned entry shares the table's new expression
    tab->Pins().Phrases().SetExpr(i, expression);
}

void ScriptTqView::PinExprShowAll(TabTable* tab)
{
    for (int i = 0; i < tab->Pins().Phrases().size(); ++i)
    {
        const PinnedStruct phrase = tab->Pins().Phrases()[i];
        tab->QuickSearch().AddStringToSearchHistory(phrase.Phrase, phrase.MatchCase, phrase.Mode);
    }
    if (tab->ToolBars().PinButton())
        TabToolBars::ReplaceButtonMenu(tab->ToolBars().PinButton(), tab->Pins().CreateHighlightMenu());
    tab->OutlinePane().Refresh();
    tab->UpdateBase();
}
