// The circle through three points, constructed as with compass and ruler: the centre is
// where the perpendicular bisectors of two chords cross, and each bisector is found as
// the line through the two apexes of the equilateral triangles on its chord.
#include "geometry/circle.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/points.hpp"

namespace vemra {

namespace {

// Picks of every size run through the construction at a size where its squares and
// cubes stay normal numbers: scaled by a power of two, which is exact, and the answer
// scaled back. Magnitudes up to 2^256 either way run unscaled, bit for bit as always:
// there even the far centre of the flattest circle that on_one_line lets through, times
// the chord's square, stays below 2^900, and the shortest chord it lets through above
// 2^-310, whose square is still normal.
constexpr int UNSCALED_EXPONENT = 256;

struct Picks {
    double x1, y1, x2, y2, x3, y3;
    int exponent;  // the picks are the given ones times 2^exponent
};

Picks scaled_picks(double x1, double y1, double x2, double y2, double x3, double y3) {
    const double m = std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2), std::fabs(x3),
                               std::fabs(y3)});
    int e = 0;
    if (std::isfinite(m) && m != 0.0) std::frexp(m, &e);  // m = f * 2^e, 0.5 <= f < 1
    const int s = e > UNSCALED_EXPONENT || e < -UNSCALED_EXPONENT ? -e : 0;
    return {std::ldexp(x1, s), std::ldexp(y1, s), std::ldexp(x2, s), std::ldexp(y2, s),
            std::ldexp(x3, s), std::ldexp(y3, s), s};
}

// n / d with the IEEE result for d == 0 (NaN for 0/0, a signed infinity otherwise),
// worked out without dividing: a zero-length chord brings 0/0 here, and the language
// leaves a division by zero undefined.
double quotient(double n, double d) {
    if (d != 0.0) return n / d;
    if (n == 0.0 || std::isnan(n)) return std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return std::signbit(n) == std::signbit(d) ? inf : -inf;
}

}  // namespace

double clamp_unit(double v) {
    if (std::fabs(v) >= 1.0) {
        if (v > 0.0) return 1.0;
        if (v < 0.0) return -1.0;
        return 0.0;
    }
    return v;
}

void circle_intersections(double ax, double ay, double ra, double bx, double by, double rb, double& x1,
                          double& y1, double& x2, double& y2) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double s = (ra + rb + d) * 0.5;
    const double k = deg_per_rad * 2.0;

    // Half-angle relations of the triangle A, B, X with sides ra (opposite B), rb, d.
    const double q_b = quotient(s * (s - ra), rb * d);
    const double angle_b = k * std::acos(clamp_unit(std::sqrt(q_b)));
    const double q_x = quotient(s * (s - d), ra * rb);
    const double angle_x = k * std::acos(clamp_unit(std::sqrt(q_x)));
    const double alpha = 180.0 - angle_b - angle_x;

    double theta = 0.0;
    if (dy != 0.0 || dx != 0.0) theta = std::atan2(dy, dx) * deg_per_rad;

    const double phi = theta - alpha;
    x1 = ax + ra * std::cos(phi * rad_per_deg);
    y1 = ay + ra * std::sin(phi * rad_per_deg);
    const double psi = alpha * 2.0 + phi;
    x2 = ax + ra * std::cos(psi * rad_per_deg);
    y2 = ay + ra * std::sin(psi * rad_per_deg);
}

void chord_bisector_points(double x1, double y1, double x2, double y2, double& px, double& py, double& qx,
                           double& qy) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    circle_intersections(x1, y1, length, x2, y2, length, px, py, qx, qy);
}

int line_intersection(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                      double by2, double& x, double& y) {
    const double det = (ay2 - ay1) * (bx2 - bx1) - (by2 - by1) * (ax2 - ax1);
    if (det == 0.0) {
        x = 0.0;
        y = 0.0;
        return 0;
    }
    const double c1 = ax1 * ay2 - ax2 * ay1;
    const double c2 = bx1 * by2 - bx2 * by1;
    x = (c1 * (bx2 - bx1) - c2 * (ax2 - ax1)) / det;
    y = (c1 * (by2 - by1) - c2 * (ay2 - ay1)) / det;
    return 1;
}

void circle_through_points(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                           double& cy, double& radius) {
    const Picks p = scaled_picks(x1, y1, x2, y2, x3, y3);
    double p1x = 0.0, p1y = 0.0, q1x = 0.0, q1y = 0.0;
    double p2x = 0.0, p2y = 0.0, q2x = 0.0, q2y = 0.0;
    chord_bisector_points(p.x1, p.y1, p.x2, p.y2, p1x, p1y, q1x, q1y);
    chord_bisector_points(p.x2, p.y2, p.x3, p.y3, p2x, p2y, q2x, q2y);
    // Parallel bisectors (collinear picks) leave the centre at (0, 0); nothing to report.
    line_intersection(p1x, p1y, q1x, q1y, p2x, p2y, q2x, q2y, cx, cy);
    const double dx = p.x1 - cx;
    const double dy = p.y1 - cy;
    radius = std::sqrt(dx * dx + dy * dy);
    cx = std::ldexp(cx, -p.exponent);
    cy = std::ldexp(cy, -p.exponent);
    radius = std::ldexp(radius, -p.exponent);
}

bool on_one_line(double x1, double y1, double x2, double y2, double x3, double y3, double carried) {
    const Picks p = scaled_picks(x1, y1, x2, y2, x3, y3);
    const double bx = p.x2 - p.x1, by = p.y2 - p.y1, cx = p.x3 - p.x1, cy = p.y3 - p.y1;
    const double orientation = bx * cy - by * cx;  // twice the triangle's signed area
    const double m = std::max({std::fabs(p.x1), std::fabs(p.y1), std::fabs(p.x2), std::fabs(p.y2),
                               std::fabs(p.x3), std::fabs(p.y3), std::ldexp(std::fabs(carried), p.exponent)});
    // Each coordinate is the nearest double to what was meant, within m * eps / 2. That
    // moves the orientation by up to sqrt(2) * eps * m * (|b - a| + |c - a|), and working it
    // out adds up to 1.5 * eps * |b - a| * |c - a|, which is at most 2.2 * eps * m * (|b - a|
    // + |c - a|): exactly collinear intended points stay within 3.6 of those units. k = 8
    // leaves room for a second rounding of each coordinate (a turned frame, a pick mapped
    // back from the plot), and still calls a triangle a circle once its height over its
    // longest side passes 16 * eps * m, a few tens of units in m's last place.
    // Past this bound the construction's bisectors always cross: their determinant is
    // three times the orientation to within a fifth even at the bound itself.
    constexpr double K = 8.0;
    const double eps = std::numeric_limits<double>::epsilon();
    return std::fabs(orientation) <= K * eps * m * (std::sqrt(bx * bx + by * by) + std::sqrt(cx * cx + cy * cy));
}

}  // namespace vemra
