// Selections and bookmarks of a tab's table, the search expression built
// from a record, the check of the table's search expression, and the jump
// and outline kind flags.
#include "TabMarks.h"

#include "ColorIcons.h"
#include "ComActionId.h"
#include "PrefData.h"
#include "Resources.h"
#include "ScriptLogicalExpParser.h"
#include "ShellServices.h"
#include "TabBase.h"
#include "TabQuickSearch.h"
#include "TableGuard.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "TqdRecord.h"
#include "UserDialogs.h"
#include "ValueExpression.h"

#include <QAction>
#include <QPalette>
#include <QToolButton>

#include <algorithm>

namespace
{
QString rangeStatus(bool on, int from, int to)
{
    return QStringLiteral("%1 range from %2 to %3")
        .arg(on ? QStringLiteral("Selected") : QStringLiteral("Deselected"))
        .arg(from + 1)
        .arg(to + 1);
}
} // namespace

TabMarks::TabMarks(TabBase& tab) : Tab(tab) {}

int TabMarks::ViewRows() const
{
    return Tab.RecordTable() ? Tab.RecordTable()->Size : 0;
}

int TabMarks::FieldVisual(FIELD field) const
{
    const int count = std::min<int>(Tab.ViewPrefs().Fields.Count, FIELD_Nums);
    if (count <= 0) return -1;
    for (int i = 0; i < count; ++i)
        if (Tab.ViewPrefs().Fields.Field[i] == field) return i;
    return -1;
}

// Both bounds are clamped before anything is recorded or reported: a Shift
// gesture before any press, or a jump from no current row, hands in -1.
void TabMarks::AddOrRemoveRowSelection(int from, int to, bool on, unsigned colour)
{
    TqTable* table = Tab.RecordTable();
    const int rows = table ? table->Size : 0;
    if (rows <= 0) return;
    from = std::clamp(from, 0, rows - 1);
    to = std::clamp(to, 0, rows - 1);
    if (colour == 0) colour = Tab.ViewPrefs().ColorSelect;
    const bool done =
        TableGuard(Tab, "AddOrRemoveRowSelection", [&] { table->SelRangeSet(from, to, on, colour); });
    if (!done) return;
    Tab.History().SaveOpearation(on ? OP_SELECT : OP_DESELECT, nullptr, nullptr, from, to, on ? colour : 0);
    ShellServices::PrintToStatusBar(rangeStatus(on, from, to), false);
    Tab.RecalculateLocalInformer();
    Tab.UpdateBase();
}

void TabMarks::AddOrRemoveRecordSelection(int row, TqdRecord& record, bool on)
{
    TqTable* table = Tab.RecordTable();
    if (!table || row < 0 || row >= table->Size) return;
    const unsigned colour = Tab.ViewPrefs().ColorSelect;
    const bool done = TableGuard(Tab, "AddOrRemoveRecordSelection",
                                 [&]
                                 {
                                     if (on)
                                         table->RecordSelectOrReselectHelper(row, record, colour);
                                     else
                                         table->RecordDeselectHelper(row, record);
                                 });
    if (!done) return;
    Tab.History().SaveOpearation(on ? OP_SELECT : OP_DESELECT, nullptr, nullptr, row, row, on ? colour : 0);
    ShellServices::PrintToStatusBar(QStringLiteral("%1 row %2")
                                        .arg(on ? QStringLiteral("Selected") : QStringLiteral("Deselected"))
                                        .arg(row + 1),
                                    false);
    Tab.RecalculateLocalInformer();
    Tab.UpdateBase();
}

int TabMarks::SelectByExpression(unsigned colour)
{
    if (!Tab.QuickSearch().AskEmptySearchExpression()) return -2;
    TqTable& table = *Tab.RecordTable();
    TqTableSearch& search = TableSearchOf(table);
    if (colour == 0) colour = Tab.ViewPrefs().ColorSelect;
    int found = -1;
    int matched = 0;
    const uint64_t before = table.SelectionChanges;
    if (!TableGuard(Tab, "SelectByCond", [&] { found = search.SearchSelectionOn(table, colour, &matched); }))
        return -1;
    if (found == TqTableSearch::GAVE_UP)
    {
        // the reason is the command's last word: no count after it
        Tab.QuickSearch().ReportGiveUp();
        return found;
    }
    if (found < 0) return found;
    if (matched == 0)
    {
        // the count would be that of the selections made before
        ReportNoMatch();
        return found;
    }
    // a search that matched no row changed nothing, and records nothing
    if (table.SelectionChanges != before) RecordExpressionOperation(OP_SELECT_BY_EXPRESSION, colour);
    const int rows = ViewRows();
    if (rows > 0) Tab.SetCurrentPosition(std::clamp(table.Prefs.CurPossition, 0, rows - 1));
    // the idle step rebuilds the outline when it sees the selection moved
    Tab.RequestMarksRefresh();
    AfterSelect(table.NumSelected);
    return table.NumSelected;
}

void TabMarks::RecordExpressionOperation(SaveOperation code, unsigned colour)
{
    const ScriptLogicalExpParser* expression = TableSearchOf(*Tab.RecordTable()).SearchExpr;
    Tab.History().SaveOpearation(code, expression ? expression->Text() : nullptr, nullptr,
                                 expression ? expression->GetMode() : 0,
                                 expression && expression->MatchCase() ? 1 : 0, colour);
}

