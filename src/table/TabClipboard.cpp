// The record clipboard of a tab: filling it, the copy-by-colours menu of the
// Copy button, paste at the current row and the deletion of rows.
#include "TabClipboard.h"

#include "ColorIcons.h"
#include "ComActionBase.h"
#include "ComActionId.h"
#include "ShellServices.h"
#include "TabBase.h"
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
const char* const ReadOnlyPaste = "Cannot paste into a filtered or read-only document";
const char* const ReadOnlyDelete = "Cannot delete rows of a filtered or read-only document";

// The number of characters in the decimal text, used to line up the columns of the copy menu.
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

// Adds up the ranges by colour with a linear search. Ranges of colour A with 3 rows, B with 1 and
// A with 2 give A as 2 ranges and 5 rows, then B as 1 range and 1 row. The position in this list
// becomes the index k of the menu rows.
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

TabClipboard::TabClipboard(TabBase& tab) : Tab(tab) {}

// Every check comes before the first change to the shared record, so a refusal leaves the earlier
// clipboard intact. Only a reference to the table and the mode are stored; the records themselves
// are read when Paste runs.
bool TabClipboard::FillCopyInfo(uint32_t mode)
{
    // the main window's Copy, an untracked Copy All and scripts reach here
    // whatever the command states say
    TqTable* table = Tab.RecordTable();
    if (!table || Tab.Marks().ViewRows() == 0) return false;
    // Mode 0 falls back to the current row when nothing is selected, so it then needs a current
    // row inside the view. With 5 view rows, positions 0 to 4 pass while -1 and 5 are refused.
    const int current = table->Prefs.CurPossition;
    if (mode == 0 && table->NumSelected == 0 && (current < 0 || current >= Tab.Marks().ViewRows()))
        return false;
    CopyInfoRecord& info = VtlGlobals::CopyInfo;
    // the reference first: the previous source may be this very table
    table->AddRef();
    info.Clear();
    info.Source = table;
    info.Mode = mode;
    // The Paste command depends on the source just stored, so the command states are worked out
    // again.
    Tab.RecalculatePressedButtons();
    return true;
}

// Collects the colours flagged for copying, lets FillCopyInfo set up the record in mode 1 and then
// adds the colour list to it.
bool TabClipboard::FillCopyInfoByColors()
{
    QList<uint32_t> chosen;
    for (const ColorsToCopyEntry& entry : Colors)
        if (entry.Copy) chosen.append(entry.Color);
    // no colour chosen would copy every range: not what the user picked
    if (chosen.isEmpty() || !Tab.RecordTable() || Tab.RecordTable()->NumSelected == 0) return false;
    // This must run before the colours are stored, because it clears the record. The colour array
    // is allocated afterwards and handed to the record.
    if (!FillCopyInfo(1)) return false;
    CopyInfoRecord& info = VtlGlobals::CopyInfo;
    info.Colors = new uint32_t[static_cast<size_t>(chosen.size())];
    std::copy(chosen.begin(), chosen.end(), info.Colors);
    info.ColorCount = static_cast<uint32_t>(chosen.size());
    return true;
}

// The menu is made without a parent, so the caller must take it over, as RebuildColorsCopyMenu
// does by passing it to the button.
QMenu* TabClipboard::CreateColorsCopyMenu()
{
    auto* menu = new QMenu();
    FillColorsCopyMenu(menu);
    // a menu built before the latest change of ranges is rebuilt when it
    // opens, so it never offers colours that are gone
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [this, menu]
                     {
                         if (Tab.RecordTable() && Tab.RecordTable()->SelectionChanges != ColorsMenuChanges)
                             FillColorsCopyMenu(menu);
                     });
    return menu;
}

void TabClipboard::RebuildColorsCopyMenu()
{
    if (QToolButton* button = Tab.ToolBars().CopyButton())
        TabToolBars::ReplaceButtonMenu(button, CreateColorsCopyMenu());
}

