// The working frame, the checks every fit makes first, and the two constructions of a
// centre the fits share.
#include "fitting/private/frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vemra::fitting_detail {

namespace {

// Past this half-extent (x - reference) could overflow: the holes are halved first.
constexpr double HALVE_ABOVE = 0x1p1000;

// Whether every hole lies on one line as far as the rounding of its coordinates can tell:
// the relative test Pitch circle makes of its three picks, applied to each hole with the
// two holes farthest apart. Each coordinate carries m * eps / 2, which moves the
// orientation by up to a few eps * m * (|b - a| + |c - a|); K = 8 leaves room for a second
// rounding, as there.
bool on_one_line(const Frame& f) {
    std::size_t ia = 0;
    for (std::size_t i = 1; i < f.n; ++i)
        if (f.p[i].x < f.p[ia].x || (f.p[i].x == f.p[ia].x && f.p[i].y < f.p[ia].y)) ia = i;
    std::size_t ib = ia;
    double far = 0.0;
    for (std::size_t i = 0; i < f.n; ++i) {
        const double d = distance(f.p[i], f.p[ia]);
        if (d > far) {
            far = d;
            ib = i;
        }
    }
    if (far == 0.0) return true;  // every hole at one place
    constexpr double K = 8.0;
    const double eps = std::numeric_limits<double>::epsilon();
    const FitPoint a = f.p[ia], b = f.p[ib];
    const double bx = b.x - a.x, by = b.y - a.y;
    for (std::size_t i = 0; i < f.n; ++i) {
        const double cx = f.p[i].x - a.x, cy = f.p[i].y - a.y;
        const double m = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y),
                                   std::fabs(f.p[i].x), std::fabs(f.p[i].y), f.carried});
        if (std::fabs(bx * cy - by * cx) > K * eps * m * (far + std::hypot(cx, cy))) return false;
    }
    return true;
}

}  // namespace

std::string_view make_frame(std::span<const FitPoint> holes, Frame& f) {
    f.n = 0;
    if (holes.size() < FIT_MIN_POINTS) return FIT_ERROR_TOO_FEW;
    if (holes.size() > FIT_MAX_POINTS) return FIT_ERROR_TOO_MANY;
    double minx = holes[0].x, maxx = minx, miny = holes[0].y, maxy = miny;
    double carried = 0.0;
    for (const FitPoint& h : holes) {
        if (!std::isfinite(h.x) || !std::isfinite(h.y)) return FIT_ERROR_NOT_FINITE;
        minx = std::min(minx, h.x);
        maxx = std::max(maxx, h.x);
        miny = std::min(miny, h.y);
        maxy = std::max(maxy, h.y);
        carried = std::max({carried, std::fabs(h.x), std::fabs(h.y)});
    }
    // Halves first, so that neither the mid-point nor the extent overflows.
    f.ox = minx * 0.5 + maxx * 0.5;
    f.oy = miny * 0.5 + maxy * 0.5;
    const double half = std::max(maxx * 0.5 - minx * 0.5, maxy * 0.5 - miny * 0.5);
    if (half == 0.0) return FIT_ERROR_ONE_LINE;
    int e = 0;
    std::frexp(half, &e);  // half = m * 2^e, 0.5 <= m < 1
    f.exponent = -e;
    f.n = holes.size();
    const bool halve = half > HALVE_ABOVE;
    for (std::size_t i = 0; i < f.n; ++i) {
        const FitPoint h = holes[i];
        if (halve) {
            f.p[i] = {std::ldexp(h.x * 0.5 - f.ox * 0.5, f.exponent + 1), std::ldexp(h.y * 0.5 - f.oy * 0.5, f.exponent + 1)};
        } else {
            f.p[i] = {std::ldexp(h.x - f.ox, f.exponent), std::ldexp(h.y - f.oy, f.exponent)};
        }
    }
    // In frame units; past the largest double it is as good as infinite.
    f.carried = std::ldexp(carried, f.exponent);
    if (on_one_line(f)) {
        f.n = 0;
        return FIT_ERROR_ONE_LINE;
    }
    return {};
}

Frame distinct(const Frame& f) {
    Frame out = f;
    out.n = 0;
    for (std::size_t i = 0; i < f.n; ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < out.n && !seen; ++j) seen = out.p[j].x == f.p[i].x && out.p[j].y == f.p[i].y;
        if (!seen) out.p[out.n++] = f.p[i];
    }
    return out;
}

bool place_circle(const Frame& f, FitPoint c, double r2, double& x, double& y, double& radius) {
    x = to_x(f, c.x);
    y = to_y(f, c.y);
    radius = to_length(f, std::sqrt(r2));
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(radius);
}

bool circumcentre(FitPoint a, FitPoint b, FitPoint c, FitPoint& centre) {
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double d = 2.0 * (bx * cy - by * cx);
    if (d == 0.0) return false;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    if (!std::isfinite(ux) || !std::isfinite(uy)) return false;
    centre = {a.x + ux, a.y + uy};
    return true;
}

bool bisectors_cross(FitPoint a, FitPoint b, FitPoint c, FitPoint d, FitPoint& centre) {
    // (b - a) . (x - mid_ab) = 0 and (d - c) . (x - mid_cd) = 0, about mid_ab.
    const double n1x = b.x - a.x, n1y = b.y - a.y, n2x = d.x - c.x, n2y = d.y - c.y;
    const double mx = (a.x + b.x) * 0.5, my = (a.y + b.y) * 0.5;
    const double rhs = n2x * ((c.x + d.x) * 0.5 - mx) + n2y * ((c.y + d.y) * 0.5 - my);
    const double det = n1x * n2y - n1y * n2x;
    if (det == 0.0) return false;
    // x - mid_ab = t * (-n1y, n1x), on the first bisector; the second gives t.
    const double t = rhs / det;
    const double x = mx - t * n1y, y = my + t * n1x;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    centre = {x, y};
    return true;
}

bool bisector_meets_line(FitPoint a, FitPoint b, FitPoint p, FitPoint q, FitPoint& centre) {
    // (b - a) . (p + t (q - p) - mid_ab) = 0
    const double nx = b.x - a.x, ny = b.y - a.y;
    const double den = nx * (q.x - p.x) + ny * (q.y - p.y);
    if (den == 0.0) return false;
    const double t = (nx * ((a.x + b.x) * 0.5 - p.x) + ny * ((a.y + b.y) * 0.5 - p.y)) / den;
    const double x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    centre = {x, y};
    return true;
}

}  // namespace vemra::fitting_detail
