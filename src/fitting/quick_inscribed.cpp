// The maximum inscribed circle the quick way (see quick.hpp). About a centre, the
// circumcentre of every three of the six nearest holes is built and measured; from the
// best the same again, until it stays. The best, the centre of three holes c* at r with
// every other hole farther, is then proved the largest anywhere in the hull:
//   - reach: a centre c = c* + t v as good keeps every hole at r or more; the hole whose
//     direction from c* is nearest v (within gamma, half the widest gap between the
//     holes' directions) then gives t cos(gamma) <= a + t^2 / (2 r), a the largest
//     (d_i^2 - r^2) / (2 d_i): t is below the smaller root or above the larger, and a
//     centre in the hull lies no farther from c* than the farthest hole;
//   - sharpness: within that reach the three holes' distances lie below their tangent
//     lines plus t^2 / (2 (r - t)), so the nearest of them falls by at least
//     sigma t - t^2 / (2 (r - t)), sigma the least fall over every direction;
//   - alone: near c* (less than a third of the gap to the next hole) only the three can
//     be nearest, and their one centre is the one built.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "fitting/private/quick.hpp"

namespace vemra::fitting_detail {

namespace {

constexpr std::size_t NEAREST = 6;  // holes tried about each centre
constexpr int ROUNDS = 4;           // centres tried in turn

struct Candidate {
    FitPoint at{};
    double r2 = -1.0;
    std::array<std::size_t, 3> holes{};
};

double orient(FitPoint o, FitPoint a, FitPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The squared distance from c to its nearest hole when above `floor`, else at most floor.
double nearest2_above(const Frame& f, FitPoint c, double floor) {
    double m = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < f.n; ++i) {
        m = std::min(m, distance2(c, f.p[i]));
        if (m <= floor) return m;
    }
    return m;
}

// The three counter-clockwise from the lowest index, as the cells list them.
bool ordered(const Frame& f, std::array<std::size_t, 3>& s) {
    std::sort(s.begin(), s.end());
    const double o = orient(f.p[s[0]], f.p[s[1]], f.p[s[2]]);
    if (o == 0.0) return false;
    if (o < 0.0) std::swap(s[1], s[2]);
    return true;
}

void round_about(const Frame& f, FitPoint c, Candidate& best) {
    std::array<std::pair<double, std::size_t>, FIT_MAX_POINTS> order;
    for (std::size_t i = 0; i < f.n; ++i) order[i] = {distance2(c, f.p[i]), i};
    const std::size_t m = std::min(NEAREST, f.n);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(m),
                      order.begin() + static_cast<std::ptrdiff_t>(f.n));
    for (std::size_t a = 0; a < m; ++a)
        for (std::size_t b = a + 1; b < m; ++b)
            for (std::size_t e = b + 1; e < m; ++e) {
                std::array<std::size_t, 3> s{order[a].second, order[b].second, order[e].second};
                FitPoint at;
                if (!ordered(f, s) || !circumcentre(f.p[s[0]], f.p[s[1]], f.p[s[2]], at)) continue;
                const double r2 = nearest2_above(f, at, best.r2);
                if (r2 > best.r2) best = {at, r2, s};
            }
}

bool proved(const Frame& f, const std::array<std::size_t, FIT_MAX_POINTS>& hull, std::size_t h, const Candidate& best) {
    const FitPoint c = best.at;
    const double r = std::sqrt(best.r2);
    if (!(r > 0.0)) return false;
    std::array<double, FIT_MAX_POINTS> d{}, angle{};
    std::array<FitPoint, 3> u{};
    std::size_t tied = 0;
    double gap = std::numeric_limits<double>::infinity(), farthest = 0.0;
    for (std::size_t i = 0; i < f.n; ++i) {
        d[i] = distance(c, f.p[i]);
        angle[i] = std::atan2(f.p[i].y - c.y, f.p[i].x - c.x);
        farthest = std::max(farthest, d[i]);
        if (d[i] > r + TIED) {
            gap = std::min(gap, d[i] - r);
            continue;
        }
        if (tied == 3 || std::find(best.holes.begin(), best.holes.end(), i) == best.holes.end()) return false;
        u[tied++] = {(f.p[i].x - c.x) / d[i], (f.p[i].y - c.y) / d[i]};
    }
    if (tied != 3) return false;
    const double sigma = sharpness(u.data(), 3) - TURN;
    if (!(sigma > 0.0)) return false;
    // The widest gap between the holes' directions.
    std::sort(angle.begin(), angle.begin() + static_cast<std::ptrdiff_t>(f.n));
    double widest = angle[0] + 2.0 * std::numbers::pi - angle[f.n - 1];
    for (std::size_t i = 1; i < f.n; ++i) widest = std::max(widest, angle[i] - angle[i - 1]);
    const double cos_gamma = std::cos(0.5 * widest + SAFETY);
    if (!(cos_gamma > 0.0)) return false;
    const double r_low = r - TIED;
    double a = 0.0;
    for (std::size_t i = 0; i < f.n; ++i) a = std::max(a, (d[i] * d[i] - r_low * r_low) / (2.0 * d[i]));
    a = a * (1.0 + SAFETY) + MARGIN;
    const double b = 1.0 / (2.0 * r_low);
    const double disc = cos_gamma * cos_gamma - 4.0 * a * b;
    if (!(disc > 0.0)) return false;
    const double root = std::sqrt(disc);
    const double near_root = 2.0 * a / (cos_gamma + root) * (1.0 + SAFETY) + MARGIN;
    const double far_root = (cos_gamma + root) / (2.0 * b) * (1.0 - SAFETY);
    if (!(far_root > farthest * (1.0 + SAFETY) + MARGIN)) return false;
    if (!(near_root < 0.5 * r_low)) return false;
    const double tau = std::min(near_root, (gap - TIED) / 3.0);
    if (!(tau > 0.0) || !(depth_in_hull(f, hull, h, c) > tau + MARGIN)) return false;
    const double room = TIED + MARGIN;
    auto fall = [&](double t) { return sigma * t - t * t / (2.0 * (r_low - t)); };
    return fall(tau) > room && fall(near_root) > room;
}

double nearest2(const Frame& f, FitPoint c) { return nearest2_above(f, c, -1.0); }

}  // namespace