void TabMarks::ReportNoMatch()
{
    ShellServices::PrintToStatusBar(QString::fromLatin1(NoMatchText), false);
    Tab.RecalculateLocalInformer();
}

void TabMarks::AfterSelect(int count)
{
    ShellServices::PrintToStatusBar(QStringLiteral("Selected %1 rows").arg(count), false);
    Tab.RecalculateLocalInformer();
    Tab.UpdateBase();
}

// Existing ranges keep their colours: only new selections take the new one.
void TabMarks::ChooseSelectionColour()
{
    const QColor chosen = UserDialogs::Current().GetColor(QColor::fromRgb(Tab.ViewPrefs().ColorSelect),
                                                          TearOffMain::Me, QString());
    if (!chosen.isValid()) return;
    Tab.ChangeablePrefs().ColorSelect = chosen.rgb() & 0xFFFFFFu;
    // the button's icon, on the button's own background, and the action's
    // from it (a tab without its toolbar has only the action)
    QToolButton* selectButton = Tab.ToolBars().SelectButton();
    const QWidget* button = selectButton ? static_cast<QWidget*>(selectButton) : &Tab;
    const QIcon icon =
        ColorIcons::GetBaseButtonIcon(chosen, button->palette().window().color(),
                                      QString::fromUtf8(Resources::GetActionIconPath(SelectCommand)));
    if (selectButton) selectButton->setIcon(icon);
    if (QAction* select = Tab.Action(SelectCommand)) select->setIcon(icon);
    Tab.OutlinePane().RefreshInSlices();
}

// Stale outline rows, the graph and scripts may name any row in either
// state; the table's own call insists on a change.
void TabMarks::SetBookmark(int row, bool on)
{
    if (row < 0 || row >= ViewRows()) return;
    TqTable* table = Tab.RecordTable();
    if (((*table)[row].Bkmark != nullptr) == on) return;
    if (!TableGuard(Tab, "SetTableBookmark", [&] { table->BookmarkSet(row, on); })) return;
    Tab.History().SaveOpearation(on ? OP_BOOKMARK : OP_CLEAR_BOOKMARK, nullptr, nullptr, row, 0, 0);
    ShellServices::PrintToStatusBar(
        QStringLiteral("Bookmark %1 at row %2").arg(on ? "added" : "removed").arg(int64_t{row} + 1), false);
}

void TabMarks::ToggleCurrentBookmark()
{
    const int current = Tab.RecordTable()->Prefs.CurPossition;
    if (current < 0 || current >= ViewRows()) return;
    SetBookmark(current, (*Tab.RecordTable())[current].Bkmark == nullptr);
    Tab.RecalculatePressedButtons();
    Tab.UpdateBase();
}

int TabMarks::BookmarkByExpression()
{
    if (!Tab.QuickSearch().AskEmptySearchExpression()) return -2;
    TqTable& table = *Tab.RecordTable();
    TqTableSearch& search = TableSearchOf(table);
    int count = -1;
    int matched = 0;
    const uint64_t before = table.BookmarkChanges;
    if (!TableGuard(Tab, "BookmarkByCond", [&] { count = search.SearchBookmarksOn(table, &matched); }) ||
        count < 0)
    {
        if (count == TqTableSearch::GAVE_UP) Tab.QuickSearch().ReportGiveUp();
        Tab.RecalculatePressedButtons();
        return count < 0 ? count : -1;
    }
    if (matched == 0)
    {
        // the count would be that of the bookmarks set before
        ReportNoMatch();
        return count;
    }
    // rows that matched none, or only bookmarked ones, changed nothing
    if (table.BookmarkChanges != before) RecordExpressionOperation(OP_BOOKMARK_BY_EXPRESSION, 0);
    ShellServices::PrintToStatusBar(QStringLiteral("%1 bookmarks is set").arg(count), false);
    Tab.RecalculatePressedButtons();
    Tab.UpdateBase();
    return count;
}

void TabMarks::ClearBookmarks()
{
    QAction* bookmark = Tab.Action(BookmarkCommand);
    if (bookmark && bookmark->isChecked()) bookmark->setChecked(false);
    TableGuard(Tab, "ClearBookmarks", [&] { Tab.RecordTable()->ClearBookmarks(); });
    Tab.History().SaveOpearation(OP_CLEAR_ALL_BOOKMARKS, nullptr, nullptr, 0, 0, 0);
    Tab.RecalculatePressedButtons();
    Tab.UpdateBase();
}

void TabMarks::ChooseBookmarkColour()
{
    const QColor chosen = UserDialogs::Current().GetColor(QColor::fromRgb(Tab.ViewPrefs().ColorBookmark),
                                                          TearOffMain::Me, QString());
    if (!chosen.isValid()) return;
    Tab.ChangeablePrefs().ColorBookmark = chosen.rgb() & 0xFFFFFFu;
    if (QAction* bookmark = Tab.Action(BookmarkCommand))
        bookmark->setIcon(ColorIcons::GetBookmarkIcon(chosen, &Tab.ToolBars().BookmarkPixmap()));
    Tab.OutlinePane().RefreshInSlices();
}
