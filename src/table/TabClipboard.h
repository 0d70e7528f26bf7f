#pragma once
// The record clipboard of a document tab: filling it (selected rows, chosen
// selection colours or all rows), the copy-by-colours menu of the Copy
// button, paste at the current row and the deletion of rows. The tab owns
// one; its command slots forward here.

#include <QIcon>
#include <QList>

#include <cstdint>

class QMenu;
class QPushButton;
class QString;
class TabBase;

class TabClipboard
{
public:
    explicit TabClipboard(TabBase& tab);
    TabClipboard(const TabClipboard&) = delete;
    TabClipboard& operator=(const TabClipboard&) = delete;

    // Filling the clipboard in `mode` (0 selected, 1 colours, 2 all); false,
    // with the clipboard as it was, when there is nothing to copy.
    bool FillCopyInfo(uint32_t mode);
    // Mode 1 with the colours whose copy flag is set; false when none is.
    bool FillCopyInfoByColors();

    // One distinct selection colour of the table, as the copy menu lists it.
    struct ColorsToCopyEntry
    {
        uint32_t Color = 0;
        QIcon Unchecked;
        QIcon Checked;
        bool IsChecked = false;
        bool Copy = false; // takes part in the next copy by colours
        int Rows = 0;
    };
    const QList<ColorsToCopyEntry>& ColorsToCopy() const { return Colors; }
    // After a copy by colours the copy flags follow the checks again (a
    // colour's own button copies it alone, once).
    void ResetCopyFlags();
    // The Copy button's menu: Copy, Copy All and a row per selection colour.
    QMenu* CreateColorsCopyMenu();
    // A new copy menu on the Copy button (the outline rebuild calls it).
    void RebuildColorsCopyMenu();

    // Paste at the current row (at the top without one) and deletion of the
    // selected rows or else the current row, each asked and reported.
    void Paste();
    void Delete();
    // False, after telling the user, when records may not go into this
    // tab's table (read-only or filtered; the source itself).
    bool AcceptsPaste(const char* oneselfText);
    // Asks to close an open graph first; false when the user declines.
    bool CloseGraphFirst(const QString& question);
    // The "Document "<name>" : <n> records <what>" report.
    void ReportRecords(int count, const char* what);

private:
    void FillColorsCopyMenu(QMenu* menu);
    void CopyOneColor(int k);
    void ChangeColorIcon(QPushButton* button, int k);

    TabBase& Tab;
    QList<ColorsToCopyEntry> Colors;
    uint64_t ColorsMenuChanges = ~uint64_t(0);
};
