// Patterns the fitting tests share: holes near a circle drawn from a fixed seed, and the
// same holes moved, turned and scaled.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "fitting/fits.hpp"

namespace fitting_test {

using Holes = std::vector<vemra::FitPoint>;

// n holes on a circle of radius 1 about (cx, cy), each moved by up to `scatter` in radius
// and up to a third of its spacing in angle.
inline Holes holes_near_circle(std::uint32_t seed, std::size_t n, double scatter) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const double cx = u(gen) * 0.3, cy = u(gen) * 0.3;
    Holes h;
    for (std::size_t k = 0; k < n; ++k) {
        const double a = 2.0 * std::numbers::pi * (static_cast<double>(k) + u(gen) / 3.0) / static_cast<double>(n);
        const double r = 1.0 + scatter * u(gen);
        h.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return h;
}

// Each hole turned by `degrees` about the origin, scaled by `scale`, then moved by (dx, dy).
inline Holes transformed(const Holes& in, double degrees, double scale, double dx, double dy) {
    const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    Holes out;
    for (const auto& p : in) out.push_back({(c * p.x - s * p.y) * scale + dx, (s * p.x + c * p.y) * scale + dy});
    return out;
}

// The size the coordinates' last place is counted at: the largest coordinate, or the
// pattern's extent where that is larger.
inline double magnitude(const Holes& h) {
    double m = 0.0, lo_x = h[0].x, hi_x = h[0].x, lo_y = h[0].y, hi_y = h[0].y;
    for (const auto& p : h) {
        m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
        lo_x = std::min(lo_x, p.x);
        hi_x = std::max(hi_x, p.x);
        lo_y = std::min(lo_y, p.y);
        hi_y = std::max(hi_y, p.y);
    }
    return std::max({m, hi_x - lo_x, hi_y - lo_y});
}

// `units` units in the last place of that size.
inline double ulps(const Holes& h, double units) { return units * magnitude(h) * std::numeric_limits<double>::epsilon(); }

}  // namespace fitting_test
