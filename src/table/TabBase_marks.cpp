// Bookmarks, the colours of selections and bookmarks, row stepping and the
// small operations that other parts call on a tab.
#include "TabBase.h"

#include "ColorIcons.h"
#include "Resources.h"
#include "ShellServices.h"
#include "TableGuard.h"
#include "TabOutlinePane.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QPalette>
#include <QToolButton>

namespace
{
constexpr int SelectCommand = 71;
constexpr int BookmarkCommand = 80;
} // namespace

int TabBase::ViewRows() const
{
    return Table ? Table->Size : 0;
}

void TabBase::AfterSelect(int count)
{
    ShellServices::PrintToStatusBar(QStringLiteral("Selected %1 rows").arg(count), false);
    RecalculateLocalInformer();
    UpdateBase();
}

int TabBase::FieldVisual(FIELD field) const
{
    const int count = std::min<int>(Prefs.Fields.Count, FIELD_Nums);
    if (count <= 0) return -1;
    for (int i = 0; i < count; ++i)
        if (Prefs.Fields.Field[i] == field) return i;
    return -1;
}

void TabBase::Go1StepBack()
{
    const int current = Table->Prefs.CurPossition;
    if (current >= 1 && current < ViewRows()) SetCurrentPosition(current - 1);
}

void TabBase::Go1StepForward()
{
    const int current = Table->Prefs.CurPossition;
    if (current >= 0 && current + 1 < ViewRows()) SetCurrentPosition(current + 1);
}

// Stale outline rows, the graph and scripts may name any row in either
// state; the table's own call insists on a change.
void TabBase::SetTableBookmark(int row, bool on)
{
    if (row < 0 || row >= ViewRows()) return;
    if (((*Table)[row].Bkmark != nullptr) == on) return;
    if (!TableGuard(*this, "SetTableBookmark", [&] { Table->BookmarkSet(row, on); })) return;
    SaveOpearation(on ? OP_BOOKMARK : OP_CLEAR_BOOKMARK, nullptr, nullptr, row, 0, 0);
    ShellServices::PrintToStatusBar(
        QStringLiteral("Bookmark %1 at row %2").arg(on ? "added" : "removed").arg(int64_t{row} + 1), false);
}

void TabBase::BookmarkCurrentOnOff()
{
    const int current = Table->Prefs.CurPossition;
    if (current < 0 || current >= ViewRows()) return;
    SetTableBookmark(current, (*Table)[current].Bkmark == nullptr);
    RecalculatePressedButtons();
    UpdateBase();
}

void TabBase::ClearBookmarks()
{
    QAction* bookmark = Action(BookmarkCommand);
    if (bookmark && bookmark->isChecked()) bookmark->setChecked(false);
    TableGuard(*this, "ClearBookmarks", [&] { Table->ClearBookmarks(); });
    SaveOpearation(OP_CLEAR_ALL_BOOKMARKS, nullptr, nullptr, 0, 0, 0);
    RecalculatePressedButtons();
    UpdateBase();
}

// Existing ranges keep their colours: only new selections take the new one.
void TabBase::PrefChooseColor4Selection()
{
    const QColor chosen =
        UserDialogs::Current().GetColor(QColor::fromRgb(Prefs.ColorSelect), TearOffMain::Me, QString());
    if (!chosen.isValid()) return;
    Prefs.ColorSelect = chosen.rgb() & 0xFFFFFFu;
    // the button's icon, on the button's own background, and the action's
    // from it (a tab without its toolbar has only the action)
    const QWidget* button = SelectButton ? static_cast<QWidget*>(SelectButton) : this;
    const QIcon icon =
        ColorIcons::GetBaseButtonIcon(chosen, button->palette().window().color(),
                                      QString::fromUtf8(Resources::GetActionIconPath(SelectCommand)));
    if (SelectButton) SelectButton->setIcon(icon);
    if (QAction* select = Action(SelectCommand)) select->setIcon(icon);
    OutlinePane().RefreshInSlices();
}

void TabBase::PrefChooseColor4Bookmark()
{
    const QColor chosen =
        UserDialogs::Current().GetColor(QColor::fromRgb(Prefs.ColorBookmark), TearOffMain::Me, QString());
    if (!chosen.isValid()) return;
    Prefs.ColorBookmark = chosen.rgb() & 0xFFFFFFu;
    if (QAction* bookmark = Action(BookmarkCommand))
        bookmark->setIcon(ColorIcons::GetBookmarkIcon(chosen, &BookmarkPixmap));
    OutlinePane().RefreshInSlices();
}
