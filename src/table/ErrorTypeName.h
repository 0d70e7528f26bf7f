#pragma once
// The name a row's error type shows in the outline and the jump list.

#include <QString>

// "None" below 0, "INCORRECT VALUE" for a type this program does not know.
QString ErrorTypeName(int code);
