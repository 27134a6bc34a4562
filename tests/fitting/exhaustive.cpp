// The exhaustive searches: every candidate centre measured against every hole.
#include "fitting/exhaustive.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace fitting_test {

namespace {

using L = long double;
struct P {
    L x, y;
};

std::vector<P> moved(std::span<const vemra::FitPoint> holes, L& ox, L& oy) {
    ox = L(holes[0].x);
    oy = L(holes[0].y);
    std::vector<P> p;
    for (const auto& h : holes) p.push_back({L(h.x) - ox, L(h.y) - oy});
    return p;
}

L dist(P a, P b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

bool circumcentre(P a, P b, P c, P& o) {
    const L bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const L d = 2 * (bx * cy - by * cx);
    if (d == 0) return false;
    const L b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    o = {a.x + (cy * b2 - by * c2) / d, a.y + (bx * c2 - cx * b2) / d};
    return std::isfinite(o.x) && std::isfinite(o.y);
}

// The point as far from a as from b and from c as from d.
bool bisectors(P a, P b, P c, P d, P& o) {
    const L a1 = b.x - a.x, b1 = b.y - a.y, c1 = (b.x * b.x - a.x * a.x + b.y * b.y - a.y * a.y) / 2;
    const L a2 = d.x - c.x, b2 = d.y - c.y, c2 = (d.x * d.x - c.x * c.x + d.y * d.y - c.y * c.y) / 2;
    const L det = a1 * b2 - a2 * b1;
    if (det == 0) return false;
    o = {(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
    return std::isfinite(o.x) && std::isfinite(o.y);
}

void extremes(const std::vector<P>& p, P c, L& far, L& near) {
    far = 0;
    near = std::numeric_limits<L>::infinity();
    for (const P& q : p) {
        far = std::max(far, dist(c, q));
        near = std::min(near, dist(c, q));
    }
}

Reference placed(Reference r, L ox, L oy) {
    r.x += ox;
    r.y += oy;
    return r;
}

// The hull by gift wrapping, counter-clockwise, without collinear holes.
std::vector<P> hull(const std::vector<P>& p) {
    std::size_t start = 0;
    for (std::size_t i = 1; i < p.size(); ++i)
        if (p[i].x < p[start].x || (p[i].x == p[start].x && p[i].y < p[start].y)) start = i;
    std::vector<P> h;
    std::size_t cur = start;
    do {
        h.push_back(p[cur]);
        std::size_t next = cur == 0 ? 1 : 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i == cur) continue;
            const L cr = (p[next].x - p[cur].x) * (p[i].y - p[cur].y) - (p[next].y - p[cur].y) * (p[i].x - p[cur].x);
            // i is to the right of cur -> next, or on it and farther: it wraps tighter.
            if (cr < 0 || (cr == 0 && dist(p[cur], p[i]) > dist(p[cur], p[next]))) next = i;
        }
        cur = next;
    } while (cur != start && h.size() <= p.size());
    return h;
}

bool inside(const std::vector<P>& h, P c) {
    for (std::size_t k = 0; k < h.size(); ++k) {
        const P a = h[k], b = h[(k + 1) % h.size()];
        const L cr = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // A point of an edge constructed in long double may fall a hair outside it.
        if (cr < -1e-15L * dist(a, b) * (std::fabs(c.x) + std::fabs(c.y) + dist(a, b))) return false;
    }
    return true;
}

}  // namespace

Reference exhaustive_zone(std::span<const vemra::FitPoint> holes) {
    L ox, oy;
    const std::vector<P> p = moved(holes, ox, oy);
    const std::size_t n = p.size();
    Reference best;
    L width = std::numeric_limits<L>::infinity();
    auto consider = [&](P c) {
        L far, near;
        extremes(p, c, far, near);
        if (far - near < width) {
            width = far - near;
            best = {true, c.x, c.y, far, near};
        }
    };
    P c;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k)
                if (circumcentre(p[i], p[j], p[k], c)) consider(c);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k)
                for (std::size_t m = k + 1; m < n; ++m)
                    if ((k > i || (k == i && m > j)) && bisectors(p[i], p[j], p[k], p[m], c)) consider(c);
    return placed(best, ox, oy);
}

Reference exhaustive_circumscribed(std::span<const vemra::FitPoint> holes) {
    L ox, oy;
    const std::vector<P> p = moved(holes, ox, oy);
    const std::size_t n = p.size();
    Reference best;
    L radius = std::numeric_limits<L>::infinity();
    auto consider = [&](P c) {
        L far, near;
        extremes(p, c, far, near);
        if (far < radius) {
            radius = far;
            best = {true, c.x, c.y, far, far};
        }
    };
    P c;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            consider({(p[i].x + p[j].x) / 2, (p[i].y + p[j].y) / 2});
            for (std::size_t k = j + 1; k < n; ++k)
                if (circumcentre(p[i], p[j], p[k], c)) consider(c);
        }
    return placed(best, ox, oy);
}

Reference exhaustive_inscribed(std::span<const vemra::FitPoint> holes) {
    L ox, oy;
    const std::vector<P> p = moved(holes, ox, oy);
    const std::vector<P> h = hull(p);
    const std::size_t n = p.size();
    Reference best;
    L radius = -1;
    auto consider = [&](P c) {
        if (!inside(h, c)) return;
        L far, near;
        extremes(p, c, far, near);
        if (near > radius) {
            radius = near;
            best = {true, c.x, c.y, near, near};
        }
    };
    P c;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k)
                if (circumcentre(p[i], p[j], p[k], c)) consider(c);
            // The bisector of i and j where it meets each hull edge.
            for (std::size_t e = 0; e < h.size(); ++e) {
                const P a = h[e], b = h[(e + 1) % h.size()];
                const L nx = p[j].x - p[i].x, ny = p[j].y - p[i].y;
                const L den = nx * (b.x - a.x) + ny * (b.y - a.y);
                if (den == 0) continue;
                const L t = (nx * ((p[i].x + p[j].x) / 2 - a.x) + ny * ((p[i].y + p[j].y) / 2 - a.y)) / den;
                if (t < 0 || t > 1) continue;
                consider({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
    return placed(best, ox, oy);
}

}  // namespace fitting_test
