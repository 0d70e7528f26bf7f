// The columns command of the table tab: the columns dialog over the tab's
// column list and the table's display formats.
#include "TabTable.h"

#include "ShellMessages.h"
#include "ShellServices.h"
#include "TqTable.h"
#include "UserDialogs.h"

namespace
{
constexpr int ColumnsChanged = 1;
constexpr int FormatsChanged = 2;
} // namespace

// The dialog copies what the user changed back itself; the tab only rebuilds
// what the change touched. A new order or set of columns needs a new model
// only, a new format also the records' display strings.
void TabTable::onEditColumns()
{
    const int result = UserDialogs::Current().RunFieldsDialog(this, &ChangeablePrefs().Fields,
                                                              &RecordTable()->Prefs.Fields, RecordTable());
    if ((result & (ColumnsChanged | FormatsChanged)) == 0) return;
    Halvo::TQ::Print(tqGui, 0, 1, "onEditColumns", "Document \"%s\": columns dialog result %d",
                     RecordTable()->Title(), result);
    if (result & FormatsChanged)
    {
        const QByteArray line =
            QByteArray("Document \"") + RecordTable()->Title() + "\": refreshing data due to format change";
        ShellServices::PrintToSystemLogAndStatusBar(line.constData());
        RecordTable()->ReformatTableData();
        UpdateCreationTimeInfo();
    }
    RecalculateBase();
}
