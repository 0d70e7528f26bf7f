/*
 * Turns an error code into its text, checking both ends of the range before the table is indexed.
 */
#include "ErrorTypeName.h"

#include "ErrCodes.h"

QString ErrorTypeName(int code)
{
    if (code < 0) return QStringLiteral("None");
    if (code >= static_cast<int>(TqRecErrors::ErrorType_Nums)) return QStringLiteral("INCORRECT VALUE");
    return QString::fromLatin1(enumTable_TqRecError[code]);
}
