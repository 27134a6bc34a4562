// Each hole against the least-squares circle and its nominal: distance and angle about
// the centre, radial deviation from the pitch circle, angular deviation from N equally
// spaced positions, and position error.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "fitting/fits.hpp"

namespace vemra {

namespace {

constexpr double DEG_PER_RAD = 180.0 / std::numbers::pi;
constexpr double RAD_PER_DEG = std::numbers::pi / 180.0;

// atan2 in degrees, within -180..180 as the table's (the product can round past 180).
double angle_degrees(double y, double x) {
    if (x == 0.0 && y == 0.0) return 0.0;
    const double a = std::atan2(y, x) * DEG_PER_RAD;
    return a > 180.0 ? 180.0 : a < -180.0 ? -180.0 : a;
}

}  // namespace

HoleDeviations fit_hole_deviations(std::span<const FitPoint> holes, const LeastSquaresCircle& ls,
                                   const HoleOptions& options) {
    HoleDeviations out;
    if (!ls.ok) {
        out.error = ls.error;
        return out;
    }
    const std::size_t n = holes.size() < FIT_MAX_POINTS ? holes.size() : FIT_MAX_POINTS;
    out.count = n;
    out.diameter = options.pitch_diameter > 0.0 && std::isfinite(options.pitch_diameter) ? options.pitch_diameter
                                                                                           : 2.0 * ls.radius;
    out.positions = options.positions > 0 ? options.positions : n;
    const double big_n = static_cast<double>(out.positions);
    // Patterns that reach towards the largest double are measured at a quarter of their
    // size, so that no difference overflows and no inf - inf makes a NaN; the answers
    // are scaled back (to inf only where they are past the largest double).
    double reach = std::max({std::fabs(ls.x), std::fabs(ls.y), out.diameter});
    for (std::size_t i = 0; i < n; ++i) reach = std::max({reach, std::fabs(holes[i].x), std::fabs(holes[i].y)});
    const double s = reach > 0x1p1020 ? 0.25 : 1.0;
    const double cx = ls.x * s, cy = ls.y * s, half_d = out.diameter * 0.5 * s;
    const double step = 360.0 / big_n;

    // The phase: the mean direction of N times each angle, over N. Reduced in degrees
    // first, where fmod is exact.
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        HoleDeviation& d = out.holes[i];
        const double dx = holes[i].x * s - cx, dy = holes[i].y * s - cy;
        const double r = std::hypot(dx, dy);
        d.r = r / s;
        d.ang = angle_degrees(dy, dx);
        d.radial = (r - half_d) / s;
        const double turned = std::fmod(d.ang * big_n, 360.0) * RAD_PER_DEG;
        sx += std::cos(turned);
        sy += std::sin(turned);
    }
    out.phase = angle_degrees(sy, sx) / big_n;

    for (std::size_t i = 0; i < n; ++i) {
        HoleDeviation& d = out.holes[i];
        const double from_phase = d.ang - out.phase;
        double k = std::round(from_phase / step);
        double dev = from_phase - k * step;
        if (dev <= -step * 0.5) {
            dev += step;
            k -= 1.0;
        } else if (dev > step * 0.5) {
            dev -= step;
            k += 1.0;
        }
        d.angular = dev;
        const double wrapped = std::fmod(k, big_n);
        d.position_index = static_cast<std::size_t>(wrapped < 0.0 ? wrapped + big_n : wrapped);
        if (options.nominal.empty()) {
            const double a = (out.phase + k * step) * RAD_PER_DEG;
            const double nx = cx + half_d * std::cos(a), ny = cy + half_d * std::sin(a);
            d.nominal_x = nx / s;
            d.nominal_y = ny / s;
            d.position = 2.0 * std::hypot(holes[i].x * s - nx, holes[i].y * s - ny) / s;
            d.has_position = true;
        } else if (i < options.nominal.size()) {
            d.nominal_x = options.nominal[i].x;
            d.nominal_y = options.nominal[i].y;
            d.has_position = std::isfinite(d.nominal_x) && std::isfinite(d.nominal_y);
            if (d.has_position)
                d.position = 2.0 * std::hypot(holes[i].x * 0.5 - d.nominal_x * 0.5, holes[i].y * 0.5 - d.nominal_y * 0.5) * 2.0;
        }
    }
    out.ok = true;
    return out;
}

}  // namespace vemra
