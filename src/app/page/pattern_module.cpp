// The page's Pattern panel, a module of its own that the page loads when the panel is
// first opened: vemra-report's report of the page's file, made by the report's own
// reader, fits and writers, handed to the panel as one JSON object. Numbers go out in
// their shortest form that reads back as the same double, and beside them the texts the
// text report shows, so that the panel shows what vemra-report says.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "control/point_parse.hpp"
#include "geometry/points.hpp"
#include "vemra-report/decimals.hpp"
#include "vemra-report/numbers.hpp"
#include "vemra-report/outputs.hpp"
#include "vemra-report/pattern_report.hpp"

namespace {

using vemra::report::Verdict;

// The text report's decimals, so that the panel shows its texts.
using vemra::report::ANGLE_DECIMALS;
using vemra::report::length_decimals;
using vemra::report::MAX_DECIMALS;

class Json {
public:
    std::string out;

    Json& key(std::string_view k) {
        comma();
        fresh_ = true;  // the key's string takes no comma of its own
        string(k);
        out += ':';
        fresh_ = true;
        return *this;
    }
    Json& string(std::string_view s) {
        comma();
        out += '"';
        for (const char c : s) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (u < 0x20 || u == 0x7F) {
                static constexpr char HEX[] = "0123456789abcdef";
                out += "\\u00";
                out += HEX[u >> 4];
                out += HEX[u & 15];
            } else {
                out += c;
            }
        }
        out += '"';
        return *this;
    }
    // A number JSON can carry, or null.
    Json& number(double v) {
        comma();
        if (std::isfinite(v)) {
            vemra::report::append_shortest(out, v);
        } else {
            out += "null";
        }
        return *this;
    }
    Json& whole(std::size_t v) {
        comma();
        out += std::to_string(v);
        return *this;
    }
    Json& boolean(bool v) {
        comma();
        out += v ? "true" : "false";
        return *this;
    }
    Json& null() {
        comma();
        out += "null";
        return *this;
    }
    Json& open(char c) {
        comma();
        out += c;
        fresh_ = true;
        return *this;
    }
    Json& close(char c) {
        out += c;
        fresh_ = false;
        return *this;
    }

private:
    void comma() {
        if (!fresh_) out += ',';
        fresh_ = false;
    }
    bool fresh_ = true;
};

std::string fixed(double v, int decimals) {
    std::string s;
    vemra::report::append_fixed(s, v, decimals);
    return s;
}

// A circle: ok, error, each number as it is and as the text report writes it.
struct Circle {
    Json& j;

    void begin(std::string_view name, bool ok, std::string_view error) {
        j.key(name).open('{').key("ok").boolean(ok).key("error").string(error);
    }
    void length_value(std::string_view name, double v, bool ok, int decimals) {
        j.key(name).number(ok ? v : 0.0);
        j.key(std::string(name) + "_shown").string(ok ? fixed(v, decimals) : "");
    }
    void end() { j.close('}'); }
};

std::string result;  // the last report, for the page to read until the next call

}  // namespace

