#pragma once
// The rich copy of the table tab: the RTF document of its copy-range list,
// with row and selection colours, search highlights and small pictures, and
// its plain-text twin.

#include <QByteArray>
#include <QString>

class TabTable;

class TableRichCopy
{
public:
    explicit TableRichCopy(TabTable& tab);

    // The RTF document of the copy-range list and its plain-text twin.
    void MakeRtfCopy(QByteArray& rtf, QString& text);
    // One entry of an RTF colour table.
    static QString MakeStringFromColor(unsigned int rgb);

private:
    TabTable& Tab;
};
