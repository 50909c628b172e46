#pragma once
// Cyclic indices: a row, page or picture number stepped past either end comes
// back in at the other, where C++'s % would give a negative remainder.

namespace vd26 {

// value modulo n in 0..n-1, for any value; n must be positive.
constexpr int wrapIndex(int value, int n)
{
    const int r = value % n;
    return r < 0 ? r + n : r;
}

} // namespace vd26
