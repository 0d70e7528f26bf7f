// The action buttons of the find dialog: each reaches the table through the
// current tab and the table's one search object.
#include "FindDialog.h"

#include "TabTable.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

bool FindDialog::PrepareFind(TabTable* tab)
{
    if (Tabs->currentIndex() == 1)
    {
        tab->UseSearchText(ByFields->MakeFindStringFromFileds(), MatchCaseOn(), 1);
        return true;
    }
    const int mode = Basic->Complex->isChecked() ? 1 : 0;
    if (tab->UseSearchText(Basic->Expression->toPlainText(), MatchCaseOn(), mode)) return true;
    // the tab tells the user itself when the table's expression is empty
    // or incorrect
    if (tab->CheckSearchExpression())
        UserDialogs::Current().Information(this, QStringLiteral("Find"),
                                           QStringLiteral("Error in complex expression!"));
    return false;
}

void FindDialog::PressedFindNext()
{
    TabTable* tab = CurrentTab();
    if (tab && PrepareFind(tab)) tab->FindMatch(true);
}

void FindDialog::PressedFindBack()
{
    TabTable* tab = CurrentTab();
    if (tab && PrepareFind(tab)) tab->FindMatch(false);
}

void FindDialog::PressedSelect()
{
    TabTable* tab = CurrentTab();
    if (tab && PrepareFind(tab)) tab->SelectMatches();
}

void FindDialog::PressedBookmark()
{
    TabTable* tab = CurrentTab();
    if (tab && PrepareFind(tab)) tab->BookmarkMatches();
}

void FindDialog::PressedPinPhrase()
{
    TabTable* tab = CurrentTab();
    if (tab && PrepareFind(tab)) tab->PinMatches();
}

void FindDialog::PressedFilter(bool checked)
{
    TabTable* tab = CurrentTab();
    if (tab)
        tab->ReplaceFilter(
            checked, [this, tab] { return PrepareFind(tab); }, ByFields);
    // a refused filter must not leave the button down
    SetFilterChecked(tab && tab->RecordTable()->FilterOn);
}

void FindDialog::PressedLoadRow()
{
    TabTable* tab = CurrentTab();
    if (!tab || !tab->TableView()) return;
    // no current row (an empty table, a row left past the end by a filter):
    // there is no record to read
    const int row = tab->TableView()->currentIndex().row();
    if (row < 0 || row >= tab->RecordTable()->Size) return;
    TqdRecord& record = (*tab->RecordTable())[row];
    if (Tabs->currentIndex() == 1)
    {
        LoadRowIntoRows(*tab, record);
        return;
    }
    tab->UseSearchText(Basic->Expression->toPlainText(), MatchCaseOn(), Basic->Complex->isChecked() ? 1 : 0);
    Basic->Complex->setChecked(true);
    Basic->Expression->setPlainText(tab->RecordExpression(record));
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
