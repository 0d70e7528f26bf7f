#pragma once
// Integer facts the time and number conversions of this library share, so
// that each has one definition.

#include <cstdint>

namespace Halvo::intmath
{

// Microseconds in a second: the unit of every time value.
constexpr int64_t kMicros = 1000000;

// The magnitude of a signed value, also for INT64_MIN.
constexpr uint64_t magnitude(int64_t value)
{
    return value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

} // namespace Halvo::intmath
