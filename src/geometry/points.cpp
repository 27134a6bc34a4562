// Point tables and the frame operations over them.
#include "geometry/points.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vemra {

std::array<PointRec, MAX_POINTS> raw_points{};
std::array<PointRec, MAX_POINTS> points{};
std::array<PointRec, MAX_POINTS + 1> scratch_points{};

std::int16_t point_count = 0;
std::int16_t plot_count = 0;

double deg_per_rad = 0.0;
double rad_per_deg = 0.0;

namespace {

// Rows an operation may touch: point_count, but never more than the table holds.
std::size_t rows_in(std::size_t table_size) {
    if (point_count <= 0) return 0;
    return std::min(static_cast<std::size_t>(point_count), table_size);
}

// sqrt(dx^2 + dy^2) as written wherever both squares are normal numbers (or exact
// zeros) and their sum is finite. Where a square overflows, or falls below the normal
// numbers and loses digits, hypot, which scales, gives the length that fits.
double length_of(double dx, double dy) {
    const double dx2 = dx * dx;
    const double dy2 = dy * dy;
    const double sum = dx2 + dy2;
    if ((dx == 0.0 || std::isnormal(dx2)) && (dy == 0.0 || std::isnormal(dy2)) && std::isfinite(sum))
        return std::sqrt(sum);
    return std::hypot(dx, dy);
}

// a - b went past the largest double although both are finite.
bool overflowed(double difference, double a, double b) {
    return std::isinf(difference) && std::isfinite(a) && std::isfinite(b);
}

// (a - b) / 2, which is finite for any two finite numbers; 0 for the same infinity twice.
double half_difference(double a, double b) { return a == b ? 0.0 : a * 0.5 - b * 0.5; }

// A row that went past the largest double holds an infinity, and IEEE arithmetic turns
// an infinity into NaN where it meets a zero or the opposite infinity. No row worked out
// from finite points may hold a NaN, so those three cases are answered here and in
// difference (below, for every subsystem); every other result, and every result of
// finite numbers, is the plain one, bit for bit.

// a * b; 0 for a zero times an infinity: a coefficient of 0 takes nothing of the row.
double product(double a, double b) {
    const double p = a * b;
    return std::isnan(p) && (a == 0.0 || b == 0.0) ? 0.0 : p;
}

// a + b; 0 for two opposite infinities, whose sum no number can tell (a row at infinity
// turned onto the axis it lies along).
double sum(double a, double b) {
    const double s = a + b;
    return std::isnan(s) && std::isinf(a) && std::isinf(b) ? 0.0 : s;
}

struct Turn {
    double cos_a, sin_a;
    explicit Turn(double angle) : cos_a(std::cos(angle * rad_per_deg)), sin_a(std::sin(angle * rad_per_deg)) {}
    double x(double px, double py) const { return sum(product(cos_a, px), product(sin_a, py)); }
    double y(double px, double py) const { return sum(product(-sin_a, px), product(cos_a, py)); }
};

}  // namespace

double difference(double a, double b) {
    const double d = a - b;
    return std::isnan(d) && a == b ? 0.0 : d;
}

void set_angle_factors() {
    const double pi = std::acos(-1.0);
    deg_per_rad = 180.0 / pi;
    rad_per_deg = pi / 180.0;
}

void copy_points(PointTable src, PointTable dst) {
    const std::size_t n = rows_in(std::min(src.size(), dst.size()));
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
}

void translate_points(PointTable src, double dx, double dy, PointTable dst) {
    const std::size_t n = rows_in(std::min(src.size(), dst.size()));
    for (std::size_t i = 0; i < n; ++i) {
        dst[i].x = difference(src[i].x, dx);
        dst[i].y = difference(src[i].y, dy);
    }
}

void polar_points(PointTable table) {
    const std::size_t n = rows_in(table.size());
    for (std::size_t i = 0; i < n; ++i) {
        PointRec& p = table[i];
        p.r = length_of(p.x, p.y);
        // atan2(0, -0.0) would give 180; the origin's angle is 0 whichever zero it is.
        if (p.y != 0.0 || p.x != 0.0) {
            p.ang = std::atan2(p.y, p.x) * deg_per_rad;
        } else {
            p.ang = 0.0;
        }
    }
}

void rotate_points(PointTable table, double angle) {
    const Turn turn(angle);
    const std::size_t n = rows_in(table.size());
    for (std::size_t i = 0; i < n; ++i) {
        PointRec& p = table[i];
        const double x = turn.x(p.x, p.y);
        const double y = turn.y(p.x, p.y);
        p.x = x;
        p.y = y;
    }
}

void align_points(PointTable src, double ox, double oy, double ax, double ay, PointTable dst) {
    translate_points(src, ox, oy, scratch_points);
    double ddy = difference(ay, oy);
    double ddx = difference(ax, ox);
    // The same direction from the halves where a difference is past the largest double.
    if (overflowed(ddy, ay, oy) || overflowed(ddx, ax, ox)) {
        ddy = half_difference(ay, oy);
        ddx = half_difference(ax, ox);
    }
    double theta = 0.0;
    if (ddy != 0.0 || ddx != 0.0) theta = std::atan2(ddy, ddx) * deg_per_rad;
    rotate_points(scratch_points, theta);
    // A row whose translation went past the largest double holds an infinity, which the
    // turn carries into both coordinates (even a sine of 1e-16 keeps it infinite). Turned
    // from the halves of its differences instead, it is infinite only where it really
    // lies past the largest double; a turn by 0 then only translates.
    const Turn turn(theta);
    const std::size_t n = rows_in(std::min(src.size(), scratch_points.size()));
    for (std::size_t i = 0; i < n; ++i) {
        const PointRec& p = src[i];
        if (!overflowed(p.x - ox, p.x, ox) && !overflowed(p.y - oy, p.y, oy)) continue;
        const double hx = half_difference(p.x, ox);
        const double hy = half_difference(p.y, oy);
        scratch_points[i].x = turn.x(hx, hy) * 2.0;
        scratch_points[i].y = turn.y(hx, hy) * 2.0;
    }
    copy_points(scratch_points, dst);
}

double point_distance(double x1, double y1, double x2, double y2) {
    return length_of(difference(x2, x1), difference(y2, y1));
}

}  // namespace vemra
