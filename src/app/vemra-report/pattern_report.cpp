#include "pattern_report.hpp"

#include <cmath>
#include <utility>

namespace vemra::report {
namespace {

// A circle whose radius the fits could give but whose diameter overflows cannot be
// written in any of the formats: it is refused as beyond the largest number, as the fits
// refuse such a circle themselves, so that every format says why instead of "inf".
template <class Circle>
void refuse_unwritable(Circle& circle, double diameter) {
    if (circle.ok && !std::isfinite(diameter)) {
        circle.ok = false;
        circle.error = FIT_ERROR_OUT_OF_RANGE;
    }
}

void refuse_unwritable(PatternFits& f) {
    refuse_unwritable(f.least_squares, 2.0 * f.least_squares.radius);
    refuse_unwritable(f.minimum_zone, 2.0 * f.minimum_zone.outer_radius);
    refuse_unwritable(f.minimum_circumscribed, 2.0 * f.minimum_circumscribed.radius);
    refuse_unwritable(f.maximum_inscribed, 2.0 * f.maximum_inscribed.radius);
    // The holes are measured about the least-squares centre and against D/2: without
    // either there is nothing to measure, as when the fits refuse the circle.
    if (f.holes.ok && (!f.least_squares.ok || !std::isfinite(f.holes.diameter))) {
        f.holes.ok = false;
        f.holes.error = FIT_ERROR_OUT_OF_RANGE;
    }
}

}  // namespace

FileReport make_report(const char* file, std::vector<FitPoint> points, std::span<const FitPoint> nominal,
                       const Options& options) {
    FileReport r;
    r.file = file;
    r.holes = std::move(points);
    if (options.align == Align::Rigid && !r.holes.empty()) {
        r.alignment = fit_rigid_alignment(r.holes, nominal);
        if (r.alignment.ok) {
            // Every row moves, also those past the nominal's end.
            std::vector<FitPoint> moved(r.holes.size());
            apply_alignment(r.alignment, r.holes, moved);
            r.holes = std::move(moved);
            r.aligned = true;
        }
    }

    HoleOptions hole_options;
    hole_options.pitch_diameter = options.pitch_diameter;
    hole_options.positions = options.holes;
    hole_options.nominal = nominal;
    r.fits = fit_pattern(r.holes, hole_options);
    refuse_unwritable(r.fits);

    const HoleDeviations& d = r.fits.holes;
    bool every_hole_passes = d.ok;
    r.hole_pass.assign(r.holes.size(), Verdict::None);
    if (options.has_tolerance) {
        for (std::size_t i = 0; i < r.holes.size(); ++i) {
            // A hole without a nominal place, or without a fit to place it by, cannot show
            // that it is within the tolerance.
            const bool passes = d.ok && i < d.count && d.holes[i].has_position && d.holes[i].position <= options.tolerance;
            r.hole_pass[i] = passes ? Verdict::Pass : Verdict::Fail;
            every_hole_passes = every_hole_passes && passes;
        }
    }
    if (options.has_form_tolerance) {
        const MinimumZoneCircles& mz = r.fits.minimum_zone;
        r.form_failed = !(mz.ok && mz.form <= options.form_tolerance);
    }
    if (options.has_tolerance || options.has_form_tolerance) {
        const bool holes_pass = !options.has_tolerance || every_hole_passes;
        r.pass = holes_pass && !r.form_failed ? Verdict::Pass : Verdict::Fail;
    }
    return r;
}

}  // namespace vemra::report
