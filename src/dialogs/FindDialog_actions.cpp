// The action buttons of the find dialog: each reaches the table through the
// current tab and the table's one search object.
#include "FindDialog.h"

#include "OperationHistory.h"
#include "ScriptLogicalExpParser.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

namespace
{
constexpr int PinPhraseCommand = 83;
}

bool FindDialog::PrepareFind(TabTable* tab)
{
    if (Tabs->currentIndex() == 1)
    {
        tab->QuickSearch().AddStringToSearchHistory(ByFields->MakeFindStringFromFileds(), MatchCaseOn(), 1);
        return true;
    }
    const int mode = Basic->Complex->isChecked() ? 1 : 0;
    if (tab->QuickSearch().AddStringToSearchHistory(Basic->Expression->toPlainText(), MatchCaseOn(), mode))
        return true;
    // the tab tells the user itself when the table's expression is empty
    // or incorrect
    if (tab->QuickSearch().AskEmptySearchExpression())
        UserDialogs::Current().Information(this, QStringLiteral("Find"),
                                           QStringLiteral("Error in complex expression!"));
    return false;
}

void FindDialog::PressedFindNext()
{
    TabTable* tab = CurrentTab();
    if (tab && PrepareFind(tab)) tab->QuickSearch().SearchForwardBase();
}

void FindDialog::PressedFindBack()
{
    TabTable* tab = CurrentTab();
    if (tab && PrepareFind(tab)) tab->QuickSearch().SearchBackwardBase();
}

void FindDialog::PressedSelect()
{
    TabTable* tab = CurrentTab();
    if (!tab || !PrepareFind(tab) || !tab->QuickSearch().AskEmptySearchExpression()) return;
    TqTableSearch& search = TableSearchOf(*tab->RecordTable());
    int count = 0;
    TableGuard(*tab, "FindDialogSelect",
               [&] { count = search.SearchSelectionOn(*tab->RecordTable(), tab->ViewPrefs().ColorSelect); });
    const int rows = tab->Marks().ViewRows();
    if (rows > 0) tab->SetCurrentPosition(std::clamp(tab->RecordTable()->Prefs.CurPossition, 0, rows - 1));
    // the idle step refreshes the outline pane when it sees a new count
    tab->SetSeenSelectionChanges(0);
    tab->Marks().AfterSelect(count);
}

void FindDialog::PressedBookmark()
{
    TabTable* tab = CurrentTab();
    if (tab && PrepareFind(tab) && tab->QuickSearch().AskEmptySearchExpression()) tab->BookmarkByCond();
}

void FindDialog::PressedPinPhrase()
{
    TabTable* tab = CurrentTab();
    if (!tab || !PrepareFind(tab) || tab->Pins().isCurrentFixed()) return;
    if (QAction* pin = tab->Action(PinPhraseCommand)) pin->setChecked(true);
    tab->Pins().PinPhrase(-1);
}

void FindDialog::PressedFilter(bool checked)
{
    TabTable* tab = CurrentTab();
    if (tab)
    {
        TabMarks::FilterUpdatesGuard guard{tab->Marks()};
        if (tab->RecordTable()->FilterOn) tab->ClearFilter();
        if (checked) FilterOn(*tab);
    }
    // a refused filter must not leave the button down
    SetFilterChecked(tab && tab->RecordTable()->FilterOn);
}

void FindDialog::FilterOn(TabTable& tab)
{
    if (!PrepareFind(&tab) || !tab.Marks().AskPreFilter(false)) return;
    const int total = tab.Marks().ViewRows();
    TqTableSearch& search = TableSearchOf(*tab.RecordTable());
    int count = -1;
    if (!TableGuard(tab, "FindDialogFilter", [&] { count = search.SearchFilterOn(*tab.RecordTable()); })) count = -1;
    tab.Marks().AskPostFilter(count, total);
    tab.AfterFilter(ByFields);
    const ScriptLogicalExpParser* expression = search.SearchExpr;
    tab.History().SaveOpearation(OP_FILTER, expression ? expression->Text() : nullptr, nullptr,
                                 expression ? expression->GetMode() : 0,
                                 expression && expression->MatchCase() ? 1 : 0, 0);
}

void FindDialog::PressedLoadRow()
{
    TabTable* tab = CurrentTab();
    if (!tab || !tab->TableView()) return;
    // no current row (an empty table, a row left past the end by a filter):
    // there is no record to read
    const int row = tab->TableView()->currentIndex().row();
    if (row < 0 || row >= tab->Marks().ViewRows()) return;
    TqdRecord& record = (*tab->RecordTable())[row];
    if (Tabs->currentIndex() == 1)
    {
        LoadRowIntoRows(*tab, record);
        return;
    }
    tab->QuickSearch().AddStringToSearchHistory(Basic->Expression->toPlainText(), MatchCaseOn(),
                                                Basic->Complex->isChecked() ? 1 : 0);
    Basic->Complex->setChecked(true);
    Basic->Expression->setPlainText(tab->QuickSearch().MakeFieldsStringFromeRec(record));
}

void FindDialog::LoadRowIntoRows(TabTable& tab, TqdRecord& record)
{
    const QList<int> fields = ColumnsOf(&tab);
    for (int i = 0; i < ByFields->Checks.size() && i < fields.size(); ++i)
    {
        ByFields->Checks[i]->setChecked(false);
        ByFields->ResetOperator(i, fields[i]);
        if (!fieldIsValid(fields[i])) continue;
        const QByteArray value(record.DisplayString(fields[i]));
        if (value.isEmpty()) continue;
        // bytes that are not UTF-8 would come back from the edit as other
        // bytes, and the row would never match the record it was loaded
        // from: the field is left out, as the Basic page leaves it out
        if (!IsUtf8(value))
        {
            ByFields->Values[i]->clear();
            continue;
        }
        ByFields->Values[i]->setText(QString::fromUtf8(value));
        ByFields->Checks[i]->setChecked(true);
    }
    ByFields->ControlCheckedState(0);
}

bool FindDialog::IsUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}
