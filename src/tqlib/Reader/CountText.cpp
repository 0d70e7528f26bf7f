#include "CountText.h"

std::string tqCountText(int64_t n)
{
    // the magnitude as unsigned: the most negative count has no positive
    std::string digits = std::to_string(n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return n < 0 ? "-" + digits : digits;
}
