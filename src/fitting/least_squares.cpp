// The least-squares circle: the centre and radius minimising the sum of the squared
// orthogonal distances of the holes from the circle. Taubin's algebraic fit on data
// centred at its mean gives the start; Gauss-Newton on the distances, with the radius
// projected out (for a given centre the best radius is the mean distance) and damped when
// a step does not lower the sum, takes it to convergence.
#include <algorithm>
#include <cmath>
#include <limits>

#include "fitting/fits.hpp"
#include "fitting/private/frame.hpp"

namespace vemra {

using namespace fitting_detail;

namespace {

constexpr int MAX_STEPS = 200;
constexpr double LOCAL = 1e-6;
// In half-extents of the pattern (the frame's unit): about a billion times its size.
constexpr double NEARER_A_LINE = 0x1p30;

// Taubin's fit (Newton's method on its characteristic polynomial, from 0); false when it
// gives no finite centre.
bool taubin_start(const Frame& f, FitPoint& centre) {
    const double n = static_cast<double>(f.n);
    double xm = 0.0, ym = 0.0;
    for (std::size_t i = 0; i < f.n; ++i) {
        xm += f.p[i].x;
        ym += f.p[i].y;
    }
    xm /= n;
    ym /= n;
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

struct Spread {
    double mean = 0.0;  // the best radius for the centre
    double sum_squares = 0.0;
};

Spread spread(const Frame& f, FitPoint c, double* d) {
    CompensatedSum s;
    for (std::size_t i = 0; i < f.n; ++i) {
        d[i] = distance(f.p[i], c);
        s.add(d[i]);
    }
    Spread out;
    out.mean = s.value() / static_cast<double>(f.n);
    CompensatedSum q;
    for (std::size_t i = 0; i < f.n; ++i) q.add((d[i] - out.mean) * (d[i] - out.mean));
    out.sum_squares = q.value();
    return out;
}

}  // namespace

LeastSquaresCircle fit_least_squares(std::span<const FitPoint> holes) {
    LeastSquaresCircle out;
    Frame f;
    out.error = make_frame(holes, f);
    if (!out.error.empty()) return out;

    FitPoint c{};
    double d[FIT_MAX_POINTS];
    if (f.n == 3) {
        // The circle through them; make_frame has seen that they make one.
        if (!circumcentre(f.p[0], f.p[1], f.p[2], c)) c = {};
    } else if (!taubin_start(f, c)) {
        c = {};
    }
    Spread s = spread(f, c, d);
    if (f.n > 3) {
        double lambda = 0.0;
        double last_step = std::numeric_limits<double>::infinity();
        const double eps = std::numeric_limits<double>::epsilon();
        for (int step = 0; step < MAX_STEPS; ++step) {
            // Residual r_i = d_i - mean(d); its gradient in the centre is -(u_i - mean(u)).
            double ux[FIT_MAX_POINTS], uy[FIT_MAX_POINTS];
            double mux = 0.0, muy = 0.0;
            for (std::size_t i = 0; i < f.n; ++i) {
                if (d[i] > 0.0) {
                    ux[i] = (f.p[i].x - c.x) / d[i];
                    uy[i] = (f.p[i].y - c.y) / d[i];
                } else {
                    ux[i] = 1.0;  // a hole at the centre: any direction
                    uy[i] = 0.0;
                }
                mux += ux[i];
                muy += uy[i];
            }
            mux /= static_cast<double>(f.n);
            muy /= static_cast<double>(f.n);
            double jxx = 0, jxy = 0, jyy = 0, gx = 0, gy = 0;
            for (std::size_t i = 0; i < f.n; ++i) {
                const double wx = mux - ux[i], wy = muy - uy[i], r = d[i] - s.mean;
                jxx += wx * wx;
                jxy += wx * wy;
                jyy += wy * wy;
                gx += wx * r;
                gy += wy * r;
            }
            // Solve (J^T J + lambda diag) delta = -J^T r. Far from the minimum a step that
            // raises the sum is refused and lambda raised; near it (a step below
            // LOCAL of the size) the sum's change is below its rounding and tells nothing,
            // so the steps run on undamped until they stop shrinking: Gauss-Newton
            // converges there, linearly at the rate of the residuals over the radius.
            bool moved = false;
            for (int tries = 0; tries < 40; ++tries) {
                const double axx = jxx * (1.0 + lambda), ayy = jyy * (1.0 + lambda);
                const double det = axx * ayy - jxy * jxy;
                if (!(det > 0.0)) {
                    lambda = lambda == 0.0 ? 1e-6 : lambda * 10.0;
                    continue;
                }
                const double dx = -(ayy * gx - jxy * gy) / det, dy = -(axx * gy - jxy * gx) / det;
                if (!std::isfinite(dx) || !std::isfinite(dy)) break;
                const FitPoint next{c.x + dx, c.y + dy};
                double dn[FIT_MAX_POINTS];
                const Spread sn = spread(f, next, dn);
                const double size = std::max({std::fabs(c.x), std::fabs(c.y), s.mean, 1.0});
                const double length = std::hypot(dx, dy);
                const bool local = length <= LOCAL * size;
                if (sn.sum_squares <= s.sum_squares || local) {
                    c = next;
                    s = sn;
                    std::copy(dn, dn + f.n, d);
                    lambda = local || lambda < 1e-12 ? 0.0 : lambda * 0.1;
                    moved = length > 4.0 * eps * size && !(local && length >= last_step);
                    last_step = length;
                    break;
                }
                if (length <= 4.0 * eps * size) break;
                lambda = lambda == 0.0 ? 1e-6 : lambda * 10.0;
            }
            if (!moved) break;
        }
    }

    if (!(std::max(std::fabs(c.x), std::fabs(c.y)) <= NEARER_A_LINE)) {
        out.error = FIT_ERROR_NEARER_A_LINE;
        return out;
    }
    out.x = to_x(f, c.x);
    out.y = to_y(f, c.y);
    out.radius = to_length(f, s.mean);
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
    out.rms = to_length(f, std::sqrt(s.sum_squares / static_cast<double>(f.n)));
    double hi = -std::numeric_limits<double>::infinity(), lo = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < f.n; ++i) {
        const double r = d[i] - s.mean;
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
