// Whole-number division rounded down, towards minus infinity, where C++'s rounds
// towards zero: which cell of a grid a coordinate left of or above the origin falls in.
#pragma once

#include <concepts>
#include <type_traits>

namespace exact {

// a / b rounded down; b != 0, and not the one quotient that overflows (the smallest
// value divided by -1).
template <std::integral T>
constexpr T floor_div(T a, std::type_identity_t<T> b) {
    return static_cast<T>(a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0));
}

}  // namespace exact
