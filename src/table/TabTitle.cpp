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
    // A title a character or less short of the capacity may be a cut one;
    // a shorter one is a name of its own (one the user typed, say), even
    // where the file's name begins with it.
    const bool full = static_cast<size_t>(title.size()) + 4 > TqTable::TITLE_CAPACITY;
    const bool cut = full && name.size() > title.size() && name.startsWith(title);
    return ShellServices::FromEngine(cut ? name.constData() : title.constData());
}
