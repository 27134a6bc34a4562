// The minimum zone the quick way (see quick.hpp). About a centre, every vertex the four
// farthest and the four nearest holes define (three outer, three inner, or two of each)
// is built and measured; from the best the same again, until it stays. The best is then
// proved the least over every centre:
//   - reach: a centre c as good (width w(c) <= w) lies within rho = 2 w R / (D - w) of
//     the found one, D the pattern's least width: the squared distances' differences
//     d_i^2 - d_j^2 change by -2 (p_i - p_j) . delta from one centre to the other, and at
//     each are at most 2 w R in size;
//   - sharpness: within rho every distance lies between its tangent line and that line
//     plus t^2 / (2 (r - rho)), t = |delta|, so the width is at least
//     w - rounding + sigma t - t^2 / (2 (r - rho)), sigma the least rise of the defining
//     holes' outer-less-inner distance over every direction;
//   - alone: near the vertex (tau, less than a third of the gap between the circles and
//     the nearest other hole) only the defining holes can be outermost or innermost,
//     and their one vertex is the one built.
#include <algorithm>
#include <cmath>
#include <limits>

#include "fitting/private/cells.hpp"
#include "fitting/private/quick.hpp"

namespace vemra::fitting_detail {

namespace {

constexpr std::size_t EXTREMES = 4;  // outer and inner holes tried about each centre
constexpr int ROUNDS = 4;             // centres tried in turn
// Frame units: a pattern narrower than this is left to the full construction, whose far
// corners' rounding could then match the zone.
constexpr double LEAST_WIDTH = 1e-6;
// Two distances nearer than this (frame units) are taken for a pair at one distance.
constexpr double PAIRED = 1e-12;
// Centres only this near the pattern's middle: farther out the zone tends to a band.
constexpr double REACH = 4.0;
// The least width the pattern must have, against the widest zone, for the reach to hold.
constexpr double ROUND_ENOUGH = 4.0;

struct Candidate {
    ZoneVertex v{{}, std::numeric_limits<double>::infinity(), 0.0, 0.0};
    std::array<std::size_t, 3> outer{}, inner{};  // the defining holes
    std::size_t outers = 0, inners = 0;
};

double orient(FitPoint o, FitPoint a, FitPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The zone about c, as the full construction measures it, kept if narrower than the best;
// given up as soon as the holes seen make it no better.
void consider(const Frame& f, FitPoint c, const Candidate& roles, Candidate& best) {
    double hi = 0.0, lo = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < f.n; ++i) {
        const double d2 = distance2(c, f.p[i]);
        hi = std::max(hi, d2);
        lo = std::min(lo, d2);
        if ((i & 3) == 3 && std::sqrt(hi) - std::sqrt(lo) >= best.v.width) return;
    }
    const double width = std::sqrt(hi) - std::sqrt(lo);
    if (!(width < best.v.width)) return;
    best = roles;
    best.v = {c, width, hi, lo};
}

// Three holes' circumcentre as the cells give it: the lowest index first, the other two
// counter-clockwise from it.
bool triple_centre(const Frame& f, std::size_t a, std::size_t b, std::size_t c, FitPoint& at) {
    std::array<std::size_t, 3> s{a, b, c};
    std::sort(s.begin(), s.end());
    const double o = orient(f.p[s[0]], f.p[s[1]], f.p[s[2]]);
    if (o == 0.0) return false;
    if (o < 0.0) std::swap(s[1], s[2]);
    return circumcentre(f.p[s[0]], f.p[s[1]], f.p[s[2]], at);
}

// Every vertex of the extreme holes about c.
void round_about(const Frame& f, FitPoint c, Candidate& best) {
    // The farthest and the nearest few, by insertion.
    std::array<std::size_t, EXTREMES> far{}, near{};
    std::array<double, EXTREMES> far2{}, near2{};
    std::size_t nf = 0, nn = 0;
    auto insert = [](auto& index, auto& value, std::size_t& m, std::size_t i, double d2, auto before) {
        if (m == EXTREMES && !before(d2, value[m - 1])) return;
        std::size_t k = m < EXTREMES ? m++ : EXTREMES - 1;
        for (; k > 0 && before(d2, value[k - 1]); --k) {
            index[k] = index[k - 1];
            value[k] = value[k - 1];
        }
        index[k] = i;
        value[k] = d2;
    };
    for (std::size_t i = 0; i < f.n; ++i) {
        const double d2 = distance2(c, f.p[i]);
        insert(far, far2, nf, i, d2, [](double x, double y) { return x > y; });
        insert(near, near2, nn, i, d2, [](double x, double y) { return x < y; });
    }
    FitPoint at;
    for (int side = 0; side < 2; ++side) {
        const auto& s = side == 0 ? far : near;
        const std::size_t m = side == 0 ? nf : nn;
        for (std::size_t a = 0; a < m; ++a)
            for (std::size_t b = a + 1; b < m; ++b)
                for (std::size_t e = b + 1; e < m; ++e) {
                    if (!triple_centre(f, s[a], s[b], s[e], at)) continue;
                    Candidate roles;
                    (side == 0 ? roles.outer : roles.inner) = {s[a], s[b], s[e]};
                    (side == 0 ? roles.outers : roles.inners) = 3;
                    consider(f, at, roles, best);
                }
    }
    for (std::size_t a = 0; a < nn; ++a)
        for (std::size_t b = a + 1; b < nn; ++b)
            for (std::size_t g = 0; g < nf; ++g)
                for (std::size_t e = g + 1; e < nf; ++e) {
                    const std::size_t n1 = std::min(near[a], near[b]), n2 = std::max(near[a], near[b]);
                    const std::size_t o1 = std::min(far[g], far[e]), o2 = std::max(far[g], far[e]);
                    if (n1 == o1 || n1 == o2 || n2 == o1 || n2 == o2) continue;
                    if (!bisectors_cross(f.p[n1], f.p[n2], f.p[o1], f.p[o2], at)) continue;
                    Candidate roles;
                    roles.outer = {o1, o2, 0};
                    roles.inner = {n1, n2, 0};
                    roles.outers = roles.inners = 2;
                    consider(f, at, roles, best);
                }
}

bool proved(const Frame& f, const Candidate& best) {
    const FitPoint c = best.v.at;
    if (!(std::fabs(c.x) <= REACH && std::fabs(c.y) <= REACH)) return false;
    const double rmax = std::sqrt(best.v.outer2), rmin = std::sqrt(best.v.inner2), w = best.v.width;
    if (!(rmin > 0.0)) return false;
    // The holes at the circles are the defining ones, and only they.
    std::array<FitPoint, FIT_MAX_POINTS> u{};
    std::array<std::size_t, 4> outer{}, inner{};
    std::size_t no = 0, ni = 0;
    double gap = std::numeric_limits<double>::infinity();
    std::array<double, FIT_MAX_POINTS> others{};
    std::size_t nothers = 0;
    for (std::size_t i = 0; i < f.n; ++i) {
        const double d = distance(c, f.p[i]);
        const bool is_outer = d >= rmax - TIED, is_inner = d <= rmin + TIED;
        if (is_outer == is_inner) {
            if (is_outer) return false;  // a zone too thin to tell outer from inner
            gap = std::min({gap, rmax - d, d - rmin});
            others[nothers++] = d;
            continue;
        }
        if ((is_outer ? no : ni) == 3) return false;
        (is_outer ? outer[no++] : inner[ni++]) = i;
        u[i] = {(f.p[i].x - c.x) / d, (f.p[i].y - c.y) / d};
    }
    if (no + ni != 4 || no != std::max<std::size_t>(best.outers, 1) || ni != std::max<std::size_t>(best.inners, 1))
        return false;
    // Two other holes as far as each other put their bisector through the centre too (a
    // pattern symmetric about it): the full construction may build the same centre from
    // it to another rounding, and is left to choose.
    std::sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(nothers));
    if (!(gap > PAIRED)) return false;
    for (std::size_t k = 1; k < nothers; ++k)
        if (!(others[k] - others[k - 1] > PAIRED)) return false;
    auto among = [](const auto& list, std::size_t count, std::size_t i) {
        return std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count), i) !=
               list.begin() + static_cast<std::ptrdiff_t>(count);
    };
    for (std::size_t k = 0; k < best.outers; ++k)
        if (!among(outer, no, best.outer[k])) return false;
    for (std::size_t k = 0; k < best.inners; ++k)
        if (!among(inner, ni, best.inner[k])) return false;
    // Moving the centre by t v the width grows at least as max_o(-u_o . v) + max_n(u_n . v).
    std::array<FitPoint, 4> rise{};
    std::size_t count = 0;
    for (std::size_t a = 0; a < no; ++a)
        for (std::size_t b = 0; b < ni; ++b)
            rise[count++] = {u[inner[b]].x - u[outer[a]].x, u[inner[b]].y - u[outer[a]].y};
    const double sigma = sharpness(rise.data(), count) - TURN;
    if (!(sigma > 0.0)) return false;
    // The reach, from the least width of the pattern (at least twice the depth of the
    // centre in the hull).
    std::array<std::size_t, FIT_MAX_POINTS> hull{};
    const std::size_t h = convex_hull(f, hull);
    const double width = 2.0 * depth_in_hull(f, hull, h, c);
    if (!(width > ROUND_ENOUGH * w) || !(width > LEAST_WIDTH)) return false;
    const double rho = 2.0 * w * rmax / (width - w) * (1.0 + SAFETY) + MARGIN;
    if (!(rho < 0.5 * rmin)) return false;
    const double tau = std::min({rho, (gap - TIED) / 3.0, (w - 2.0 * TIED) / 4.0});
    if (!(tau > 0.0)) return false;
    const double curve = 1.0 / (2.0 * (rmin - rho - TIED));
    const double room = 2.0 * TIED + MARGIN;
    auto rise_at = [&](double t) { return sigma * t - t * t * curve; };
    return rise_at(tau) > room && rise_at(rho) > room;
}

}  // namespace

bool quick_zone(const Frame& f, FitPoint start, ZoneVertex& out) {
    if (f.n < 4) return false;
    Candidate best;
    FitPoint c = start;
    for (int round = 0; round < ROUNDS; ++round) {
        round_about(f, c, best);
        if (!std::isfinite(best.v.width) || (best.v.at.x == c.x && best.v.at.y == c.y)) break;
        c = best.v.at;
    }
    if (!std::isfinite(best.v.width) || !proved(f, best)) return false;
    out = best.v;
    // The full construction starts from the zone about the start, a hair wider, and keeps
    // it unless a vertex is narrower: where the start lies on the vertex to its rounding,
    // it is the answer there, and so here.
    double hi = 0.0, lo = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < f.n; ++i) {
        const double d2 = distance2(start, f.p[i]);
        hi = std::max(hi, d2);
        lo = std::min(lo, d2);
    }
    const double bound = std::nextafter(std::sqrt(hi) - std::sqrt(lo), std::numeric_limits<double>::infinity());
    if (!(out.width < bound)) out = {start, bound, hi, lo};
    return true;
}

}  // namespace vemra::fitting_detail
