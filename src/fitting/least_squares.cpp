// The least-squares circle: the centre and radius minimising the sum of the squared
// orthogonal distances of the holes from the circle. Taubin's algebraic fit on data
// centred at its mean gives one start, the best line another; Levenberg-Marquardt on the
// distances takes each to convergence, and the lower is the minimum.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "fitting/fits.hpp"
#include "fitting/private/frame.hpp"

namespace vemra {

using namespace fitting_detail;

namespace {

constexpr int MAX_STEPS = 200;
// In half-extents of the pattern (the frame's unit): about a billion times its size.
constexpr double NEARER_A_LINE = 0x1p30;

// The holes' mean: where both starts centre their sums.
FitPoint holes_mean(const Frame& f) {
    double xm = 0.0, ym = 0.0;
    for (std::size_t i = 0; i < f.n; ++i) {
        xm += f.p[i].x;
        ym += f.p[i].y;
    }
    const double n = static_cast<double>(f.n);
    return {xm / n, ym / n};
}

// Taubin's fit (Newton's method on its characteristic polynomial, from 0); false when it
// gives no finite centre.
bool taubin_start(const Frame& f, FitPoint& centre) {
    const double n = static_cast<double>(f.n);
    const auto [xm, ym] = holes_mean(f);
    double mxx = 0, myy = 0, mxy = 0, mxz = 0, myz = 0, mzz = 0;
    for (std::size_t i = 0; i < f.n; ++i) {
        const double x = f.p[i].x - xm, y = f.p[i].y - ym, z = x * x + y * y;
        mxy += x * y;
        mxx += x * x;
        myy += y * y;
        mxz += x * z;
        myz += y * z;
        mzz += z * z;
    }
    mxx /= n;
    myy /= n;
    mxy /= n;
    mxz /= n;
    myz /= n;
    mzz /= n;
    const double mz = mxx + myy;
    const double cov_xy = mxx * myy - mxy * mxy;
    const double var_z = mzz - mz * mz;
    const double a3 = 4.0 * mz;
    const double a2 = -3.0 * mz * mz - mzz;
    const double a1 = var_z * mz + 4.0 * cov_xy * mz - mxz * mxz - myz * myz;
    const double a0 = mxz * (mxz * myy - myz * mxy) + myz * (myz * mxx - mxz * mxy) - var_z * cov_xy;
    double x = 0.0, y = a0;
    for (int it = 0; it < 99; ++it) {
        const double dy = a1 + x * (2.0 * a2 + 3.0 * a3 * x);
        if (dy == 0.0) break;
        const double xn = x - y / dy;
        if (xn == x || !std::isfinite(xn)) break;
        const double yn = a0 + xn * (a1 + xn * (a2 + xn * a3));
        if (std::fabs(yn) >= std::fabs(y)) break;
        x = xn;
        y = yn;
    }
    const double det = x * x - x * mz + cov_xy;
    if (det == 0.0) return false;
    const double cx = (mxz * (myy - x) - myz * mxy) / det / 2.0;
    const double cy = (myz * (mxx - x) - mxz * mxy) / det / 2.0;
    if (!std::isfinite(cx) || !std::isfinite(cy)) return false;
    centre = {cx + xm, cy + ym};
    return true;
}

// The circle as A |q|^2 + B x + C y + D = 0 about a hole o (q = p - o), with
// B^2 + C^2 - 4 A D = 1: B = s cos t, C = s sin t, s = sqrt(1 + 4 A D). A = 1 / (2 R) on
// either side, and A = 0 is a line, so a circle running off towards a line stays a smooth
// path in (A, D, t). A hole's signed distance from it is 2 P / (1 + sqrt(1 + 4 A P)), P the
// polynomial at the hole: every term near the pattern's size however large R, where
// |p - c| - R loses eps * R to cancellation. o is a hole, so it lies near the circle and
// s (2 |A| |o - c|) stays near 1, away from the parametrisation's one singular point.
struct Circle {
    double a = 0.0, d = 0.0, t = 0.0;
};

struct Fit {
    Circle k;
    double sum_squares = std::numeric_limits<double>::infinity();
};

// The signed distances r and their sum of squares; with jac, each distance's gradient
// in (A, D, t).
double distances(const Frame& f, FitPoint o, const Circle& k, double* r, double (*jac)[3]) {
    const double s = std::sqrt(std::max(0.0, 1.0 + 4.0 * k.a * k.d));
    const double ct = std::cos(k.t), st = std::sin(k.t), b = s * ct, c = s * st;
    CompensatedSum q;
    for (std::size_t i = 0; i < f.n; ++i) {
        const double x = f.p[i].x - o.x, y = f.p[i].y - o.y, z = x * x + y * y;
        const double p = k.a * z + b * x + c * y + k.d;
        const double root = std::sqrt(std::max(0.0, 1.0 + 4.0 * k.a * p));
        r[i] = 2.0 * p / (1.0 + root);
        q.add(r[i] * r[i]);
        if (jac) {
            // A r^2 + r = P: dr = (dP - r^2 dA) / (1 + 2 A r), and 1 + 2 A r = root.
            const double w = std::max(root, 0x1p-40), along = x * ct + y * st;
            const double ds = s > 0x1p-40 ? 2.0 / s : 0x1p41;
            jac[i][0] = (z + ds * k.d * along - r[i] * r[i]) / w;
            jac[i][1] = (1.0 + ds * k.a * along) / w;
            jac[i][2] = (b * y - c * x) / w;
        }
    }
    return q.value();
}

// (M + lambda diag M) delta = -g by Gaussian elimination with partial pivoting; false
// when it has no finite solution.
bool solve(const double (&m)[3][3], const double (&g)[3], double lambda, double (&delta)[3]) {
    double a[3][4];
    for (int u = 0; u < 3; ++u) {
        for (int v = 0; v < 3; ++v) a[u][v] = m[u][v];
        a[u][u] += lambda * (m[u][u] > 0.0 ? m[u][u] : 1.0);
        a[u][3] = -g[u];
    }
    for (int col = 0; col < 3; ++col) {
        int piv = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[piv][col])) piv = row;
        if (!(std::fabs(a[piv][col]) > 0.0)) return false;
        for (int v = 0; v < 4; ++v) std::swap(a[col][v], a[piv][v]);
        for (int row = col + 1; row < 3; ++row) {
            const double e = a[row][col] / a[col][col];
            for (int v = col; v < 4; ++v) a[row][v] -= e * a[col][v];
        }
    }
    for (int u = 2; u >= 0; --u) {
        double v = a[u][3];
        for (int w = u + 1; w < 3; ++w) v -= a[u][w] * delta[w];
        delta[u] = v / a[u][u];
        if (!std::isfinite(delta[u])) return false;
    }
    return true;
}

