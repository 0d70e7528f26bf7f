// The record clipboard of the table tab: the rich and plain copies of its
// rows, Paste to End and the copy of one cell.
#include "TableClipboard.h"

#include "ComActionId.h"
#include "PrefData.h"
#include "ShellServices.h"
#include "TabTable.h"
#include "TableGuard.h"
#include "TableTextExport.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <new>

TableClipboard::TableClipboard(TabTable& tab) : Tab(tab), Rich(tab) {}

// The records come from the source table named in CopyInfo, not from the system clipboard.
// AcceptsPaste must pass before that source is used.
void TableClipboard::PasteToBottom()
{
    if (!Tab.Clipboard().AcceptsPaste("Cannot paste to oneself. Please paste to other document.")) return;
    const CopyInfoRecord& info = VtlGlobals::CopyInfo;
    int count = 0;
    const bool done =
        TableGuard(Tab, "RowsPasteToBottom",
                   [&]
                   {
                       // Caught inside the guarded code, so the guard sees a normal end and done
                       // is true; the -1 in count carries the failure out and stops the refresh
                       // and the report below.
                       try
                       {
                           // every selected range, whatever colours were chosen
                           count = info.Mode == 2
                                       ? info.Source->CopyAllRecords(*Tab.RecordTable(), -1)
                                       : info.Source->CopySelectedRecords(*Tab.RecordTable(), nullptr, 0, -1);
                       }
                       catch (const std::bad_alloc&)
                       {
                           ShellServices::Information(QString::fromUtf8(TqTable::NOT_ENOUGH_MEMORY), true);
                           count = -1;
                       }
                   });
    if (!done || count < 0) return;
    Tab.AfterFilter(nullptr);
    Tab.RecalculatePressedButtons();
    Tab.CheckWasEditForAsterisk();
    Tab.Clipboard().ReportRecords(count, "added");
}

void TableClipboard::CopyOneCell()
{
    QAction* action = Tab.Action(CopyCellCommand);
    QApplication::clipboard()->setText(action->data().toString(), QClipboard::Clipboard);
    // Cleared so that no later copy can pick up this cell's text.
    action->setData(QVariant());
    ShellServices::PrintToStatusBar(QStringLiteral("Data saved in clipboard"), false);
}

// cutAll matters only in mode 2 with rows selected: false gives the view as one range, true cuts
// it at the selected ranges.
void TableClipboard::RangesFromCopyInfo(bool cutAll)
{
    Tab.OutlinePane().SelectedRanges().clear();
    const int rows = Tab.Marks().ViewRows();
    const CopyInfoRecord& info = VtlGlobals::CopyInfo;
    auto add = [this](int first, int last) {
        Tab.OutlinePane().SelectedRanges().push_back({first, last, 0, 0});
    };
    if (info.Mode == 1)
    {
        // The ranges drive the outer loop, so the list keeps the table's row order whatever the
        // order of the colours.
        for (const TqTableRange* range = Tab.RecordTable()->Ranges.First; range; range = range->Next)
            for (const TabClipboard::ColorsToCopyEntry& entry : Tab.Clipboard().ColorsToCopy())
                if (entry.Copy && entry.Color == range->Kind) add(range->First, range->Last());
        return;
    }
    // With nothing selected the current row stands for the selection, which matches the count of 1
    // in CopyInfoRowCount.
    if (Tab.RecordTable()->NumSelected == 0)
    {
        if (info.Mode == 2)
            add(0, rows - 1);
        else
            add(Tab.RecordTable()->Prefs.CurPossition, Tab.RecordTable()->Prefs.CurPossition);
        return;
    }
    if (info.Mode == 2 && !cutAll)
    {
        add(0, rows - 1);
        return;
    }
    // every row in view, in runs that alternate between gaps and ranges so
    // that the rich copy colours each run as one
    int last = -1;
    // With 10 rows and ranges 2-4 and 7-7, mode 2 gives 0-1, 2-4, 5-6, 7-7 and 8-9; other modes
    // give only the two ranges. Starting last at -1 means a range at row 0 has no gap before it.
    // The ranges must be in ascending order.
    for (const TqTableRange* range = Tab.RecordTable()->Ranges.First; range; range = range->Next)
    {
        if (info.Mode == 2 && range->First != last + 1) add(last + 1, range->First - 1);
        add(range->First, range->Last());
        last = range->Last();
    }
    if (info.Mode == 2 && last < rows - 1) add(last + 1, rows - 1);
}

// The rows are counted first, so a refused copy leaves both the range list and the clipboard as
// they were. Unlike the RTF limit, the text limit excludes its own number.
void TableClipboard::MakeComplexCopy(int mode)
{
    if (!Tab.RecordTable()) return;
    const int rows = mode == 0 ? CopyInfoRowCount() : Tab.TextExport().RangeRowCount();
    if (rows <= 0 || rows >= PrefGlobal::CopyPasteTextLimit) return;
    if (mode == 0) RangesFromCopyInfo(true);
    QString text;
    QByteArray rtf;
    // exactly the limit still gets its rich copy: the limit includes its number
    if (rows <= PrefGlobal::CopyPasteRtfLimit && mode != 3)
        Rich.MakeRtfCopy(rtf, text);
    else
        Tab.TextExport().RangesText(text);
    // Reached for text-only copies, and also when the rich copy produced no RTF.
    if (rtf.isEmpty())
    {
        QApplication::clipboard()->setText(text, QClipboard::Clipboard);
        return;
    }
    // Both formats go into one object because each clipboard call replaces the whole content. The
    // clipboard takes ownership of it.
    auto* mime = new QMimeData();
    mime->setData(QStringLiteral("text/rtf"), rtf);
    mime->setText(text);
    QApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

int TableClipboard::CopyInfoRowCount() const
{
    switch (VtlGlobals::CopyInfo.Mode)
    {
        case 1:
        {
            // Only ticked colours count: 5 and 3 rows ticked with 10 unticked give 8.
            int rows = 0;
            for (const TabClipboard::ColorsToCopyEntry& entry : Tab.Clipboard().ColorsToCopy())
                if (entry.Copy) rows += entry.Rows;
            return rows;
        }
        case 2:
            return Tab.Marks().ViewRows();
        default:
            return Tab.RecordTable()->NumSelected > 0 ? Tab.RecordTable()->NumSelected : 1;
    }
}