void TabClipboard::FillColorsCopyMenu(QMenu* menu)
{
    // Clearing deletes the actions the menu owns, which are the colour rows with their buttons.
    // The tab's own command actions belong elsewhere and are only taken out.
    menu->clear();
    menu->addAction(Tab.Action(CopyCommand));
    menu->addAction(Tab.Action(CopyAllCommand));
    menu->addSeparator();
    // The buttons of the menu rows hold indexes into this list, so the list and the rows must be
    // emptied and refilled together.
    Colors.clear();
    // The new entries start unchecked, so there is nothing checked to copy until ChangeColorIcon
    // enables the command again.
    Tab.Action(CopyCheckedRangesCommand)->setEnabled(false);
    if (!Tab.RecordTable()) return;
    // Remembers which state of the selection the menu shows; the handler in CreateColorsCopyMenu
    // compares it on opening and refills the menu when it differs.
    ColorsMenuChanges = Tab.RecordTable()->SelectionChanges;
    const QList<ColourCount> colours = coloursOf(*Tab.RecordTable());
    // The widest numbers are needed before the first row is built, hence a separate pass over the
    // colours.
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
        // QList::value gives an empty icon when the list is shorter than expected, where plain
        // indexing would fail.
        entry.Unchecked = icons.value(0);
        entry.Checked = icons.value(1);
        entry.Rows = colour.Rows;
        Colors.append(entry);

        auto* box = new QGroupBox(menu);
        box->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
        auto* colourButton = new QPushButton(entry.Unchecked, QString(), box);
        colourButton->setFixedWidth(16);
        colourButton->setFlat(true);
        // The button is the context object of its own connection, so the handler goes away with
        // the button when the menu is refilled.
        QObject::connect(colourButton, &QPushButton::clicked, colourButton,
                         [this, colourButton, k] { ChangeColorIcon(colourButton, k); });
        // Range counts are padded on the right and row counts on the left. With range counts 3 and
        // 12 and row counts 7 and 150, the first row shows the 3 followed by one extra space and
        // the 7 after two.
        const QString text = QStringLiteral(" %1 Ranges %2 Rows")
                                 .arg(QString::number(colour.Ranges).leftJustified(rangeWidth))
                                 .arg(colour.Rows, rowWidth);
        auto* textButton = new QPushButton(text, box);
        textButton->setFlat(true);
        textButton->setStyleSheet(QStringLiteral("text-align:left"));
        QObject::connect(textButton, &QPushButton::clicked, textButton, [this, k] { CopyOneColor(k); });
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(4, 0, 0, 0);
        layout->addWidget(colourButton, 0);
        layout->addWidget(textButton, 1);
        // The widget action takes ownership of the box, and the menu owns the action, so clearing
        // the menu frees the whole row.
        auto* place = new QWidgetAction(menu);
        place->setDefaultWidget(box);
        menu->addAction(place);
    }
    if (colours.isEmpty()) return;
    menu->addSeparator();
    menu->addAction(Tab.Action(CopyCheckedRangesCommand));
}

// A colour's own row copies that colour alone; the checks stay for the
// next copy by colours.
void TabClipboard::CopyOneColor(int k)
{
    if (k < 0 || k >= Colors.size()) return;
    // Flags colour k alone for this one copy. With colours 0 and 2 checked, a click on row 1
    // copies only colour 1, and the reset below then flags 0 and 2 again.
    for (int i = 0; i < Colors.size(); ++i)
        Colors[i].Copy = i == k;
    Tab.RowsCopyByColors();
    ResetCopyFlags();
}

void TabClipboard::ResetCopyFlags()
{
    for (ColorsToCopyEntry& entry : Colors)
        entry.Copy = entry.IsChecked;
}

// Flips the check of one colour and keeps the copy flag and the icon in step with it. The command
// for the checked ranges is enabled as long as at least one colour is checked.
void TabClipboard::ChangeColorIcon(QPushButton* button, int k)
{
    if (k < 0 || k >= Colors.size()) return;
    ColorsToCopyEntry& entry = Colors[k];
    entry.IsChecked = !entry.IsChecked;
    entry.Copy = entry.IsChecked;
    button->setIcon(entry.IsChecked ? entry.Checked : entry.Unchecked);
    const bool any =
        std::any_of(Colors.begin(), Colors.end(), [](const ColorsToCopyEntry& e) { return e.IsChecked; });
    Tab.Action(CopyCheckedRangesCommand)->setEnabled(any);
}

// The question about the graph comes last, so the user is not asked to close it for a paste that
// would be refused anyway. An empty clipboard or a missing table is refused without a message.
bool TabClipboard::AcceptsPaste(const char* oneselfText)
{
    const CopyInfoRecord& info = VtlGlobals::CopyInfo;
    if (!info.Source || !Tab.RecordTable()) return false;
    if (info.Source == Tab.RecordTable())
    {
        ShellServices::Information(QString::fromUtf8(oneselfText), true);
        return false;
    }
    // the record store requires an editable destination without filter;
    // the main window, Paste to End and scripts do not check command states
    if (!Tab.RecordTable()->IsEditable())
    {
        ShellServices::Information(QString::fromUtf8(ReadOnlyPaste), true);
        return false;
    }
    return CloseGraphFirst(QStringLiteral("You can't paste rows while the graph is open.\nClose the graph?"));
}

