// The record clipboard of a tab: filling it, the copy-by-colours menu of the
// Copy button, paste at the current row and the deletion of rows.
#include "TabBase.h"

#include "ColorIcons.h"
#include "ComActionBase.h"
#include "ShellServices.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <new>

namespace
{
// Command numbers that Action() turns into the tab's actions, so the menu entries share their
// enabled state with those commands.
constexpr int CopyCommand = 65;
constexpr int CopyAllCommand = 66;
constexpr int CopyCheckedCommand = 67;

const char* const ReadOnlyPaste = "Cannot paste into a filtered or read-only document";
const char* const ReadOnlyDelete = "Cannot delete rows of a filtered or read-only document";

// Width of a number as text, used to line up the counts in the colour menu: 7 gives 1, 1200 gives
// 4.
int digits(int value)
{
    return QString::number(value).size();
}

// One colour of the table's ranges, in order of first appearance.
struct ColourCount
{
    uint32_t Colour;
    int Ranges;
    int Rows;
};

// One pass over the linked list of ranges, where a range's Kind is its colour. Ranges of 3 red, 2
// blue and 5 red rows give red with 2 ranges and 8 rows, then blue with 1 range and 2 rows. The
// order matters, because the menu's buttons find their colour by its index.
QList<ColourCount> coloursOf(const TqTable& table)
{
    QList<ColourCount> colours;
    for (const TqTableRange* range = table.Ranges.First; range; range = range->Next)
    {
        auto found = std::find_if(colours.begin(), colours.end(),
                                  [&](const ColourCount& c) { return c.Colour == range->Kind; });
        if (found == colours.end())
            colours.append({range->Kind, 1, range->Count});
        else
        {
            ++found->Ranges;
            found->Rows += range->Count;
        }
    }
    return colours;
}
} // namespace

// Puts a reference to the table on the program-wide clipboard, not its records: paste reads the
// rows from the source table when it runs. Mode 2 stands for all rows, 1 for chosen colours, 0 for
// the selection or, without one, the current row. Every refusal comes before Clear, so a failed
// copy leaves the earlier clipboard content in place.
bool TabBase::FillCopyInfo(uint32_t mode)
{
    // the main window's Copy, an untracked Copy All and scripts reach here
    // whatever the command states say
    if (!Table || Marks().ViewRows() == 0) return false;
    const int current = Table->Prefs.CurPossition;
    // Without a selection, mode 0 falls back on the current row, which must then lie within the
    // rows in view.
    if (mode == 0 && Table->NumSelected == 0 && (current < 0 || current >= Marks().ViewRows())) return false;
    CopyInfoRecord& info = VtlGlobals::CopyInfo;
    // the reference first: the previous source may be this very table
    Table->AddRef();
    info.Clear();
    info.Source = Table;
    info.Mode = mode;
    RecalculatePressedButtons();
    return true;
}

void TabBase::RowsCopy()
{
    FillCopyInfo(0);
}

void TabBase::RowsCopyAll()
{
    FillCopyInfo(2);
}

void TabBase::RowsCopyByColors()
{
    FillCopyInfoByColors();
}

// Copies the ranges whose colour has its Copy flag set, which the menu's slots maintain.
bool TabBase::FillCopyInfoByColors()
{
    QList<uint32_t> chosen;
    for (const ColorsToCopyEntry& entry : ColorsToCopy)
        if (entry.Copy) chosen.append(entry.Color);
    // no colour chosen would copy every range: not what the user picked
    if (chosen.isEmpty() || !Table || Table->NumSelected == 0) return false;
    // This has to come before the colours are stored, since it clears the clipboard record they go
    // into.
    if (!FillCopyInfo(1)) return false;
    CopyInfoRecord& info = VtlGlobals::CopyInfo;
    info.Colors = new uint32_t[static_cast<size_t>(chosen.size())];
    std::copy(chosen.begin(), chosen.end(), info.Colors);
    info.ColorCount = static_cast<uint32_t>(chosen.size());
    return true;
}

// The menu has no parent, so whoever receives it must take charge of it. ColorsToCopy and the
// change stamp belong to the tab, not to the menu, and describe the menu filled last.
QMenu* TabBase::CreateColorsCopyMenu()
{
    auto* menu = new QMenu();
    FillColorsCopyMenu(menu);
    // a menu built before the latest change of ranges is rebuilt when it
    // opens, so it never offers colours that are gone
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu]
            {
                if (Table && Table->SelectionChanges != ColorsMenuChanges) FillColorsCopyMenu(menu);
            });
    return menu;
}

