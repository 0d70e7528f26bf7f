// The pinned phrases as the outline's rebuild takes them.
#include "OutlineRows.h"
#include "ScriptLogicalExpParser.h"
#include "TabBase.h"
#include "TabPins.h"

// Each pin borrows one more share of the phrase's compiled expression, which
// the rebuild gives back; a phrase the list holds uncompiled (restored and
// never matched yet) is compiled here for this rebuild alone.
std::vector<OutlinePin> TabBase::OutlinePins() const
{
    std::vector<OutlinePin> pins;
    for (const PinnedStruct& saved : Pins().Phrases())
    {
        OutlinePin pin;
        if (saved.Expr)
        {
            pin.Expr = saved.Expr;
            pin.Expr->AddRef();
        }
        else
        {
            pin.Expr = new ScriptLogicalExpParser();
            if (pin.Expr->Construct(saved.Phrase.toUtf8().constData(), saved.MatchCase, saved.Mode == 0) != 1 ||
                pin.Expr->Parse() != 0)
            {
                pin.Expr->Release();
                continue;
            }
        }
        pin.Phrase = saved.Phrase;
        pin.Colour = saved.Color;
        pins.push_back(pin);
    }
    return pins;
}