// Role 2 is the case in which a graph is open. Only a clear Yes closes it; any other answer leaves
// it open and stops the caller.
bool TabClipboard::CloseGraphFirst(const QString& question)
{
    if (Tab.GraphRole() != 2) return true;
    if (ShellServices::Question(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) !=
        QMessageBox::Yes)
        return false;
    Tab.CloseGraph();
    return true;
}

void TabClipboard::ReportRecords(int count, const char* what)
{
    const QString text = QStringLiteral("Document \"%1\" : %2 records %3")
                             .arg(QString::fromUtf8(Tab.RecordTable() ? Tab.RecordTable()->Title() : ""))
                             .arg(count)
                             .arg(QString::fromUtf8(what));
    ShellServices::PrintToSystemLog(text);
    ShellServices::PrintToStatusBar(text, false);
}

void TabClipboard::Paste()
{
    if (!AcceptsPaste("Cannot paste into oneself")) return;
    const CopyInfoRecord& info = VtlGlobals::CopyInfo;
    const int current = Tab.RecordTable()->Prefs.CurPossition;
    // A current row outside the view becomes -1, which stands for no row: with 5 view rows, 4 is
    // kept and 5 turns into -1.
    const int position = current >= 0 && current < Tab.Marks().ViewRows() ? current : -1;
    int count = 0;
    const bool done = TableGuard(
        Tab, "RowsPaste",
        [&]
        {
            // Running out of memory is caught inside the guarded step so that it gets its own
            // message. The count of -1 then tells the code below to stop, even if the guard itself
            // reports success.
            try
            {
                // Mode 2 copies all records; modes 0 and 1 share the other call, which also gets
                // the colour list of the record.
                count = info.Mode == 2
                            ? info.Source->CopyAllRecords(*Tab.RecordTable(), position)
                            : info.Source->CopySelectedRecords(*Tab.RecordTable(), info.Colors,
                                                               static_cast<int>(info.ColorCount), position);
            }
            catch (const std::bad_alloc&)
            {
                ShellServices::Information(QString::fromUtf8(TqTable::NOT_ENOUGH_MEMORY), true);
                count = -1;
            }
        });
    // After a failure nothing is reported and the view is not refreshed from here.
    if (!done || count < 0) return;
    ReportRecords(count, "added");
    Tab.AfterFilter();
    Tab.RecalculatePressedButtons();
    Tab.CheckWasEditForAsterisk();
    // Without a current row before the paste, the first row becomes the current one, provided the
    // view has rows now.
    if (position < 0 && Tab.Marks().ViewRows() > 0) Tab.SetCurrentPosition(0);
}

void TabClipboard::Delete()
{
    if (!Tab.RecordTable()) return;
    if (!Tab.RecordTable()->IsEditable())
    {
        ShellServices::Information(QString::fromUtf8(ReadOnlyDelete), true);
        return;
    }
    // Both values are read before anything is deleted, since the question and the final report
    // need the numbers as they were.
    const int selected = Tab.RecordTable()->NumSelected;
    const int current = Tab.RecordTable()->Prefs.CurPossition;
    // With no selection the current row is the one to delete, so it has to lie inside the view.
    if (Tab.Marks().ViewRows() == 0 || (selected == 0 && (current < 0 || current >= Tab.Marks().ViewRows())))
        return;
    if (!CloseGraphFirst(QStringLiteral("You can't delete rows while the graph is open.\nClose the graph?")))
        return;
    // The row number shown to the user counts from one: current row 0 is asked about as row #1.
    const QString question = selected > 0
                                 ? QStringLiteral("Are you sure to delete %1 selected rows?").arg(selected)
                                 : QStringLiteral("Are you sure to delete row #%1").arg(current + 1);
    if (ShellServices::Question(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
        QMessageBox::No)
        return;
    const int count = selected > 0 ? selected : 1;
    if (!TableGuard(Tab, "RowsDelete", [&] { Tab.RecordTable()->DelRecords(); })) return;
    Tab.AfterFilter();
    Tab.CheckWasEditForAsterisk();
    ReportRecords(count, "deleted");
}
