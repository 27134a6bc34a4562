// The working frame every fit runs in: the holes moved by a reference point near them
// and scaled by a power of two, so that the pattern's half-extent is about 1 whatever its
// size and distance from the origin.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "fitting/fits.hpp"

namespace vemra::fitting_detail {

struct Frame {
    std::array<FitPoint, FIT_MAX_POINTS> p{};  // the holes in the frame
    std::size_t n = 0;
    double ox = 0.0, oy = 0.0;  // the reference point
    int exponent = 0;           // frame = (hole - reference) * 2^exponent
};

}  // namespace vemra::fitting_detail
