#pragma once
// The record clipboard of the table tab: its rows copied to the system
// clipboard as RTF and text, the records of another document pasted after
// its last row, and the copy of one cell.

#include "TableRichCopy.h"

class TabTable;

class TableClipboard
{
public:
    explicit TableClipboard(TabTable& tab);

    // 0 the rows named by the record clipboard; 1 the copy-range list as RTF
    // and text; 3 the copy-range list as text only.
    void MakeComplexCopy(int mode);
    // The copy-range list rebuilt from the record clipboard's mode.
    void RangesFromCopyInfo(bool cutAll);
    // The record clipboard's records after the last row of the tab's table.
    void PasteToBottom();
    // The text the cell menu's "Copy cell" entry carries, to the clipboard.
    void CopyOneCell();

private:
    // The copy's row count by the record clipboard's mode.
    int CopyInfoRowCount() const;

    TabTable& Tab;
    TableRichCopy Rich;
};