bool quick_inscribed(const Frame& f, const std::array<std::size_t, FIT_MAX_POINTS>& hull, std::size_t h,
                     FitPoint start, FitPoint& at, double& r2) {
    if (f.n < 4) return false;
    Candidate best;
    FitPoint c = start;
    for (int round = 0; round < ROUNDS; ++round) {
        round_about(f, c, best);
        if (best.r2 < 0.0 || (best.at.x == c.x && best.at.y == c.y)) break;
        c = best.at;
    }
    if (best.r2 < 0.0 || !proved(f, hull, h, best)) return false;
    // Each of the three holes' cells has the centre as a corner, built from that hole
    // first; the largest circle of the three, the lowest hole's among equals, as the
    // full construction chooses.
    const auto& s = best.holes;
    const std::array<std::array<std::size_t, 3>, 3> turns{{{s[0], s[1], s[2]}, {s[1], s[2], s[0]}, {s[2], s[0], s[1]}}};
    std::array<std::size_t, 3> by_hole{0, 1, 2};
    std::sort(by_hole.begin(), by_hole.end(), [&](std::size_t x, std::size_t y) { return turns[x][0] < turns[y][0]; });
    r2 = -1.0;
    for (std::size_t k : by_hole) {
        FitPoint c3;
        if (!circumcentre(f.p[turns[k][0]], f.p[turns[k][1]], f.p[turns[k][2]], c3)) return false;
        const double m = nearest2(f, c3);
        if (m > r2) {
            r2 = m;
            at = c3;
        }
    }
    return true;
}

}  // namespace vemra::fitting_detail
