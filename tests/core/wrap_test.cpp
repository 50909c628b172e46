/*
 * Tests for wrapIndex, which maps any int into 0 to n-1, wrapping negatives from the top. For
 * example -6 with n = 5 gives 4, and INT_MIN with n = 3 gives 1. The static_assert shows it works
 * in constant expressions.
 */
#include "core/wrap.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace vd26 {
namespace {

TEST(WrapIndex, ComesBackInAtTheOtherEnd)
{
    struct Case { int value, n, expected; };
    const Case cases[] = {
        {0, 5, 0}, {4, 5, 4}, {5, 5, 0}, {12, 5, 2},
        {-1, 5, 4}, {-5, 5, 0}, {-6, 5, 4}, {-11, 5, 4},
        {7, 1, 0}, {-7, 1, 0},
        {INT_MIN, 3, 1}, {INT_MAX, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " mod " << c.n);
        EXPECT_EQ(wrapIndex(c.value, c.n), c.expected);
    }
    static_assert(wrapIndex(-1, 10) == 9);
}

} // namespace
} // namespace vd26