void TabBase::RebuildColorsCopyMenu()
{
    if (CopyButton) ReplaceButtonMenu(CopyButton, CreateColorsCopyMenu());
}

// Builds the menu and ColorsToCopy together, so that entry k of the list matches the buttons named
// k. A rebuild drops the user's checks, which is why the copy-checked action is switched off here
// until a colour is checked again.
void TabBase::FillColorsCopyMenu(QMenu* menu)
{
    menu->clear();
    menu->addAction(Action(CopyCommand));
    menu->addAction(Action(CopyAllCommand));
    menu->addSeparator();
    ColorsToCopy.clear();
    Action(CopyCheckedCommand)->setEnabled(false);
    if (!Table) return;
    // The stamp that aboutToShow compares with the table's counter to decide whether the menu is
    // out of date.
    ColorsMenuChanges = Table->SelectionChanges;
    const QList<ColourCount> colours = coloursOf(*Table);
    int rangeWidth = 0;
    int rowWidth = 0;
    for (const ColourCount& colour : colours)
    {
        rangeWidth = std::max(rangeWidth, digits(colour.Ranges));
        rowWidth = std::max(rowWidth, digits(colour.Rows));
    }
    for (int k = 0; k < colours.size(); ++k)
    {
        const ColourCount& colour = colours[k];
        const QList<QIcon> icons = ColorIcons::GetColorIcon(QColor::fromRgb(colour.Colour));
        ColorsToCopyEntry entry;
        entry.Color = colour.Colour;
        entry.Unchecked = icons.value(0);
        entry.Checked = icons.value(1);
        entry.Rows = colour.Rows;
        ColorsToCopy.append(entry);

        auto* box = new QGroupBox(menu);
        box->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
        auto* colourButton = new QPushButton(entry.Unchecked, QString(), box);
        colourButton->setFixedWidth(16);
        colourButton->setFlat(true);
        // The index travels in the object name; both slots read it back from their sender.
        colourButton->setObjectName(QString::number(k));
        connect(colourButton, &QPushButton::clicked, this, &TabBase::ChangeColorIcon);
        // Range counts are padded on the right and row counts on the left. With 3 and 12 ranges of
        // 45 and 1200 rows, the counts read "3 " and "12", "  45" and "1200".
        const QString text = QStringLiteral(" %1 Ranges %2 Rows")
                                 .arg(QString::number(colour.Ranges).leftJustified(rangeWidth))
                                 .arg(colour.Rows, rowWidth);
        auto* textButton = new QPushButton(text, box);
        textButton->setFlat(true);
        textButton->setStyleSheet(QStringLiteral("text-align:left"));
        textButton->setObjectName(QString::number(k));
        connect(textButton, &QPushButton::clicked, this, &TabBase::CopyOneColor);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(4, 0, 0, 0);
        layout->addWidget(colourButton, 0);
        layout->addWidget(textButton, 1);
        auto* place = new QWidgetAction(menu);
        // The action takes ownership of the box, and the menu owns the action, so clearing the
        // menu removes both.
        place->setDefaultWidget(box);
        menu->addAction(place);
    }
    if (colours.isEmpty()) return;
    menu->addSeparator();
    menu->addAction(Action(CopyCheckedCommand));
}

// Copies a single colour by borrowing the Copy flags. With colours 0 and 2 checked, a click on 1
// makes the flags off, on, off for the copy, then on, off, on again from IsChecked.
void TabBase::CopyOneColor()
{
    bool ok = false;
    const int k = sender() ? sender()->objectName().toInt(&ok) : -1;
    // A call without a sending button, or with an index past the current list, does nothing.
    if (!ok || k < 0 || k >= ColorsToCopy.size()) return;
    for (int i = 0; i < ColorsToCopy.size(); ++i)
        ColorsToCopy[i].Copy = i == k;
    RowsCopyByColors();
    for (ColorsToCopyEntry& entry : ColorsToCopy)
        entry.Copy = entry.IsChecked;
}

// Toggles one colour's check. Copy follows IsChecked here, and the two differ only while
// CopyOneColor is at work.
void TabBase::ChangeColorIcon()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    bool ok = false;
    const int k = button ? button->objectName().toInt(&ok) : -1;
    if (!ok || k < 0 || k >= ColorsToCopy.size()) return;
    ColorsToCopyEntry& entry = ColorsToCopy[k];
    entry.IsChecked = !entry.IsChecked;
    entry.Copy = entry.IsChecked;
    button->setIcon(entry.IsChecked ? entry.Checked : entry.Unchecked);
    const bool any = std::any_of(ColorsToCopy.begin(), ColorsToCopy.end(),
                                 [](const ColorsToCopyEntry& e) { return e.IsChecked; });
    Action(CopyCheckedCommand)->setEnabled(any);
}

