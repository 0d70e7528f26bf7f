/*
 * Turns numbers into display text, testing the range before a number indexes a table, so values
 * from a damaged file still give a readable result.
 */
#include "FieldNames.h"

#include "Fields.h"

namespace
{
const char* const None = "None";
const char* const Incorrect = "INCORRECT VALUE";
} // namespace

QString FieldNames::KeyAndTitle(int field)
{
    QString key = field < 0 ? None : Incorrect;
    // The title starts as a copy of the key, so an out-of-range number shows the same word twice.
    QString title = key;
    if (fieldIsValid(field))
    {
        key = QString::fromUtf8(enumTable_FIELD[field].Key);
        title = QString::fromUtf8(enumTable_FIELD[field].Text);
    }
    return key + " (" + title + ")";
}

QString FieldNames::Title(int field)
{
    if (field < 0) return QStringLiteral(" -");
    if (field >= FIELD_Nums) return Incorrect;
    return QString::fromUtf8(enumTable_FIELD[field].Text);
}

QString FieldNames::Format(int format)
{
    if (format < 0) return None;
    if (format >= FIELDFORMAT_Nums) return Incorrect;
    return QString::fromUtf8(enumTable_FIELDFORMAT[format].Text);
}
