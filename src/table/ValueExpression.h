#pragma once
// Search-expression terms built from values shown in the table (a cell, a
// whole row, an outline item). A term is written so that it always parses
// and matches the record it was taken from: a value that cannot be quoted
// whole leaves its term out rather than giving a broken expression.

#include <QByteArray>

namespace ValueExpression
{
// The most bytes a built expression may have: it travels as one scratch
// string of the engine.
constexpr int MaxLength = 1099;

// The literal of `value` for the operator `op` ("~", "==", ...): in single
// quotes when it holds no ', else in double quotes when it holds no " (and,
// for "==", no * or ?, which a double-quoted "==" takes as wildcards).
// Empty when the value cannot be written.
QByteArray Quote(const QByteArray& value, const char* op);

// Whether `text` is exactly one number token of the expression language
// (decimal digits with dots, or 0x and hexadecimal digits).
bool IsNumberToken(const QByteArray& text);

// The key that names `field` in an expression: "None" below 0,
// "INCORRECT VALUE" from 25 on.
QByteArray FieldKey(int field);

// One term comparing `field`, shown in `format`, with its display text
// `value`: K~'v' for a text field, K==v for a number shown as one number
// token in the INT, HEX or IP format, K=='v' for every other number (its
// display text is then compared). Empty (left out) for a field that names
// no record field, for an empty value, and for a value that cannot be
// quoted or is not UTF-8 (it could not survive the way back from the
// user's text to the engine's bytes).
QByteArray Term(int field, int format, const QByteArray& value);

// Appends `term` with `joiner` in front (none before the first term) when
// the whole fits in MaxLength; false when it does not.
bool Append(QByteArray& expression, const QByteArray& term, const QByteArray& joiner);
} // namespace ValueExpression