// Gauss-Newton from k, damped Levenberg-Marquardt fashion while a step raises the sum.
// Near the minimum the sum's change falls below its own rounding and tells no more;
// there undamped steps run on while they shrink, converging to the minimum's last digits.
Fit descend(const Frame& f, FitPoint o, Circle k) {
    double r[FIT_MAX_POINTS], jac[FIT_MAX_POINTS][3];
    Fit best{k, distances(f, o, k, r, jac)};
    double lambda = 0.0;
    bool polishing = false;
    double last_step = std::numeric_limits<double>::infinity();
    const double floor = static_cast<double>(f.n) * 0x1p-100;
    double m[3][3], g[3];
    auto normal_equations = [&] {
        for (int u = 0; u < 3; ++u) {
            g[u] = 0.0;
            for (int v = 0; v < 3; ++v) m[u][v] = 0.0;
        }
        for (std::size_t i = 0; i < f.n; ++i)
            for (int u = 0; u < 3; ++u) {
                g[u] += jac[i][u] * r[i];
                for (int v = u; v < 3; ++v) m[u][v] += jac[i][u] * jac[i][v];
            }
        m[1][0] = m[0][1];
        m[2][0] = m[0][2];
        m[2][1] = m[1][2];
    };
    normal_equations();
    for (int step = 0; step < MAX_STEPS && std::isfinite(best.sum_squares); ++step) {
        double delta[3] = {};
        if (!solve(m, g, lambda, delta)) {
            if (polishing || lambda > 1e12) break;
            lambda = lambda == 0.0 ? 1e-9 : lambda * 10.0;
            continue;
        }
        const double length = std::fabs(delta[0]) + std::fabs(delta[1]) + std::fabs(delta[2]);
        if (polishing && !(length < last_step)) break;
        const Circle next{k.a + delta[0], k.d + delta[1], k.t + delta[2]};
        if (next.a == k.a && next.d == k.d && next.t == k.t) break;
        double rn[FIT_MAX_POINTS], jn[FIT_MAX_POINTS][3];
        const double sn = distances(f, o, next, rn, jn);
        const bool lower = sn < best.sum_squares;
        // Not lower, but only by the sum's rounding: the minimum is near.
        const bool level = sn <= best.sum_squares * (1.0 + 1e-9) + floor;
        if (lower || (level && lambda == 0.0)) {
            if (!lower) polishing = true;
            k = next;
            best = {k, sn};
            std::copy(rn, rn + f.n, r);
            std::copy(&jn[0][0], &jn[0][0] + 3 * f.n, &jac[0][0]);
            normal_equations();
            last_step = length;
            lambda = lambda < 1e-8 ? 0.0 : lambda * 0.1;
            continue;
        }
        if (polishing || lambda > 1e12) break;
        lambda = lambda == 0.0 ? 1e-9 : lambda * 10.0;
    }
    return best;
}

