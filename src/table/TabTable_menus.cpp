// The table view's three context menus and the word under the pointer that
// the cell menu offers to search for.

#include "TabTable.h"

#include "Fields.h"
#include "PrefData.h"
#include "ShellServices.h"
#include "TabQuickSearch.h"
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

namespace
{
// These numbers are the keys passed to Action(), which hands out the tab's shared actions; the
// menus below only arrange them and refresh their text, data and state.
constexpr int CopyCommand = 65;
constexpr int PasteCommand = 68;
constexpr int PasteToEndCommand = 69;
constexpr int EraseCommand = 70;
constexpr int Time0HereCommand = 41;
constexpr int FuncContextCommand = 73;
constexpr int CopyCellCommand = 85;
constexpr int CustomFindCommand = 86;
constexpr int LoadRowCommand = 87;
constexpr int ClearFilterCommand = 79;
constexpr int ReplaceColorCommand = 92;
constexpr int RelativeTimeCommand = 40;
constexpr int InsertFuncCommand = 38;
constexpr int IndentTextCommand = 39;
constexpr int ShowPresentationErrorsCommand = 42;
constexpr int TableViewFont = 0;
} // namespace

const char* const TabTable::NoExpressionText = "No search expression can be built from these values";

// Words are measured in the text as it is painted: indented by nesting, cut
// to the column's width. x counts from the clicked column's left edge.
QString TabTable::FindWordUnderCursor(const QString& text, int field, int x, int nest) const
{
    // The validity test comes first because the field is used as an index right after it. Fields
    // that are not split into words give back their whole text.
    if (!fieldIsValid(field) || PrefGlobal::FieldsGuiParams[field][2] != 1) return text;
    QString result = text;
    if (field == FIELD_TEXT && nest > 0 && Prefs.IndentText)
    {
        const int width = PrefGlobal::FieldsGuiParams[FIELD_TEXT][Table->Prefs.NormalizeTime ? 1 : 0];
        // Three spaces per level, limited to the column width: at nest 2 the indent is 6 spaces,
        // and with the separating space the text starts at position 7. The padding that follows
        // never shortens a longer text.
        QString indent = QString(QStringLiteral("   ")).repeated(nest).left(width);
        result = (indent + QLatin1Char(' ') + text).leftJustified(width);
    }
    // Letters, digits, underscore and the characters - $ & # @ stay inside a word, so "foo-bar,
    // x@y" gives "foo-bar" and "x@y".
    static const QRegularExpression separators(QStringLiteral("[^\\w\\-\\$&#@]+"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    // With one word or none there is nothing to choose, so the whole text is returned, indent and
    // padding included; AddCellEntries trims it for string fields.
    if (words.size() <= 1) return result;
    const QFontMetrics metrics(PrefGlobal::Fonts[TableViewFont]);
    for (const QString& word : words)
    {
        const int position = result.indexOf(word);
        // Measures from the start of the text to one character past the word, so the gap after a
        // word still belongs to it. A 4-letter word at position 7 is measured over 12 characters.
        // The first word that reaches beyond x wins, and a click past the last one yields the
        // whole text.
        const int width = metrics.horizontalAdvance(result.left(position + word.size() + 1));
        if (width + PrefGlobal::TabTableTextHorizontalShift > x) return word;
    }
    return result;
}

// Both paste entries appear together or not at all: a copy source must be set and this table must
// be editable.
void TabTable::AddPasteEntries(QMenu& menu)
{
    const bool canPaste = VtlGlobals::CopyInfo.Source != nullptr && Table->IsEditable();
    if (!canPaste) return;
    menu.addAction(Action(PasteCommand));
    menu.addAction(Action(PasteToEndCommand));
}

// Entries whose values make no expression are shown disabled; their data
// stays empty, so a script that triggers them anyway finds nothing to run.
void TabTable::AddCellEntries(QMenu& menu, const QModelIndex& cell, int x)
{
    const int field = Model->FieldOfColumn(cell.column());
    TqdRecord& record = (*Table)[cell.row()];
    const QByteArray bytes(fieldIsValid(field) ? record.DisplayString(field) : "");
    const QString cellText = ShellServices::FromEngine(bytes.constData());
    const QString word = FindWordUnderCursor(cellText, field, x, record.Nest);

    menu.addAction(Action(CopyCommand));
    QAction* copyCell = Action(CopyCellCommand);
    copyCell->setText(QStringLiteral("Copy cell: ") + VtlGlobals::CutStringToLenth(cellText));
    // The label is shortened for the menu, but the data keeps the full cell text, which
    // CopyOneCell puts on the clipboard.
    copyCell->setData(cellText);
    menu.addAction(copyCell);
    AddPasteEntries(menu);
    menu.addAction(Action(EraseCommand));
    menu.addSeparator();
    menu.addAction(Action(Time0HereCommand));
    menu.addAction(Action(FuncContextCommand));
    menu.addSeparator();

    // For string fields this removes the indent and padding FindWordUnderCursor may have left
    // around the text; other fields are passed on unchanged.
    const QByteArray value = fieldIsString(field) ? word.trimmed().toUtf8() : word.toUtf8();
    const QString condition = QString::fromUtf8(
        ValueExpression::Term(field, fieldIsValid(field) ? Table->Prefs.Fields.format[field] : 0, value));
    QAction* find = Action(CustomFindCommand);
    // When no condition can be built, the label falls back to the plain word, and the entry is
    // disabled below.
    find->setText(QStringLiteral("Find: ") +
                  VtlGlobals::CutStringToLenth(condition.isEmpty() ? word : condition));
    find->setData(condition);
    find->setEnabled(!condition.isEmpty());
    menu.addAction(find);
    QAction* load = Action(LoadRowCommand);
    // Unlike the entry above, this expression is made from the whole record, not from the clicked
    // word; LoadCurrentToFind reads it back.
    const QString row = QuickSearch().MakeFieldsStringFromeRec(record);
    load->setData(row);
    load->setEnabled(!row.isEmpty());
    menu.addAction(load);

    if (Table->FilterOn) menu.addAction(Action(ClearFilterCommand));
    if (const TqTableRange* range = record.Range)
    {
        // The last row is inclusive: First 10 with Count 5 gives 10-14. The assignment replaces
        // the outline pane's whole selection, so merely opening the menu on a row with a range
        // narrows it to that range.
        const RangeFromTo cellRange{range->First, range->First + range->Count - 1, cell.row(), 0};
        OutlinePane().SelectedRanges().assign(1, cellRange);
        menu.addSeparator();
        menu.addAction(Action(ReplaceColorCommand));
    }
}

// A click where no cell lies (below the last row) gets the menu of an empty
// table.
void TabTable::customMenuRequested(QPoint pos)
{
    if (!View) return;
    // The menu lives only for this call. Adding an existing action does not give the menu
    // ownership, so the shared actions outlast it.
    QMenu menu(this);
    const QModelIndex cell = View->indexAt(pos);
    if (Model->rowCount() > 0 && cell.isValid())
    {
        // Kept for commands that run from the menu: SelectByFuncContext takes its row from here
        // and checks it against the view again.
        MenuCell = cell;
        // Turns the view's x into one relative to the clicked column: a click at 250 in a column
        // starting at 180 passes 70. Horizontal scrolling is already part of the column's
        // position.
        AddCellEntries(menu, cell, pos.x() - View->columnViewportPosition(cell.column()));
    }
    else
        AddPasteEntries(menu);
    menu.addSeparator();
    QAction* relative = Action(RelativeTimeCommand);
    // The check marks are set from the preferences each time the menu opens, so they also show
    // changes made elsewhere.
    relative->setChecked(Table->Prefs.NormalizeTime);
    menu.addAction(relative);
    QAction* insertFunc = Action(InsertFuncCommand);
    insertFunc->setChecked(Prefs.InsertFunc);
    menu.addAction(insertFunc);
    QAction* indent = Action(IndentTextCommand);
    indent->setChecked(Prefs.IndentText);
    menu.addAction(indent);
    UserDialogs::Current().ExecMenu(&menu, View->viewport()->mapToGlobal(pos));
}

void TabTable::customVerticalMenu(QPoint pos)
{
    if (!View) return;
    QMenu menu(this);
    menu.addAction(Action(ShowPresentationErrorsCommand));
    UserDialogs::Current().ExecMenu(&menu, View->viewport()->mapToGlobal(pos));
}

void TabTable::customHorizontalMenu(QPoint pos)
{
    if (!View) return;
    QMenu menu(this);
    // This action is created by the menu and goes away with it, so its connection is made anew for
    // each menu. The slot is looked up by name at run time, and without it the entry stays
    // unconnected.
    QAction* edit = menu.addAction(QStringLiteral("Edit columns"));
    // the columns dialog's slot belongs to the tab's column handling
    if (metaObject()->indexOfSlot("onEditColumns()") >= 0)
        connect(edit, SIGNAL(triggered()), this, SLOT(onEditColumns()));
    UserDialogs::Current().ExecMenu(&menu, View->viewport()->mapToGlobal(pos));
}

// A missing action and empty data end alike: the status bar shows the message and the caller gets
// an empty string, which it must take as a sign not to open the find dialog.
QString TabTable::MenuExpression(int command) const
{
    const QAction* action = Action(command);
    const QString expression = action ? action->data().toString() : QString();
    if (expression.isEmpty()) ShellServices::PrintToStatusBar(NoExpressionText, false);
    return expression;
}

void TabTable::CustomFind()
{
    const QString expression = MenuExpression(CustomFindCommand);
    if (!expression.isEmpty()) OpenFindDialog(expression);
}

void TabTable::LoadCurrentToFind()
{
    const QString expression = MenuExpression(LoadRowCommand);
    if (!expression.isEmpty()) OpenFindDialog(expression);
}