// Tests that need no answer come first, so the user is not asked to close a graph for a paste that
// would be refused anyway. An empty clipboard is refused without a message.
bool TabBase::AcceptsPaste(const char* oneselfText)
{
    const CopyInfoRecord& info = VtlGlobals::CopyInfo;
    if (!info.Source || !Table) return false;
    // The tables are compared, not the tabs, so a graph tab sharing the source table also counts
    // as oneself.
    if (info.Source == Table)
    {
        ShellServices::Information(QString::fromUtf8(oneselfText), true);
        return false;
    }
    // the record store requires an editable destination without filter;
    // the main window, Paste to End and scripts do not check command states
    if (!Table->IsEditable())
    {
        ShellServices::Information(QString::fromUtf8(ReadOnlyPaste), true);
        return false;
    }
    return CloseGraphFirst(QStringLiteral("You can't paste rows while the graph is open.\nClose the graph?"));
}

// True means the caller may go on. Role 2 is a table whose graph is open; for other roles nothing
// is asked. Any answer but Yes keeps the graph and stops the caller.
bool TabBase::CloseGraphFirst(const QString& question)
{
    if (GraphRoleValue != 2) return true;
    if (ShellServices::Question(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) !=
        QMessageBox::Yes)
        return false;
    CloseGraph();
    return true;
}

void TabBase::ReportRecords(int count, const char* what)
{
    const QString text = QStringLiteral("Document \"%1\" : %2 records %3")
                             .arg(QString::fromUtf8(TableName()))
                             .arg(count)
                             .arg(QString::fromUtf8(what));
    ShellServices::PrintToSystemLog(text);
    ShellServices::PrintToStatusBar(text, false);
}

void TabBase::RowsPaste()
{
    if (!AcceptsPaste("Cannot paste into oneself")) return;
    const CopyInfoRecord& info = VtlGlobals::CopyInfo;
    const int current = Table->Prefs.CurPossition;
    // A current row outside the view becomes -1, which also makes the view go to the first row
    // once the paste is done.
    const int position = current >= 0 && current < Marks().ViewRows() ? current : -1;
    int count = 0;
    const bool done = TableGuard(
        *this, "RowsPaste",
        [&]
        {
            // Running out of memory is caught inside the guarded step and turned into a message
            // and a count of -1, so the test below needs both done and count.
            try
            {
                // Modes 0 and 1 share the selected-records call; the colour list and its count
                // tell them apart.
                count = info.Mode == 2
                            ? info.Source->CopyAllRecords(*Table, position)
                            : info.Source->CopySelectedRecords(*Table, info.Colors,
                                                               static_cast<int>(info.ColorCount), position);
            }
            catch (const std::bad_alloc&)
            {
                ShellServices::Information(QString::fromUtf8(TqTable::NOT_ENOUGH_MEMORY), true);
                count = -1;
            }
        });
    if (!done || count < 0) return;
    ReportRecords(count, "added");
    AfterFilter();
    RecalculatePressedButtons();
    CheckWasEditForAsterisk();
    if (position < 0 && Marks().ViewRows() > 0) SetCurrentPosition(0);
}

// Deletes the selected rows or, without a selection, the current row, after the checks and up to
// two questions.
void TabBase::RowsDelete()
{
    if (!Table) return;
    if (!Table->IsEditable())
    {
        ShellServices::Information(QString::fromUtf8(ReadOnlyDelete), true);
        return;
    }
    // Both are read before the deletion, because the question and the final report need the values
    // from before it.
    const int selected = Table->NumSelected;
    const int current = Table->Prefs.CurPossition;
    if (Marks().ViewRows() == 0 || (selected == 0 && (current < 0 || current >= Marks().ViewRows()))) return;
    if (!CloseGraphFirst(QStringLiteral("You can't delete rows while the graph is open.\nClose the graph?")))
        return;
    // Rows count from 0 inside and from 1 for the user, so current row 0 is asked about as #1.
    const QString question = selected > 0
                                 ? QStringLiteral("Are you sure to delete %1 selected rows?").arg(selected)
                                 : QStringLiteral("Are you sure to delete row #%1").arg(current + 1);
    if (ShellServices::Question(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
        QMessageBox::No)
        return;
    const int count = selected > 0 ? selected : 1;
    // If the guard reports failure, the method ends here, without a refresh or a report of deleted
    // records.
    if (!TableGuard(*this, "RowsDelete", [&] { Table->DelRecords(); })) return;
    AfterFilter();
    CheckWasEditForAsterisk();
    ReportRecords(count, "deleted");
}