// The report of a file's bytes (name: the file's name, as the report's file column gives
// it). A tolerance, form tolerance, pitch diameter or number of positions of 0 or less is
// none given. Returns a NUL-ended JSON object that stays until the next call.
extern "C" const char* vemra_pattern_report(const char* name, const char* bytes, int size, double tolerance,
                                            double form_tolerance, double pitch_diameter, int positions) {
    namespace report = vemra::report;
    const vemra::PointFileText text =
        vemra::parse_point_text(std::string_view(bytes, static_cast<std::size_t>(std::max(size, 0))), vemra::MAX_POINTS);
    Json j;
    j.open('{').key("file").string(name);
    j.key("notes").open('[');
    for (const vemra::LineNote& note : text.notes) j.string(vemra::note_text(note));
    j.close(']');
    if (text.too_many) {
        j.key("error").string(vemra::too_many_message(vemra::MAX_POINTS));
        j.close('}');
        result = std::move(j.out);
        return result.c_str();
    }

    report::Options options;
    options.holes = positions > 0 ? static_cast<std::size_t>(positions) : 0;
    options.pitch_diameter = pitch_diameter > 0.0 ? pitch_diameter : 0.0;
    options.has_tolerance = tolerance > 0.0;
    options.tolerance = options.has_tolerance ? tolerance : 0.0;
    options.has_form_tolerance = form_tolerance > 0.0;
    options.form_tolerance = options.has_form_tolerance ? form_tolerance : 0.0;
    std::vector<vemra::FitPoint> points;
    points.reserve(text.points.size());
    for (const vemra::ReadPoint& p : text.points) points.push_back({p.x, p.y});
    const report::FileReport r = report::make_report(name, std::move(points), {}, options);

    const vemra::PatternFits& f = r.fits;
    const int length = length_decimals(r);
    const int deviation = std::min(length + 1, MAX_DECIMALS);
    j.key("points").whole(r.holes.size());
    j.key("length_decimals").whole(static_cast<std::size_t>(length));

    Circle c{j};
    const vemra::LeastSquaresCircle& ls = f.least_squares;
    c.begin("least_squares", ls.ok, ls.error);
    c.length_value("x", ls.x, ls.ok, length);
    c.length_value("y", ls.y, ls.ok, length);
    c.length_value("diameter", 2.0 * ls.radius, ls.ok, length);
    c.length_value("rms", ls.rms, ls.ok, deviation);
    c.length_value("form", ls.form, ls.ok, deviation);
    j.key("row_of_max").whole(ls.index_of_max + 1).key("row_of_min").whole(ls.index_of_min + 1);
    j.key("note").string(ls.note);
    c.end();
    const vemra::MinimumZoneCircles& mz = f.minimum_zone;
    c.begin("minimum_zone", mz.ok, mz.error);
    c.length_value("x", mz.x, mz.ok, length);
    c.length_value("y", mz.y, mz.ok, length);
    c.length_value("outer_diameter", 2.0 * mz.outer_radius, mz.ok, length);
    c.length_value("inner_diameter", 2.0 * mz.inner_radius, mz.ok, length);
    c.length_value("form", mz.form, mz.ok, deviation);
    c.end();
    // The two circles of a centre and a diameter alone.
    const auto centre_and_diameter = [&](const char* fit, const auto& circle) {
        c.begin(fit, circle.ok, circle.error);
        c.length_value("x", circle.x, circle.ok, length);
        c.length_value("y", circle.y, circle.ok, length);
        c.length_value("diameter", 2.0 * circle.radius, circle.ok, length);
        c.end();
    };
    centre_and_diameter("minimum_circumscribed", f.minimum_circumscribed);
    centre_and_diameter("maximum_inscribed", f.maximum_inscribed);

    const vemra::HoleDeviations& d = f.holes;
    j.key("holes_ok").boolean(d.ok).key("holes_error").string(d.error);
    j.key("positions").whole(d.positions).key("phase").number(d.phase);
    j.key("phase_shown").string(fixed(d.phase, ANGLE_DECIMALS));
    j.key("pitch_diameter").number(d.diameter).key("pitch_diameter_shown").string(fixed(d.diameter, length));
    j.key("holes").open('[');
    for (std::size_t i = 0; i < r.holes.size(); ++i) {
        const bool fitted = d.ok && i < d.count;
        const vemra::HoleDeviation& h = d.holes[fitted ? i : 0];
        const bool placed = fitted && h.has_position;
        const Verdict v = r.hole_pass[i];
        j.open('{').key("row").whole(i + 1).key("x").number(r.holes[i].x).key("y").number(r.holes[i].y);
        j.key("fitted").boolean(fitted);
        j.key("r").number(h.r).key("ang").number(h.ang).key("deviation").number(h.radial);
        j.key("angle_deviation").number(h.angular).key("position").number(placed ? h.position : 0.0);
        j.key("pass");
        if (v == Verdict::None) {
            j.null();
        } else {
            j.boolean(v == Verdict::Pass);
        }
        // The row's cells as the text report's table has them.
        j.key("shown").open('[').string(std::to_string(i + 1)).string(fixed(r.holes[i].x, length));
        j.string(fixed(r.holes[i].y, length));
        j.string(fitted ? fixed(h.r, length) : "-").string(fitted ? fixed(h.ang, ANGLE_DECIMALS) : "-");
        j.string(fitted ? fixed(h.radial, deviation) : "-").string(fitted ? fixed(h.angular, ANGLE_DECIMALS) : "-");
        j.string(placed ? fixed(h.position, deviation) : "-");
        j.string(v == Verdict::None ? "-" : v == Verdict::Pass ? "pass" : "FAIL");
        j.close(']').close('}');
    }
    j.close(']');
    j.key("pass");
    if (r.pass == Verdict::None) {
        j.null();
    } else {
        j.boolean(r.pass == Verdict::Pass);
    }

    // The verdict in the text report's words, and the report as vemra-report writes it.
    std::string words;
    report::append_text(words, r, true);
    const std::size_t at = words.rfind("  verdict: ");
    std::string verdict = at == std::string::npos ? std::string() : words.substr(at + 11);
    while (!verdict.empty() && verdict.back() == '\n') verdict.pop_back();
    j.key("verdict").string(verdict);
    j.key("text").string(words);
    std::string csv;
    report::append_csv_header(csv);
    report::append_csv(csv, r);
    j.key("csv").string(csv);
    j.close('}');
    result = std::move(j.out);
    return result.c_str();
}
