/*
 * Trims the text and parses it in base 10; validate accepts exactly what Read can convert, so
 * 9223372036854775808, one past the maximum, is Invalid.
 */
#include "Int64Validator.h"

bool Int64Validator::Read(const QString& text, int64_t& value)
{
    bool ok = false;
    const qlonglong read = text.trimmed().toLongLong(&ok, 10);
    if (ok) value = read;
    return ok;
}

QValidator::State Int64Validator::validate(QString& input, int&) const
{
    const QString text = input.trimmed();
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+")) return Intermediate;
    int64_t value = 0;
    return Read(text, value) ? Acceptable : Invalid;
}
