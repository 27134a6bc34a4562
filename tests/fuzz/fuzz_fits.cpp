// libFuzzer target for the circle fits: any bytes make a pattern of holes (near a circle,
// nearly on a line, holes on top of each other, huge, tiny, far from the origin, or raw
// doubles) that goes through every fit. From finite holes no fit may give a NaN; a fit
// may refuse only in the words it has; and on patterns small enough the zone, the
// circumscribed and the inscribed circles must be the exhaustive search's. Where the
// quick zone or inscribed circle proves its answer, the full construction must give the
// very same numbers (or, for the zone, one no narrower).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "fitting/exhaustive.hpp"
#include "fitting/fits.hpp"
#include "fitting/private/cells.hpp"
#include "fitting/private/full.hpp"

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    double unit() { return (byte() - 127.5) / 127.5; }  // -1 .. 1
    double raw() {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits = bits << 8 | byte();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_fits: %s\n", what);
    std::abort();
}

void finite_or_fail(double v, const char* what) {
    if (!std::isnan(v)) return;
    std::fprintf(stderr, "fuzz_fits: a NaN from finite holes: %s\n", what);
    std::abort();
}

bool known_error(std::string_view e) {
    return e == vemra::FIT_ERROR_TOO_FEW || e == vemra::FIT_ERROR_TOO_MANY || e == vemra::FIT_ERROR_NOT_FINITE ||
           e == vemra::FIT_ERROR_ONE_LINE || e == vemra::FIT_ERROR_NEARER_A_LINE || e == vemra::FIT_ERROR_OUT_OF_RANGE ||
           e == vemra::FIT_ERROR_ZONE_UNBOUNDED;
}

std::vector<vemra::FitPoint> pattern(Bytes& in) {
    const int mode = in.byte() % 6;
    const std::size_t n = 3 + in.byte() % 48;
    std::vector<vemra::FitPoint> h;
    const double offsets[] = {0.0, 1e6, -1e9, 1e15};
    const double offset = offsets[in.byte() % 4];
    const double scale = std::ldexp(1.0, in.byte() % 80 - 40) * (1.0 + in.unit() * 0.5);
    switch (mode) {
    case 0:  // near a circle
        for (std::size_t k = 0; k < n; ++k) {
            const double a = 6.283185307179586 * (double(k) + in.unit() * 0.4) / double(n);
            const double r = 1.0 + in.unit() * 0.1;
            h.push_back({offset + scale * r * std::cos(a), offset + scale * r * std::sin(a)});
        }
        break;
    case 1: {  // nearly on a line
        const double off = std::ldexp(1.0, -(in.byte() % 60));
        const double dx = in.unit(), dy = in.unit();
        for (std::size_t k = 0; k < n; ++k) {
            const double t = in.unit(), s = in.unit() * off;
            h.push_back({offset + scale * (t * dx - s * dy), offset + scale * (t * dy + s * dx)});
        }
        break;
    }
    case 2: {  // few places, each given many times
        const std::size_t places = 1 + in.byte() % 5;
        std::vector<vemra::FitPoint> p;
        for (std::size_t k = 0; k < places; ++k) p.push_back({offset + scale * in.unit(), offset + scale * in.unit()});
        for (std::size_t k = 0; k < n; ++k) h.push_back(p[in.byte() % places]);
        break;
    }
    case 3:  // huge
    case 4:  // tiny
        for (std::size_t k = 0; k < n; ++k) {
            const double m = mode == 3 ? 1e300 : 1e-300;
            h.push_back({m * in.unit() * 4.0, m * in.unit() * 4.0});
        }
        break;
    default:  // any doubles the bytes spell
        for (std::size_t k = 0; k < n; ++k) h.push_back({in.raw(), in.raw()});
        break;
    }
    return h;
}

double magnitude(const std::vector<vemra::FitPoint>& h) {
    double m = 0.0;
    for (const auto& p : h) m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
    return m;
}

