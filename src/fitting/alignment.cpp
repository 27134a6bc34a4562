// The rigid best-fit alignment: the rotation and translation that carry the measured
// holes onto their nominal places with the least sum of squared distances (the
// two-dimensional Kabsch solution: the angle of the summed cross and dot products of the
// centred patterns).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "fitting/fits.hpp"
#include "fitting/private/frame.hpp"

namespace vemra {

using namespace fitting_detail;

RigidAlignment fit_rigid_alignment(std::span<const FitPoint> measured, std::span<const FitPoint> nominal) {
    RigidAlignment out;
    const std::size_t n = std::min(measured.size(), nominal.size());
    if (n == 0) {
        out.error = FIT_ERROR_NO_ROWS;
        return out;
    }
    CompensatedSum mx, my, nx, ny;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(measured[i].x) || !std::isfinite(measured[i].y) || !std::isfinite(nominal[i].x) ||
            !std::isfinite(nominal[i].y)) {
            out.error = FIT_ERROR_NOT_FINITE;
            return out;
        }
        // A 64th of each: the sums of 50 of the largest doubles stay finite.
        mx.add(measured[i].x / 64.0);
        my.add(measured[i].y / 64.0);
        nx.add(nominal[i].x / 64.0);
        ny.add(nominal[i].y / 64.0);
    }
    const double rows = static_cast<double>(n);
    const double cmx = mx.value() / rows * 64.0, cmy = my.value() / rows * 64.0;
    const double cnx = nx.value() / rows * 64.0, cny = ny.value() / rows * 64.0;
    // The sums of products, on the centred patterns scaled to about 1 (a power of two);
    // the differences halved first, so that none overflows.
    auto half_from = [](double v, double c) { return v * 0.5 - c * 0.5; };
    double extent = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        extent = std::max({extent, std::fabs(half_from(measured[i].x, cmx)), std::fabs(half_from(measured[i].y, cmy)),
                           std::fabs(half_from(nominal[i].x, cnx)), std::fabs(half_from(nominal[i].y, cny))});
    int e = 0;
    if (extent > 0.0) std::frexp(extent, &e);
    CompensatedSum dot, crs;
    for (std::size_t i = 0; i < n; ++i) {
        const double ax = std::ldexp(half_from(measured[i].x, cmx), -e);
        const double ay = std::ldexp(half_from(measured[i].y, cmy), -e);
        const double bx = std::ldexp(half_from(nominal[i].x, cnx), -e);
        const double by = std::ldexp(half_from(nominal[i].y, cny), -e);
        dot.add(ax * bx + ay * by);
        crs.add(ax * by - ay * bx);
    }
    const double s = crs.value(), c = dot.value();
    const double len = std::hypot(s, c);
    if (len > 0.0 && std::isfinite(len)) {
        out.cos_angle = c / len;
        out.sin_angle = s / len;
        out.angle = std::atan2(s, c) * (180.0 / std::numbers::pi);
        out.angle = std::clamp(out.angle, -180.0, 180.0);
    }
    // The centroids meet: t = nominal's - R * measured's.
    out.tx = cnx - (out.cos_angle * cmx - out.sin_angle * cmy);
    out.ty = cny - (out.sin_angle * cmx + out.cos_angle * cmy);
    out.rows = n;
    out.ok = true;
    return out;
}

void apply_alignment(const RigidAlignment& a, std::span<const FitPoint> in, std::span<FitPoint> out) {
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) {
        const FitPoint p = in[i];
        out[i] = {a.cos_angle * p.x - a.sin_angle * p.y + a.tx, a.sin_angle * p.x + a.cos_angle * p.y + a.ty};
    }
}

}  // namespace vemra
