#pragma once
// The texts under which the dialogs show a field number and a display
// format, out-of-range values included.

#include <QString>

namespace FieldNames
{
// "KEY (Title)"; "None (None)" below 0, "INCORRECT VALUE (INCORRECT VALUE)"
// from 25 on.
QString KeyAndTitle(int field);
// The field's title; " -" below 0, "INCORRECT VALUE" from 25 on.
QString Title(int field);
// The format's description; "None" below 0, "INCORRECT VALUE" above 13.
QString Format(int format);
} // namespace FieldNames