// The quick ways against the full constructions, on holes every fit takes.
void quick_as_full(const std::vector<vemra::FitPoint>& h, const vemra::LeastSquaresCircle& ls) {
    using namespace vemra::fitting_detail;
    Frame all;
    if (!ls.ok || !make_frame(h, all).empty()) return;
    const Frame f = distinct(all);
    if (f.n < 4) return;
    const vemra::FitPoint start{std::ldexp(ls.x - f.ox, f.exponent), std::ldexp(ls.y - f.oy, f.exponent)};
    ZoneVertex quick, full;
    if (quick_zone(f, start, quick)) {
        if (!full_zone(f, &start, full)) fail("a quick zone where the full construction finds a band");
        // The same vertex gives the same numbers to the bit. Where they differ, the quick
        // zone must hold every hole and be no wider than the full construction's: the full
        // construction builds each vertex from rounded cell corners, and near a tie of two
        // vertices it can keep the slightly wider one, which the quick way's proof rules out.
        const bool same = quick.at.x == full.at.x && quick.at.y == full.at.y && quick.outer2 == full.outer2 &&
                          quick.inner2 == full.inner2;
        if (!same) {
            double lo = std::numeric_limits<double>::infinity(), hi = 0.0;
            for (std::size_t k = 0; k < f.n; ++k) {
                const double d = std::hypot(f.p[k].x - quick.at.x, f.p[k].y - quick.at.y);
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            const double quick_width = std::sqrt(quick.outer2) - std::sqrt(quick.inner2);
            const double full_width = std::sqrt(full.outer2) - std::sqrt(full.inner2);
            const double ulps = 16.0 * std::numeric_limits<double>::epsilon() * hi;
            if (std::fabs((hi - lo) - quick_width) > ulps) fail("the quick zone does not hold every hole");
            if (quick_width > full_width + ulps) fail("the quick zone is wider than the full construction's");
        }
    }
    std::array<std::size_t, vemra::FIT_MAX_POINTS> hull{};
    const std::size_t n = convex_hull(f, hull);
    vemra::FitPoint at, full_at;
    double r2 = 0.0, full_r2 = 0.0;
    // As the fit calls them: only with the least-squares centre inside the hull.
    if (depth_in_hull(f, hull, n, start) > 0.0 && quick_inscribed(f, hull, n, start, at, r2)) {
        full_inscribed(f, hull, n, start, full_at, full_r2);
        if (at.x != full_at.x || at.y != full_at.y || r2 != full_r2)
            fail("the quick inscribed circle is not the full construction's");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    const std::vector<vemra::FitPoint> h = pattern(in);
    bool finite = true;
    for (const auto& p : h) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);

    vemra::HoleOptions options;
    options.positions = in.byte() % 60;
    options.pitch_diameter = in.byte() % 2 ? 0.0 : 2.0 * magnitude(h);
    const vemra::PatternFits f = vemra::fit_pattern(h, options);
    const auto& ls = f.least_squares;
    const auto& mz = f.minimum_zone;
    const auto& mc = f.minimum_circumscribed;
    const auto& mi = f.maximum_inscribed;
    for (std::string_view e : {ls.error, mz.error, mc.error})
        if (!e.empty() && !known_error(e)) fail("a fit refused in unknown words");
    if (!mi.ok && !mi.none && !known_error(mi.error)) fail("the inscribed circle refused in unknown words");
    if (!finite && (ls.ok || mz.ok || mc.ok || mi.ok || f.holes.ok)) fail("a fit of holes that are not finite");
    // Where the holes make a circle at all, the zone and the circumscribed circle are
    // there unless past the largest double (or, for the zone, out at a band).
    if (ls.ok && ((!mz.ok && mz.error != vemra::FIT_ERROR_OUT_OF_RANGE && mz.error != vemra::FIT_ERROR_ZONE_UNBOUNDED) ||
                  (!mc.ok && mc.error != vemra::FIT_ERROR_OUT_OF_RANGE)))
        fail("least squares fits holes the zone or the circumscribed circle refuses");
    const double values[] = {ls.x, ls.y, ls.radius, ls.rms, ls.form, mz.x, mz.y, mz.outer_radius, mz.inner_radius,
                             mz.form, mc.x, mc.y, mc.radius, mi.x, mi.y, mi.radius, f.holes.phase};
    const char* names[] = {"least squares x", "least squares y", "least squares radius", "least squares rms",
                           "least squares form", "zone x", "zone y", "zone outer radius", "zone inner radius",
                           "zone form", "circumscribed x", "circumscribed y", "circumscribed radius",
                           "inscribed x", "inscribed y", "inscribed radius", "phase"};
    for (std::size_t k = 0; k < std::size(values); ++k) finite_or_fail(values[k], names[k]);
    if (!finite) return 0;
    for (std::size_t i = 0; i < f.holes.count; ++i) {
        const auto& d = f.holes.holes[i];
        for (double v : {d.r, d.ang, d.radial, d.angular, d.position}) finite_or_fail(v, "a hole's deviations");
        if (d.ang < -180.0 || d.ang > 180.0) fail("an angle outside -180..180");
        const double half = 180.0 / double(f.holes.positions);
        if (!(d.angular > -half * (1 + 1e-12) && d.angular <= half * (1 + 1e-12))) fail("an angular deviation past half a spacing");
    }
    if (mz.outer_radius < mz.inner_radius) fail("a zone whose outer circle is inside its inner one");
    if (mi.none && mi.error != vemra::FIT_NONE_OUTSIDE_HULL) fail("no inscribed circle without the reason");

    quick_as_full(h, ls);

    const vemra::RigidAlignment al = vemra::fit_rigid_alignment(h, h);
    if (!al.ok) fail("a pattern that does not align onto itself");

    // Against the exhaustive search, on patterns small enough and not so flat that the
    // zone's centre runs off past the cells' square.
    if (h.size() > 8) return 0;
    double lo_x = h[0].x, hi_x = lo_x, lo_y = h[0].y, hi_y = lo_y;
    for (const auto& p : h) {
        lo_x = std::min(lo_x, p.x);
        hi_x = std::max(hi_x, p.x);
        lo_y = std::min(lo_y, p.y);
        hi_y = std::max(hi_y, p.y);
    }
    const double extent = std::max(hi_x - lo_x, hi_y - lo_y);
    if (!std::isfinite(extent) || extent == 0.0 || magnitude(h) > 1e300) return 0;
    // Nor where two holes are apart by less than a millionth of the pattern without being
    // at one place: there the search's own long double cannot tell one hull from another.
    // Above that, two holes close together make a short chord whose direction the
    // coordinates' rounding already turns by eps * size / chord: the circles it defines
    // move by as much, in the fit (which moves the holes to its frame, one rounding each)
    // as in any other working, and the slack grows with it.
    double shortest = extent;
    for (std::size_t i = 0; i < h.size(); ++i)
        for (std::size_t j = i + 1; j < h.size(); ++j) {
            const double d = std::hypot(h[i].x - h[j].x, h[i].y - h[j].y);
            if (d != 0.0 && d < 1e-6 * extent) return 0;
            if (d != 0.0) shortest = std::min(shortest, d);
        }
    const double conditioning = extent / shortest;
    const double eps = 2.220446049250313e-16;
    auto slack = [&](long double cx, long double cy) {
        const double far = std::hypot(double(cx) - (lo_x + hi_x) / 2, double(cy) - (lo_y + hi_y) / 2);
        return 256.0 * eps * (magnitude(h) + extent + far) * conditioning;
    };
    const fitting_test::Reference zone = fitting_test::exhaustive_zone(h);
    if (mz.ok && zone.found && std::hypot(double(zone.x) - lo_x, double(zone.y) - lo_y) < 1e6 * extent) {
        if (std::fabs(mz.form - double(zone.outer - zone.inner)) > slack(zone.x, zone.y)) fail("a zone not the least");
    }
    const fitting_test::Reference around = fitting_test::exhaustive_circumscribed(h);
    if (mc.ok && std::fabs(mc.radius - double(around.outer)) > slack(around.x, around.y)) fail("a circumscribed circle not the least");
    if (mi.ok) {
        const fitting_test::Reference inside = fitting_test::exhaustive_inscribed(h);
        if (inside.found && std::fabs(mi.radius - double(inside.outer)) > slack(inside.x, inside.y))
            fail("an inscribed circle not the largest");
    }
    return 0;
}
