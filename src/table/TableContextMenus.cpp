// The table view's three context menus, the word under the pointer that the
// cell menu offers to search for, and the searches its entries carry.

#include "TableContextMenus.h"

#include "ComActionId.h"
#include "Fields.h"
#include "PrefData.h"
#include "ShellServices.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "ValueExpression.h"
#include "VtlGlobals.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>

const char* const TableContextMenus::NoExpressionText = "No search expression can be built from these values";

TableContextMenus::TableContextMenus(TabTable& tab) : Tab(tab) {}

// The index is a plain QModelIndex, which does not follow later inserts or removals. A result
// other than -1 means only that a cell was once set, not that the row still exists.
int TableContextMenus::CellRow() const
{
    return Cell.isValid() ? Cell.row() : -1;
}

// Words are measured in the text as it is painted: indented by nesting, cut
// to the column's width. x counts from the clicked column's left edge.
QString TableContextMenus::FindWordUnderCursor(const QString& text, int field, int x, int nest) const
{
    // Fields outside the valid range, or without the 1 in this parameter, are not measured at all:
    // the whole text is the answer wherever the click fell.
    if (!fieldIsValid(field) || PrefGlobal::FieldsGuiParams[field][2] != 1) return text;
    QString result = text;
    // Rebuilds the painted form, so that the widths measured below match the screen. At nest 2 the
    // text follows 6 blanks and one more, so its first word starts at index 7; left(width) caps
    // the blanks of very deep rows.
    if (field == FIELD_TEXT && nest > 0 && Tab.ViewPrefs().IndentText)
    {
        const int width =
            PrefGlobal::FieldsGuiParams[FIELD_TEXT][Tab.RecordTable()->Prefs.NormalizeTime ? 1 : 0];
        QString indent = QString(QStringLiteral("   ")).repeated(nest).left(width);
        result = (indent + QLatin1Char(' ') + text).leftJustified(width);
    }
    // Letters, digits, underscore and - $ & # @ belong to a word: "open file-1, $x" gives "open",
    // "file-1" and "$x".
    static const QRegularExpression separators(QStringLiteral("[^\\w\\-\\$&#@]+"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    // With a single word there is nothing to choose. The result may still carry the indent and
    // padding added above, so callers that need the bare value must trim it.
    if (words.size() <= 1) return result;
    const QFontMetrics metrics(PrefGlobal::Fonts[PrefGlobal::TableViewFont]);
    for (const QString& word : words)
    {
        const int position = result.indexOf(word);
        // Measures from the start of the text through one character past the word, so the
        // separator after a word counts as part of it. Words are tried left to right, and the
        // first whose right edge lies beyond x wins.
        const int width = metrics.horizontalAdvance(result.left(position + word.size() + 1));
        if (width + PrefGlobal::TabTableTextHorizontalShift > x) return word;
    }
    // The pointer is right of the last word: the whole text is meant.
    return result;
}

void TableContextMenus::AddPasteEntries(QMenu& menu)
{
    // Both entries are left out, not disabled, when nothing was copied or the table cannot be
    // edited.
    const bool canPaste = VtlGlobals::CopyInfo.Source != nullptr && Tab.RecordTable()->IsEditable();
    if (!canPaste) return;
    menu.addAction(Tab.Action(PasteCommand));
    menu.addAction(Tab.Action(PasteToEndCommand));
}

// Entries whose values make no expression are shown disabled; their data
// stays empty, so a script that triggers them anyway finds nothing to run.
void TableContextMenus::AddCellEntries(QMenu& menu, const QModelIndex& cell, int x)
{
    // Preferences, formats and display strings go by field, not by view column, so the column is
    // translated first. A column without a valid field counts as an empty text.
    const int field = Tab.TableModel()->FieldOfColumn(cell.column());
    TqdRecord& record = (*Tab.RecordTable())[cell.row()];
    const QByteArray bytes(fieldIsValid(field) ? record.DisplayString(field) : "");
    const QString cellText = ShellServices::FromEngine(bytes.constData());
    const QString word = FindWordUnderCursor(cellText, field, x, record.Nest);

    menu.addAction(Tab.Action(CopyCommand));
    // These actions belong to the tab and are used again at the next opening, so label, data and
    // enabled state must be set each time. The label is shortened, while the data keeps the full
    // cell text.
    QAction* copyCell = Tab.Action(CopyCellCommand);
    copyCell->setText(QStringLiteral("Copy cell: ") + VtlGlobals::CutStringToLenth(cellText));
    copyCell->setData(cellText);
    menu.addAction(copyCell);
    AddPasteEntries(menu);
    menu.addAction(Tab.Action(EraseCommand));
    menu.addSeparator();
    menu.addAction(Tab.Action(SetTimeZeroHereCommand));
    menu.addAction(Tab.Action(SelectFunctionContextCommand));
    menu.addSeparator();

    // A string field may come back with the indent and padding of its painted form, which would
    // spoil the search value.
    const QByteArray value = fieldIsString(field) ? word.trimmed().toUtf8() : word.toUtf8();
    const QString condition = QString::fromUtf8(ValueExpression::Term(
        field, fieldIsValid(field) ? Tab.RecordTable()->Prefs.Fields.format[field] : 0, value));
    QAction* find = Tab.Action(CustomFindCommand);
    // Without a condition the label falls back to the bare word, but the data stays empty;
    // MenuExpression relies on that.
    find->setText(QStringLiteral("Find: ") +
                  VtlGlobals::CutStringToLenth(condition.isEmpty() ? word : condition));
    find->setData(condition);
    find->setEnabled(!condition.isEmpty());
    menu.addAction(find);
    QAction* load = Tab.Action(LoadRowToFindCommand);
    const QString row = Tab.QuickSearch().MakeFieldsStringFromeRec(record);
    load->setData(row);
    load->setEnabled(!row.isEmpty());
    menu.addAction(load);

    if (Tab.RecordTable()->FilterOn) menu.addAction(Tab.Action(ClearFilterCommand));
    // Opening the menu on a row of a range already replaces the outline pane's selection, even if
    // no entry is chosen. The last row is inclusive: First 10 and Count 5 give 10 to 14.
    if (const TqTableRange* range = record.Range)
    {
        Tab.OutlinePane().SelectedRanges().clear();
        Tab.OutlinePane().SelectedRanges().push_back(
            {range->First, range->First + range->Count - 1, cell.row(), 0});
        menu.addSeparator();
        menu.addAction(Tab.Action(ReplaceSelectionColorCommand));
    }
}

// A click where no cell lies (below the last row) gets the menu of an empty
// table.
void TableContextMenus::CellMenu(QPoint pos)
{
    TabTableView* view = Tab.TableView();
    if (!view) return;
    // The menu lives on the stack. Adding an existing action does not hand over its ownership, so
    // the tab's actions survive the menu.
    QMenu menu(&Tab);
    const QModelIndex cell = view->indexAt(pos);
    if (Tab.TableModel()->rowCount() > 0 && cell.isValid())
    {
        // Stored before the menu runs, so that a triggered command finds this cell. A click
        // outside the cells leaves the earlier one in place.
        Cell = cell;
        // The column's left edge is negative when it is scrolled partly out of view: pos.x() 40
        // and an edge at -60 give x 100.
        AddCellEntries(menu, cell, pos.x() - view->columnViewportPosition(cell.column()));
    }
    else
        AddPasteEntries(menu);
    menu.addSeparator();
    QAction* relative = Tab.Action(RelativeTimeCommand);
    relative->setChecked(Tab.RecordTable()->Prefs.NormalizeTime);
    menu.addAction(relative);
    QAction* insertFunc = Tab.Action(InsertFunctionCommand);
    insertFunc->setChecked(Tab.ViewPrefs().InsertFunc);
    menu.addAction(insertFunc);
    QAction* indent = Tab.Action(IndentTextCommand);
    indent->setChecked(Tab.ViewPrefs().IndentText);
    menu.addAction(indent);
    UserDialogs::Current().ExecMenu(&menu, view->viewport()->mapToGlobal(pos));
}

void TableContextMenus::RowNumbersMenu(QPoint pos)
{
    TabTableView* view = Tab.TableView();
    if (!view) return;
    QMenu menu(&Tab);
    menu.addAction(Tab.Action(ShowPresentationErrorsCommand));
    UserDialogs::Current().ExecMenu(&menu, view->viewport()->mapToGlobal(pos));
}

void TableContextMenus::ColumnsMenu(QPoint pos)
{
    TabTableView* view = Tab.TableView();
    if (!view) return;
    QMenu menu(&Tab);
    // Unlike the tab's shared actions, this one is created by the menu and goes with it.
    QAction* edit = menu.addAction(QStringLiteral("Edit columns"));
    // the columns dialog's slot belongs to the tab's column handling
    if (Tab.metaObject()->indexOfSlot("onEditColumns()") >= 0)
        QObject::connect(edit, SIGNAL(triggered()), &Tab, SLOT(onEditColumns()));
    UserDialogs::Current().ExecMenu(&menu, view->viewport()->mapToGlobal(pos));
}

// Reads what AddCellEntries stored at the last opening, so a command run without the menu works on
// that cell's values. A missing action counts as an empty expression.
QString TableContextMenus::MenuExpression(int command) const
{
    const QAction* action = Tab.Action(command);
    const QString expression = action ? action->data().toString() : QString();
    if (expression.isEmpty()) ShellServices::PrintToStatusBar(NoExpressionText, false);
    return expression;
}

void TableContextMenus::FindCellValue()
{
    const QString expression = MenuExpression(CustomFindCommand);
    if (!expression.isEmpty()) Tab.OpenFindDialog(expression);
}

void TableContextMenus::FindRowValues()
{
    const QString expression = MenuExpression(LoadRowToFindCommand);
    if (!expression.isEmpty()) Tab.OpenFindDialog(expression);
}
