#pragma once
// A count as the user reads it in the window's messages: 1,499.

#include <cstdint>
#include <string>

std::string tqCountText(int64_t n);
