// Every fit of a pattern at once, the least-squares circle fitted once for the others.
#include "fitting/fits.hpp"

namespace vemra {

PatternFits fit_pattern(std::span<const FitPoint> holes, const HoleOptions& options) {
    PatternFits out;
    out.least_squares = fit_least_squares(holes);
    out.minimum_zone = fit_minimum_zone(holes);
    out.minimum_circumscribed = fit_minimum_circumscribed(holes);
    out.maximum_inscribed = fit_maximum_inscribed(holes, out.least_squares);
    out.holes = fit_hole_deviations(holes, out.least_squares, options);
    return out;
}

}  // namespace vemra
