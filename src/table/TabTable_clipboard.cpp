// The table tab's copy commands, Paste to End, the plain-text copy and the
// copy of one cell.
#include "TabTable.h"

#include "PrefData.h"
#include "ShellServices.h"
#include "TableGuard.h"
#include "TextLayout.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <new>

namespace
{
// The cell menu stores the clicked cell's text in the action with this number, and CopyOneCell
// reads it back, so the number must match the constant of the same name used where that menu is
// built.
constexpr int CopyCellCommand = 85;
} // namespace

// MakeComplexCopy(0) takes its rows from VtlGlobals::CopyInfo, so it runs only once FillCopyInfo
// has reported success; otherwise the clipboard text is left to what it was.
void TabTable::RowsCopy()
{
    if (Clipboard().FillCopyInfo(0)) MakeComplexCopy(0);
}

void TabTable::RowsCopyAll()
{
    if (Clipboard().FillCopyInfo(2)) MakeComplexCopy(0);
}

void TabTable::RowsCopyByColors()
{
    if (Clipboard().FillCopyInfoByColors()) MakeComplexCopy(0);
    // The reset has to follow the copy: both CopyInfoRowCount and RangesFromCopyInfo read the Copy
    // flags of the colours. It also runs when nothing was copied.
    Clipboard().ResetCopyFlags();
}

void TabTable::RowsPasteToBottom()
{
    if (!Clipboard().AcceptsPaste("Cannot paste to oneself. Please paste to other document.")) return;
    const CopyInfoRecord& info = VtlGlobals::CopyInfo;
    int count = 0;
    const bool done =
        TableGuard(*this, "RowsPasteToBottom",
                   [&]
                   {
                       // Running out of memory is caught inside the guarded call, so the user gets
                       // its own message, and the count of -1 then stops the method after the
                       // guard.
                       try
                       {
                           // every selected range, whatever colours were chosen
                           count = info.Mode == 2 ? info.Source->CopyAllRecords(*Table, -1)
                                                  : info.Source->CopySelectedRecords(*Table, nullptr, 0, -1);
                       }
                       catch (const std::bad_alloc&)
                       {
                           ShellServices::Information(QString::fromUtf8(TqTable::NOT_ENOUGH_MEMORY), true);
                           count = -1;
                       }
                   });
    // A count of 0 is no failure: the view is still refreshed and the result reported.
    if (!done || count < 0) return;
    AfterFilter(nullptr);
    RecalculatePressedButtons();
    CheckWasEditForAsterisk();
    Clipboard().ReportRecords(count, "added");
}

void TabTable::CopyRangesToTxt()
{
    // Mode 3 copies the ranges already held by the outline pane and forces plain text however few
    // the rows are.
    MakeComplexCopy(3);
}

void TabTable::CopyRangesToRtf()
{
    // Mode 1 also uses the outline pane's ranges but asks for rich text; above CopyPasteRtfLimit
    // the result is plain text all the same.
    MakeComplexCopy(1);
}

void TabTable::CopyOneCell()
{
    QAction* action = Action(CopyCellCommand);
    QApplication::clipboard()->setText(action->data().toString(), QClipboard::Clipboard);
    // The text is good for one copy only; AddCellEntries sets it again the next time the cell menu
    // is built.
    action->setData(QVariant());
    ShellServices::PrintToStatusBar(QStringLiteral("Data saved in clipboard"), false);
}

