/*
 * Decodes format bytes for display and compares decoded texts, so that untouched Latin-1 bytes are
 * not rewritten as UTF-8.
 */
#include "ImportTexts.h"

#include "IniValues.h"

QString ShownText(const std::string& bytes)
{
    return IniValues::FromIni(QByteArray::fromStdString(bytes));
}

std::string StoredText(const std::string& old, const QString& shown)
{
    if (ShownText(old) == shown) return old;
    return shown.toUtf8().toStdString();
}
