// Marking rows: selecting and deselecting ranges and records on the tab's
// table, the search expression built from a record, the check of the
// table's search expression, and the jump and outline kind flags. These run
// on a tab whether or not its widgets are shown: the dialogs, the graph tab
// and scripts call them.

#include "TabBase.h"

#include "Fields.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "TqTable.h"
#include "TqdRecord.h"
#include "ValueExpression.h"
#include "TableGuard.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"

#include <QAction>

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

// Both bounds are clamped before anything is recorded or reported: a Shift
// gesture before any press, or a jump from no current row, hands in -1.
void TabBase::AddOrRemoveRowSelection(int from, int to, bool on, unsigned colour)
{
    const int rows = Table ? Table->Size : 0;
    if (rows <= 0) return;
    from = std::clamp(from, 0, rows - 1);
    to = std::clamp(to, 0, rows - 1);
    if (colour == 0) colour = Prefs.ColorSelect;
    const bool done =
        TableGuard(*this, "AddOrRemoveRowSelection", [&] { Table->SelRangeSet(from, to, on, colour); });
    if (!done) return;
    SaveOpearation(on ? OP_SELECT : OP_DESELECT, nullptr, nullptr, from, to, on ? colour : 0);
    ShellServices::PrintToStatusBar(rangeStatus(on, from, to), false);
    RecalculateLocalInformer();
    UpdateBase();
}

void TabBase::AddOrRemoveRecordSelection(int row, TqdRecord& record, bool on)
{
    if (!Table || row < 0 || row >= Table->Size) return;
    const unsigned colour = Prefs.ColorSelect;
    const bool done = TableGuard(*this, "AddOrRemoveRecordSelection",
                                 [&]
                                 {
                                     if (on)
                                         Table->RecordSelectOrReselectHelper(row, record, colour);
                                     else
                                         Table->RecordDeselectHelper(row, record);
                                 });
    if (!done) return;
    SaveOpearation(on ? OP_SELECT : OP_DESELECT, nullptr, nullptr, row, row, on ? colour : 0);
    ShellServices::PrintToStatusBar(QStringLiteral("%1 row %2")
                                        .arg(on ? QStringLiteral("Selected") : QStringLiteral("Deselected"))
                                        .arg(row + 1),
                                    false);
    RecalculateLocalInformer();
    UpdateBase();
}

// Terms are whole or left out, and the expression stops before the term
// that would pass the engine's string limit.
QString TabBase::MakeFieldsStringFromeRec(TqdRecord& record)
{
    const QByteArray joiner =
        UserDialogs::Current().FindDialogAndChecked() ? QByteArrayLiteral(" && ") : QByteArrayLiteral(" || ");
    QByteArray expression;
    const PrefTableFields& columns = Prefs.Fields;
    for (int column = 0; column < columns.Count && column < FIELD_Nums; ++column)
    {
        const int field = columns.Field[column];
        if (!fieldIsValid(field)) continue;
        const QByteArray value(record.DisplayString(field));
        const QByteArray term = ValueExpression::Term(field, Table->Prefs.Fields.format[field], value);
        if (term.isEmpty()) continue;
        if (!ValueExpression::Append(expression, term, joiner)) break;
    }
    return QString::fromUtf8(expression);
}

// A text the table refused (it did not compile, or was too long) is told
// apart from no text at all.
bool TabBase::AskEmptySearchExpression()
{
    if (!Table) return false;
    const TqTableSearch& search = TableSearchOf(*Table);
    if (search.SearchExpr && search.SearchState >= TqTableSearch::STATE_SIMPLE) return true;
    const bool refused = search.LastError() && search.LastError()[0] != 0;
    ShellServices::Information(refused ? QStringLiteral("Incorrect search expression")
                                       : QStringLiteral("Search expression is empty"),
                               true);
    return false;
}