// Replaces the outline pane's selected ranges with the rows CopyInfo describes. With cutAll a copy
// of the whole view is split at range borders; without it the view becomes a single range.
void TabTable::RangesFromCopyInfo(bool cutAll)
{
    OutlinePane().SelectedRanges().clear();
    const int rows = Marks().ViewRows();
    const CopyInfoRecord& info = VtlGlobals::CopyInfo;
    auto add = [this](int first, int last) { OutlinePane().SelectedRanges().push_back({first, last, 0, 0}); };
    if (info.Mode == 1)
    {
        for (const TqTableRange* range = Table->Ranges.First; range; range = range->Next)
            for (const TabClipboard::ColorsToCopyEntry& entry : Clipboard().ColorsToCopy())
                if (entry.Copy && entry.Color == range->Kind) add(range->First, range->Last());
        return;
    }
    // With nothing selected the current row stands in for the selection, which agrees with the 1
    // that CopyInfoRowCount returns for this case.
    if (Table->NumSelected == 0)
    {
        if (info.Mode == 2)
            add(0, rows - 1);
        else
            add(Table->Prefs.CurPossition, Table->Prefs.CurPossition);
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
    for (const TqTableRange* range = Table->Ranges.First; range; range = range->Next)
    {
        // With 10 rows in view and ranges 2-4 and 7-7, mode 2 yields 0-1, 2-4, 5-6, 7-7 and 8-9,
        // the last from the step after the loop. This needs the list in row order. In other modes
        // the gaps are left out.
        if (info.Mode == 2 && range->First != last + 1) add(last + 1, range->First - 1);
        add(range->First, range->Last());
        last = range->Last();
    }
    if (info.Mode == 2 && last < rows - 1) add(last + 1, rows - 1);
}

void TabTable::SaveTXTBuffer(QString& out, int mode)
{
    // MakeComplexCopy passes 3 because it has settled the ranges beforehand; only mode 0 rebuilds
    // them here.
    if (mode == 0) RangesFromCopyInfo(false);
    const TextLayout layout = TxtLayout();
    out = QString(layout.RowNumberWidth, QLatin1Char(' ')) + layout.Header() + QLatin1Char('\n');
    ForEachCopyRangeRow(
        [&](int row, TqdRecord& record)
        {
            out += layout.Row(record, row);
            out += QLatin1Char('\n');
        });
}

void TabTable::MakeComplexCopy(int mode)
{
    if (!Table) return;
    // Rows are counted before any range is rebuilt, so a copy that is refused for its size leaves
    // the outline pane's ranges as they were.
    const int rows = mode == 0 ? CopyInfoRowCount() : CopyRangeRowCount();
    // Unlike the rich limit below, this one excludes its own number: a copy of exactly
    // CopyPasteTextLimit rows is refused.
    if (rows <= 0 || rows >= PrefGlobal::CopyPasteTextLimit) return;
    if (mode == 0) RangesFromCopyInfo(true);
    QString text;
    QByteArray rtf;
    // exactly the limit still gets its rich copy: the limit includes its number
    if (rows <= PrefGlobal::CopyPasteRtfLimit && mode != 3)
        MakeRtfCopy(rtf, text);
    else
        SaveTXTBuffer(text, 3);
    if (rtf.isEmpty())
    {
        QApplication::clipboard()->setText(text, QClipboard::Clipboard);
        return;
    }
    // The clipboard takes ownership of the mime object in setMimeData, so it must not be deleted
    // here. It carries both forms, and the receiving program picks one.
    auto* mime = new QMimeData();
    mime->setData(QStringLiteral("text/rtf"), rtf);
    mime->setText(text);
    QApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

// Must agree with the rows RangesFromCopyInfo will produce for the same mode, since the limits are
// checked against this number first.
int TabTable::CopyInfoRowCount() const
{
    switch (VtlGlobals::CopyInfo.Mode)
    {
        case 1:
        {
            int rows = 0;
            for (const TabClipboard::ColorsToCopyEntry& entry : Clipboard().ColorsToCopy())
                if (entry.Copy) rows += entry.Rows;
            return rows;
        }
        case 2:
            return Marks().ViewRows();
        default:
            return Table->NumSelected > 0 ? Table->NumSelected : 1;
    }
}

int TabTable::CopyRangeRowCount() const
{
    const int rows = Marks().ViewRows();
    int count = 0;
    for (const RangeFromTo& range : OutlinePane().SelectedRanges())
    {
        // Ranges are clipped to the view: with 10 rows, 8-12 counts as 2 rows and 12-15 as none.
        const int first = std::max(range.row, 0);
        const int last = std::min(range.last, rows - 1);
        if (last >= first) count += last - first + 1;
    }
    return count;
}

// Built afresh on each call, so it follows the current columns and preferences. SaveTXTBuffer
// builds it once for all its rows; the one-line getters below build it per call.
TextLayout TabTable::TxtLayout() const
{
    TextLayout layout;
    for (int i = 0; i < Prefs.Fields.Count; ++i)
        layout.Fields.append(Prefs.Fields.Field[i]);
    layout.NormalizeTime = Table->Prefs.NormalizeTime;
    layout.IndentText = Prefs.IndentText;
    layout.RowNumberWidth = RowNumberWidth(Prefs.ExportRowNumbColumn, Marks().ViewRows());
    return layout;
}

QString TabTable::GetTxtHeader(int, QList<int>*)
{
    return TxtLayout().Header();
}

QString TabTable::GetOneTxtString(int, QList<int>*, TqdRecord& record, int row)
{
    return TxtLayout().Row(record, row);
}

QString TabTable::GetOneCSVString(int, QList<int>*, TqdRecord& record, int)
{
    return TxtLayout().Csv(record);
}
