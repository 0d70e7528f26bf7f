// PLACEHOLDERS of the side-panes branch for what other table-tab issues own:
// the outline-kind actions and SetOutlinesCheck/SetJumpsCheck (marking),
// AddOrRemoveRowSelection (marking), SetTableBookmark, AskPostFilter and
// AfterFilter (selections and filter), the pinned phrases (quick search) and
// Each does the least the outline
// needs; this file is removed when those land.
#include "OutlineRows.h"
#include "PanesPlaceholders.h"
#include "ScriptLogicalExpParser.h"
#include "TqTableSearch.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "TabBase.h"
#include "TqTable.h"

#include <QAction>

#include <algorithm>

namespace
{
const char* const KindTexts[JUMP_Nums] = {
    "Jump on Selections",    "Jump on Bookmarks",   "Jump on Highlighted Substrings",
    "Jump on Data Warnings", "Jump on Data Errors", "Jump on Presentation Errors"};
}

QAction* TabBase::OutlineKindAction(int kind) const
{
    if (kind < 0 || kind >= JUMP_Nums) return nullptr;
    const QString name = QStringLiteral("OutlineKind%1").arg(kind);
    auto* self = const_cast<TabBase*>(this);
    QAction* action = self->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    if (!action)
    {
        action = new QAction(QString::fromLatin1(KindTexts[kind]), self);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(Prefs.Outline[kind]);
        connect(action, &QAction::triggered, self,
                [self, kind](bool on) { self->SetOutlinesCheck(kind, on); });
    }
    return action;
}

void TabBase::SetOutlinesCheck(int kind, bool on)
{
    if (kind < 0 || kind >= JUMP_Nums) return;
    if (QAction* action = OutlineKindAction(kind)) action->setChecked(on);
    Prefs.Outline[kind] = on;
    PrefGlobal::ParamsTabTable.Outline[kind] = on;
}

void TabBase::SetJumpsCheck(int kind, bool on)
{
    if (kind < 0 || kind >= JUMP_Nums) return;
    Prefs.Jumps[kind] = on;
    PrefGlobal::ParamsTabTable.Jumps[kind] = on;
}

// The pins a list file gave the tab, compiled here until the quick search
// keeps the tab's own list.
std::vector<OutlinePin> TabBase::OutlinePins() const
{
    std::vector<OutlinePin> pins;
    for (int i = 0; i < Prefs.PinnedCount && i < PinnedMax; ++i)
    {
        const PrefTablePinned& saved = Prefs.Pinned[i];
        OutlinePin pin;
        pin.Expr = new ScriptLogicalExpParser();
        if (pin.Expr->Construct(saved.Phrase.toUtf8().constData(), saved.MatchCase, saved.Mode == 0) != 1 ||
            pin.Expr->Parse() != 0)
        {
            pin.Expr->Release();
            continue;
        }
        pin.Phrase = saved.Phrase;
        pin.Colour = QColor(QRgb(saved.Color));
        pins.push_back(pin);
    }
    return pins;
}

void TabBase::AddOrRemoveRowSelection(int from, int to, bool on, unsigned colour)
{
    if (!Table || Table->Size <= 0) return;
    from = std::clamp(from, 0, Table->Size - 1);
    to = std::clamp(to, 0, Table->Size - 1);
    Table->SelRangeSet(from, to, on, colour ? colour : Prefs.ColorSelect);
    UpdateBase();
}

void TabBase::SetTableBookmark(int row, bool on)
{
    if (!Table || row < 0 || row >= Table->Size) return;
    if (((*Table)[row].Bkmark != nullptr) == on) return;
    Table->BookmarkSet(row, on);
}

void TabBase::AskPostFilter(int count, int total)
{
    if (count != 0 && count != total)
    {
        ShellServices::PrintToSystemLog(QStringLiteral("Table '%1': Filtered %2 rows")
                                            .arg(ShellServices::FromEngine(Table->Title()))
                                            .arg(count));
        return;
    }
    if (Table->FilterOn) Table->ClearFilter();
    ShellServices::Information(count == total
                                   ? QStringLiteral("Filter matches the whole table, cannot be set")
                                   : QStringLiteral("No matched rows found"),
                               false);
    ShellServices::PrintToStatusBar(QStringLiteral("Filter is not set"), false);
}

void TabBase::AfterFilter()
{
    RecalculateBase();
    if (Table->Size > 0)
        SetCurrentPosition(std::min(std::max(Table->Prefs.CurPossition, 0), Table->Size - 1));
    UpdatePanes();
}

QString QuoteExpressionValue(const QString& value, bool equality)
{
    if (!value.contains(QLatin1Char('\''))) return QLatin1Char('\'') + value + QLatin1Char('\'');
    if (value.contains(QLatin1Char('"'))) return QString();
    if (equality && (value.contains(QLatin1Char('*')) || value.contains(QLatin1Char('?')))) return QString();
    return QLatin1Char('"') + value + QLatin1Char('"');
}

bool PanesSetSearchExpression(TabBase& tab, const QString& text)
{
    int mode = TqTableSearch::SEARCH_EXPRESSION;
    return TableSearchOf(*tab.Table).SearchSetExpression(*tab.Table, text.toUtf8().constData(), true, mode) ==
           1;
}

bool PanesAskPreFilter(TabBase& tab)
{
    if (tab.Table->FilterOn) return false;
    if (tab.Table->NumSelected > 0)
    {
        if (ShellServices::Question(QStringLiteral("Setting filter removes selections. Set filter?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::No)
            return false;
        tab.Table->ClearSelections();
    }
    return true;
}
