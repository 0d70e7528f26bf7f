/*
 * Turns a displayed value into a comparison for the search language. Term checks the field and
 * value, picks the operator by the kind of field and writes the value bare or through Quote;
 * Append then joins terms up to the length limit. An empty result from Quote passes through Term
 * as the sign that the value has no usable literal.
 */
#include "ValueExpression.h"

#include "Fields.h"

#include <QString>

#include <cstring>

namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isValidUtf8(const QByteArray& bytes)
{
    // Bytes that are not UTF-8 decode to replacement characters, so the round trip gives different
    // bytes.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}
} // namespace

namespace ValueExpression
{
QByteArray Quote(const QByteArray& value, const char* op)
{
    if (!value.contains('\'')) return '\'' + value + '\'';
    // With "==" the value a'b*c therefore gets no literal, while with "~" it becomes "a'b*c".
    const bool wildcards = std::strcmp(op, "==") == 0 && (value.contains('*') || value.contains('?'));
    if (!value.contains('"') && !wildcards) return '"' + value + '"';
    return QByteArray();
}

bool IsNumberToken(const QByteArray& text)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x'))
    {
        for (int i = 2; i < text.size(); ++i)
            if (!isHexDigit(text[i])) return false;
        return true;
    }
    if (text.isEmpty() || !isDigit(text[0])) return false;
    for (char c : text)
        if (!isDigit(c) && c != '.') return false;
    return true;
}

QByteArray FieldKey(int field)
{
    if (field < 0) return QByteArrayLiteral("None");
    if (field >= FIELD_Nums) return QByteArrayLiteral("INCORRECT VALUE");
    return QByteArray(enumTable_FIELD[field].Key);
}

QByteArray Term(int field, int format, const QByteArray& value)
{
    if (!fieldIsValid(field) || value.isEmpty() || !isValidUtf8(value)) return QByteArray();
    const QByteArray key = FieldKey(field);
    if (fieldIsString(field))
    {
        const QByteArray literal = Quote(value, "~");
        return literal.isEmpty() ? literal : key + '~' + literal;
    }
    const bool numberFormat =
        format == FIELDFORMAT_INT || format == FIELDFORMAT_HEX || format == FIELDFORMAT_IP;
    if (numberFormat && IsNumberToken(value)) return key + "==" + value;
    const QByteArray literal = Quote(value, "==");
    return literal.isEmpty() ? literal : key + "==" + literal;
}

bool Append(QByteArray& expression, const QByteArray& term, const QByteArray& joiner)
{
    // The size is checked before anything is appended, so a refused term leaves the expression
    // unchanged: 1090 bytes with a 4-byte joiner still take a 5-byte term, but not a 6-byte one.
    const int extra = (expression.isEmpty() ? 0 : joiner.size()) + term.size();
    if (expression.size() + extra > MaxLength) return false;
    if (!expression.isEmpty()) expression += joiner;
    expression += term;
    return true;
}
} // namespace ValueExpression
