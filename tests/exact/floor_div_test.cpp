// Division rounded down, against the exact quotient's floor worked out by stepping: the
// largest q with q * b <= a (b > 0) or q * b >= a (b < 0), over every a and b in a range.
#include <gtest/gtest.h>

#include "exact/floor_div.hpp"

namespace {

long stepped_floor(long a, long b) {
    long q = -1000;
    while (b > 0 ? (q + 1) * b <= a : (q + 1) * b >= a) ++q;
    return q;
}

TEST(FloorDiv, RoundsDownForEverySignOfEitherSide) {
    for (long a = -60; a <= 60; ++a) {
        for (long b = -9; b <= 9; ++b) {
            if (b == 0) continue;
            ASSERT_EQ(exact::floor_div(a, b), stepped_floor(a, b)) << a << " / " << b;
            ASSERT_EQ(exact::floor_div(static_cast<int>(a), static_cast<int>(b)), stepped_floor(a, b)) << a << " / " << b;
        }
    }
}

TEST(FloorDiv, IsAConstantExpressionOfTheFirstArgumentsType) {
    static_assert(exact::floor_div(-1, 8) == -1);
    static_assert(exact::floor_div(-8, 8) == -1);
    static_assert(exact::floor_div(-9L, 8) == -2);
    static_assert(std::is_same_v<decltype(exact::floor_div(-9L, 8)), long>);
    EXPECT_EQ(exact::floor_div(7, -2), -4);
}

}  // namespace