// The start as a circle about o: A = 1 / (2 R), and D from o's own place relative to it.
Circle from_centre(FitPoint o, FitPoint centre, double radius) {
    const double ux = o.x - centre.x, uy = o.y - centre.y;
    const double a = 0.5 / radius;
    // The centre is o - (B, C) / (2 A).
    const double b = 2.0 * a * ux, c = 2.0 * a * uy;
    // P at o is D = A (|o - c|^2 - R^2).
    return {a, a * (ux * ux + uy * uy - radius * radius), std::atan2(c, b)};
}

// The line of least squares (orthogonal regression) through the holes' mean, about o.
Circle best_line(const Frame& f, FitPoint o) {
    const auto [xm, ym] = holes_mean(f);
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < f.n; ++i) {
        const double x = f.p[i].x - xm, y = f.p[i].y - ym;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    // The normal is the direction of least spread: the line runs at half the angle of
    // (sxx - syy, 2 sxy), the normal a quarter turn from it.
    const double t = 0.5 * std::atan2(2.0 * sxy, sxx - syy) + std::numbers::pi / 2.0;
    return {0.0, -(std::cos(t) * (xm - o.x) + std::sin(t) * (ym - o.y)), t};
}

}  // namespace

LeastSquaresCircle fit_least_squares(std::span<const FitPoint> holes) {
    LeastSquaresCircle out;
    Frame f;
    out.error = make_frame(holes, f);
    if (!out.error.empty()) return out;

    FitPoint c{};
    double d[FIT_MAX_POINTS];
    double radius = 0.0, sum_squares = 0.0;
    if (f.n == 3) {
        // The circle through them; make_frame has seen that they make one.
        if (!circumcentre(f.p[0], f.p[1], f.p[2], c)) c = {};
        radius = distance(f.p[0], c);
    } else {
        // The hole farthest from the mean lies on the circle's rim or near it, never at
        // its centre.
        FitPoint mean{};
        for (std::size_t i = 0; i < f.n; ++i) {
            mean.x += f.p[i].x / static_cast<double>(f.n);
            mean.y += f.p[i].y / static_cast<double>(f.n);
        }
        FitPoint o = f.p[0];
        for (std::size_t i = 1; i < f.n; ++i)
            if (distance2(f.p[i], mean) > distance2(o, mean)) o = f.p[i];
        // From Taubin's circle, and from the best line where that ends no lower than the
        // line: near a line the algebraic start may sit at a saddle between a circle and
        // the line. The lower of the two descents is the minimum.
        const Circle line = best_line(f, o);
        Fit best;
        FitPoint start;
        if (taubin_start(f, start)) {
            CompensatedSum mean_d;
            for (std::size_t i = 0; i < f.n; ++i) mean_d.add(distance(f.p[i], start));
            const double rm = mean_d.value() / static_cast<double>(f.n);
            if (rm > 0.0) best = descend(f, o, from_centre(o, start, rm));
        }
        double r[FIT_MAX_POINTS];
        if (!(best.sum_squares < distances(f, o, line, r, nullptr))) {
            const Fit flat = descend(f, o, line);
            if (!(best.sum_squares <= flat.sum_squares)) best = flat;
        }
        // The minimum may lie on the line itself (A = 0, reached only in the limit) or
        // at a radius past the boundary below: either way no circle to give.
        if (!(std::fabs(best.k.a) * 2.0 * NEARER_A_LINE > 1.0)) {
            out.error = FIT_ERROR_NEARER_A_LINE;
            return out;
        }
        const double s = std::sqrt(std::max(0.0, 1.0 + 4.0 * best.k.a * best.k.d));
        c = {o.x - s * std::cos(best.k.t) / (2.0 * best.k.a), o.y - s * std::sin(best.k.t) / (2.0 * best.k.a)};
        radius = 0.5 / std::fabs(best.k.a);
        sum_squares = distances(f, o, best.k, d, nullptr);
        // The signed distance is outward for A > 0, inward for A < 0.
        if (best.k.a < 0.0)
            for (std::size_t i = 0; i < f.n; ++i) d[i] = -d[i];
    }

    // A radius past a billion pattern sizes is a line as far as the holes can tell.
    if (!(radius <= NEARER_A_LINE)) {
        out.error = FIT_ERROR_NEARER_A_LINE;
        return out;
    }
    out.x = to_x(f, c.x);
    out.y = to_y(f, c.y);
    out.radius = to_length(f, radius);
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.radius)) {
        out = {};
        out.error = FIT_ERROR_OUT_OF_RANGE;
        return out;
    }
    out.ok = true;
    if (f.n == 3) {
        out.note = FIT_NOTE_THREE_POINTS;
        return out;  // rms and form 0, as for any three points; index 0 for both
    }
    out.rms = to_length(f, std::sqrt(sum_squares / static_cast<double>(f.n)));
    double hi = -std::numeric_limits<double>::infinity(), lo = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < f.n; ++i) {
        const double r = d[i];
        if (r > hi) {
            hi = r;
            out.index_of_max = i;
        }
        if (r < lo) {
            lo = r;
            out.index_of_min = i;
        }
    }
    out.form = to_length(f, hi - lo);
    return out;
}

}  // namespace vemra
