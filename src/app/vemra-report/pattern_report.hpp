// One file's report: the four circles, each hole against the least-squares circle and
// its nominal, and the verdicts the tolerances given ask for. The numbers are the fits';
// the outputs only write them.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "arguments.hpp"
#include "fitting/fits.hpp"

namespace vemra::report {

enum class Verdict { None, Pass, Fail };  // None: no tolerance asked for one

struct FileReport {
    const char* file = nullptr;
    std::vector<FitPoint> holes;  // as compared: moved onto the nominal under --align rigid
    bool aligned = false;
    RigidAlignment alignment;  // when aligned
    PatternFits fits;
    std::vector<Verdict> hole_pass;  // a row each
    Verdict pass = Verdict::None;
    bool form_failed = false;  // under --form-tolerance
};

// nominal: the nominal file's points (empty without --nominal).
FileReport make_report(const char* file, std::vector<FitPoint> points, std::span<const FitPoint> nominal,
                       const Options& options);

}  // namespace vemra::report
