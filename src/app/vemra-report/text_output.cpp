// The report for a person: per file its circles, the holes' table and a verdict line.
// Lengths carry seven significant digits of the pattern's size, deviations one decimal
// more, angles four decimals as vemra's table: the same pattern reads alike at any scale.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "control/point_parse.hpp"
#include "decimals.hpp"
#include "numbers.hpp"
#include "outputs.hpp"

namespace vemra::report {
namespace {

struct Writer {
    int length;     // decimals of lengths
    int deviation;  // decimals of deviations

    std::string fixed(double v, int decimals) const {
        std::string s;
        append_fixed(s, v, decimals);
        return s;
    }
    std::string len(double v) const { return fixed(v, length); }
    std::string dev(double v) const { return fixed(v, deviation); }
    std::string centre(double x, double y) const { return "centre " + len(x) + ", " + len(y); }
};

void fit_line(std::string& out, const char* name, const std::string& body) {
    out += "  ";
    out += name;
    out.append(24 - std::string_view(name).size(), ' ');
    out += body;
    out += '\n';
}

std::string rows_text(const std::vector<std::size_t>& rows) {
    std::string s = rows.size() == 1 ? "hole " : "holes ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) s += i + 1 == rows.size() ? " and " : ", ";
        s += std::to_string(rows[i]);
    }
    return s;
}

}  // namespace

void append_text(std::string& out, const FileReport& r, bool first_file) {
    if (!first_file) out += '\n';
    const PatternFits& f = r.fits;
    const int length = length_decimals(r);
    const Writer w{length, std::min(length + 1, MAX_DECIMALS)};

    out += escaped(r.file);
    out += ": ";
    out += std::to_string(r.holes.size());
    out += r.holes.size() == 1 ? " point\n" : " points\n";

    const LeastSquaresCircle& ls = f.least_squares;
    fit_line(out, "least squares",
             ls.ok ? w.centre(ls.x, ls.y) + "  diameter " + w.len(2.0 * ls.radius) + "  rms " + w.dev(ls.rms) + "  form " +
                         w.dev(ls.form) + " (row " + std::to_string(ls.index_of_max + 1) + " farthest out, row " +
                         std::to_string(ls.index_of_min + 1) + " farthest in)"
                   : "none: " + std::string(ls.error));
    const MinimumZoneCircles& mz = f.minimum_zone;
    fit_line(out, "minimum zone",
             mz.ok ? w.centre(mz.x, mz.y) + "  outer diameter " + w.len(2.0 * mz.outer_radius) + "  inner diameter " +
                         w.len(2.0 * mz.inner_radius) + "  form " + w.dev(mz.form)
                   : "none: " + std::string(mz.error));
    const CircumscribedCircle& mc = f.minimum_circumscribed;
    fit_line(out, "minimum circumscribed",
             mc.ok ? w.centre(mc.x, mc.y) + "  diameter " + w.len(2.0 * mc.radius) : "none: " + std::string(mc.error));
    const InscribedCircle& mi = f.maximum_inscribed;
    fit_line(out, "maximum inscribed",
             mi.ok ? w.centre(mi.x, mi.y) + "  diameter " + w.len(2.0 * mi.radius) : "none: " + std::string(mi.error));
    if (ls.ok && !ls.note.empty()) {
        out += "  (";
        out += ls.note;
        out += ")\n";
    }
    if (r.aligned) {
        out += "  moved onto the nominal: turned by " + w.fixed(r.alignment.angle, ANGLE_DECIMALS) +
               " degrees, then moved by " + w.len(r.alignment.tx) + ", " + w.len(r.alignment.ty) + " (" +
               std::to_string(r.alignment.rows) + " rows)\n";
    }

    const HoleDeviations& d = f.holes;
    if (d.ok) {
        out += "  holes about the least-squares centre: " + std::to_string(d.positions) + " positions, phase " +
               w.fixed(d.phase, ANGLE_DECIMALS) + " degrees, pitch diameter " + w.len(d.diameter) + "\n";
    }

    // The table, each column as wide as its widest cell.
    constexpr std::size_t COLUMNS = 9;
    using Row = std::array<std::string, COLUMNS>;
    std::vector<Row> rows;
    rows.push_back({"row", "x", "y", "r", "ang", "deviation", "angle dev", "position", "pass"});
    for (std::size_t i = 0; i < r.holes.size(); ++i) {
        const bool fitted = d.ok && i < d.count;
        const HoleDeviation& h = d.holes[fitted ? i : 0];
        const Verdict v = r.hole_pass[i];
        rows.push_back({std::to_string(i + 1), w.len(r.holes[i].x), w.len(r.holes[i].y), fitted ? w.len(h.r) : "-",
                        fitted ? w.fixed(h.ang, ANGLE_DECIMALS) : "-", fitted ? w.dev(h.radial) : "-",
                        fitted ? w.fixed(h.angular, ANGLE_DECIMALS) : "-",
                        fitted && h.has_position ? w.dev(h.position) : "-",
                        v == Verdict::None ? "-" : v == Verdict::Pass ? "pass" : "FAIL"});
    }
    std::array<std::size_t, COLUMNS> width{};
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < COLUMNS; ++c) width[c] = std::max(width[c], row[c].size());
    }
    for (const Row& row : rows) {
        out += "  ";
        for (std::size_t c = 0; c < COLUMNS; ++c) {
            if (c > 0) out += "  ";
            out.append(width[c] - row[c].size(), ' ');
            out += row[c];
        }
        out += '\n';
    }

    // The verdict.
    std::vector<std::size_t> failed;
    for (std::size_t i = 0; i < r.hole_pass.size(); ++i) {
        if (r.hole_pass[i] == Verdict::Fail) failed.push_back(i + 1);
    }
    std::string why;
    if (r.pass == Verdict::Fail && !r.fits.holes.ok && r.hole_pass.empty()) why = "no holes to place";
    if (!failed.empty()) why = rows_text(failed) + " over the position tolerance";
    if (r.form_failed) {
        if (!why.empty()) why += "; ";
        why += mz.ok ? "form " + w.dev(mz.form) + " over the form tolerance" : "no minimum zone for the form tolerance";
    }
    out += "  verdict: ";
    out += r.pass == Verdict::None ? "no tolerance given" : r.pass == Verdict::Pass ? "pass" : "FAIL: " + why;
    out += '\n';
}

}  // namespace vemra::report
