#pragma once
// Texts and small helpers several settings-store tests share.

#include "PrefData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>

// A settings file of one setting that differs from its default.
inline const QByteArray settingsText = "[Global]\nLargeIcons=1\n";

// The bytes of a literal, NULs inside it included.
template <size_t N> QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, static_cast<int>(N) - 1);
}

// The System Log's lines about damaged files.
inline QStringList damagedLines(const QStringList& log)
{
    return log.filter("damaged");
}

// The names of the import formats loaded.
inline QStringList formatNames()
{
    QStringList names;
    for (const ImportFormatData& format : PrefGlobal::ImportModesList)
        names << QString::fromStdString(format.Name);
    return names;
}

// The warning boxes the user would see, as a run as another user reports
// them in one line.
inline QString boxes(const QStringList& texts)
{
    QStringList shown;
    for (const QString& text : texts)
        shown << "W:" + text;
    return shown.join('\x1d');
}
