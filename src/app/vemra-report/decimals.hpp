// How many decimals the text report gives its numbers, in one place for the report and
// the page's Pattern panel, so that both show the same texts: seven significant digits of
// the pattern's size for lengths, one more for deviations, four decimals for angles as
// vemra's table, so that the same pattern reads alike at any scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "pattern_report.hpp"

namespace vemra::report {

constexpr int SIGNIFICANT = 7;
constexpr int ANGLE_DECIMALS = 4;
constexpr int MAX_DECIMALS = 17;

// Decimals for lengths: seven significant digits of the least-squares diameter, or of the
// holes' extent without one.
inline int length_decimals(const FileReport& r) {
    double scale = r.fits.least_squares.ok ? 2.0 * r.fits.least_squares.radius : 0.0;
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        constexpr double INF = std::numeric_limits<double>::infinity();
        double lo_x = INF, hi_x = -INF, lo_y = INF, hi_y = -INF;
        for (const FitPoint& p : r.holes) {
            lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
            lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
        }
        scale = std::max(hi_x - lo_x, hi_y - lo_y);
    }
    if (!(scale > 0.0) || !std::isfinite(scale)) return 3;
    const int before_point = static_cast<int>(std::floor(std::log10(scale))) + 1;
    return std::clamp(SIGNIFICANT - before_point, 0, MAX_DECIMALS - 1);
}

}  // namespace vemra::report
