#pragma once
// Whole-file reads for the tests that check what the program saved through
// Qt's file classes.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vtltest
{

// The whole content; empty for a file that cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vtltest
