#pragma once
// One-letter names of the script's value types, for the tables of the
// library functions: the result and the argument types of each.

#include "ScriptValue.h"

#include <cstdint>

namespace ScriptArgTypes
{
inline constexpr uint32_t S = VAR_TYPE_STRING;
inline constexpr uint32_t I = VAR_TYPE_INTEGER;
inline constexpr uint32_t H = VAR_TYPE_HANDLER;
inline constexpr uint32_t R = VAR_TYPE_RECORD;
} // namespace ScriptArgTypes
