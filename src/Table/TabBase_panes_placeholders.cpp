// PLACEHOLDERS of the side-panes branch for what the quick search owns: the
// pinned phrases with their compiled expressions, and entering an expression
// as the quick-search text (AddStringToSearchHistory). Removed when the
// quick search lands.
#include "OutlineRows.h"
#include "PanesPlaceholders.h"
#include "ScriptLogicalExpParser.h"
#include "TabBase.h"
#include "TqTable.h"
#include "TqTableSearch.h"

// The tab's pinned phrases, compiled here.
std::vector<OutlinePin> TabBase::OutlinePins() const
{
    std::vector<OutlinePin> pins;
    for (const PinnedStruct& saved : PinnedPhrases)
    {
        OutlinePin pin;
        pin.Expr = new ScriptLogicalExpParser();
        if (pin.Expr->Construct(saved.Phrase.toUtf8().constData(), saved.MatchCase, saved.Mode == 0) != 1 ||
            pin.Expr->Parse() != 0)
        {
            pin.Expr->Release();
            continue;
        }
        pin.Phrase = saved.Phrase;
        pin.Colour = saved.Color;
        pins.push_back(pin);
    }
    return pins;
}

bool PanesSetSearchExpression(TabBase& tab, const QString& text)
{
    if (tab.AddStringToSearchHistory(text, true, TqTableSearch::SEARCH_EXPRESSION)) return true;
    int mode = TqTableSearch::SEARCH_EXPRESSION;
    return TableSearchOf(*tab.Table).SearchSetExpression(*tab.Table, text.toUtf8().constData(), true, mode) ==
           1;
}
