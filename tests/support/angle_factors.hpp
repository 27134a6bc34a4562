// The degree and radian factors that start-up computes, for tests that skip start-up.
#pragma once

#include <cmath>

#include "geometry/points.hpp"

namespace testing_support {

inline void set_angle_factors() {
    const double pi = std::acos(-1.0);
    vemra::deg_per_rad = 180.0 / pi;
    vemra::rad_per_deg = pi / 180.0;
}

}  // namespace testing_support
