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
        // Halved: the sums of 50 of the largest doubles stay finite.
        mx.add(measured[i].x * 0.5);
        my.add(measured[i].y * 0.5);
        nx.add(nominal[i].x * 0.5);
        ny.add(nominal[i].y * 0.5);
    }
    const double k = 2.0 / static_cast<double>(n);
    const double cmx = mx.value() * k, cmy = my.value() * k, cnx = nx.value() * k, cny = ny.value() * k;
    // The sums of products, on the centred patterns scaled to about 1 (a power of two).
    double extent = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        extent = std::max({extent, std::fabs(measured[i].x - cmx), std::fabs(measured[i].y - cmy),
                           std::fabs(nominal[i].x - cnx), std::fabs(nominal[i].y - cny)});
    int e = 0;
    if (std::isfinite(extent) && extent > 0.0) std::frexp(extent, &e);
    CompensatedSum dot, crs;
    for (std::size_t i = 0; i < n; ++i) {
        const double ax = std::ldexp(measured[i].x - cmx, -e), ay = std::ldexp(measured[i].y - cmy, -e);
        const double bx = std::ldexp(nominal[i].x - cnx, -e), by = std::ldexp(nominal[i].y - cny, -e);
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
