#include "TabTitle.h"

#include "ShellServices.h"
#include "TqTable.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

QString WholeTabTitle(const TqTable& table)
{
    const QByteArray title(table.Title());
    if (!*table.Path()) return ShellServices::FromEngine(title.constData());
    // the name's own bytes, as the title was cut from them
    const QByteArray name = QFile::encodeName(QFileInfo(QFile::decodeName(table.Path())).completeBaseName());
    const bool cut = name.size() > title.size() && !title.isEmpty() && name.startsWith(title);
    return ShellServices::FromEngine(cut ? name.constData() : title.constData());
}
