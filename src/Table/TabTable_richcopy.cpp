// The rich copy: the RTF document of the copy-range list and its plain-text
// twin.
#include "TabTable.h"

void TabTable::MakeRtfCopy(QByteArray& rtf, QString& text)
{
    rtf.clear();
    SaveTXTBuffer(text, 3);
}

QString TabTable::MakeStringFromColor(unsigned int rgb)
{
    return QStringLiteral("\\red%1\\green%2\\blue%3;")
        .arg((rgb >> 16) & 0xFF)
        .arg((rgb >> 8) & 0xFF)
        .arg(rgb & 0xFF);
}
