// Placeholder bodies while the fits are written: every fit reports that it is not there.
#include "fitting/fits.hpp"

namespace vemra {

namespace {
constexpr std::string_view NOT_YET = "not implemented yet";
template <typename T>
T failed() {
    T t;
    t.error = NOT_YET;
    return t;
}
}

LeastSquaresCircle fit_least_squares(std::span<const FitPoint>) { return failed<LeastSquaresCircle>(); }
MinimumZoneCircles fit_minimum_zone(std::span<const FitPoint>) { return failed<MinimumZoneCircles>(); }
CircumscribedCircle fit_minimum_circumscribed(std::span<const FitPoint>) { return failed<CircumscribedCircle>(); }
InscribedCircle fit_maximum_inscribed(std::span<const FitPoint>) { return failed<InscribedCircle>(); }
InscribedCircle fit_maximum_inscribed(std::span<const FitPoint>, const LeastSquaresCircle&) { return failed<InscribedCircle>(); }
HoleDeviations fit_hole_deviations(std::span<const FitPoint>, const LeastSquaresCircle&, const HoleOptions&) {
    HoleDeviations h;
    h.error = NOT_YET;
    return h;
}
RigidAlignment fit_rigid_alignment(std::span<const FitPoint>, std::span<const FitPoint>) { return failed<RigidAlignment>(); }
void apply_alignment(const RigidAlignment&, std::span<const FitPoint>, std::span<FitPoint>) {}
PatternFits fit_pattern(std::span<const FitPoint>, const HoleOptions&) { return {}; }

}  // namespace vemra
