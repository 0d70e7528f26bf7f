#pragma once
// The number of decimal digits of a non-negative count: the width a column
// of row numbers needs.
inline int decimalDigits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}
