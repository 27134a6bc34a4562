// CSV as RFC 4180 has it: one header line, then a line a hole, CR LF after each; a field
// holding a comma, a quote, a line end or any other control byte is quoted, its quotes
// doubled. The file and the least-squares centre and diameter repeat on each hole's line,
// so that the lines of many files make one table. An empty field has no value.
#include <cmath>
#include <string>
#include <string_view>

#include "numbers.hpp"
#include "outputs.hpp"

namespace vemra::report {
namespace {

void append_field(std::string& out, std::string_view s) {
    bool quote = false;
    for (const char c : s) quote = quote || c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    if (!quote) {
        out += s;
        return;
    }
    out += '"';
    for (const char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void number(std::string& out, double v, bool has) {
    out += ',';
    if (has) append_shortest(out, v);
}

}  // namespace

void append_csv_header(std::string& out) {
    out += "file,ls_x,ls_y,ls_diameter,row,x,y,r,ang,deviation,angle_deviation,position,pass\r\n";
}

void append_csv(std::string& out, const FileReport& r) {
    const LeastSquaresCircle& ls = r.fits.least_squares;
    const HoleDeviations& d = r.fits.holes;
    for (std::size_t i = 0; i < r.holes.size(); ++i) {
        append_field(out, r.file);
        number(out, ls.x, ls.ok);
        number(out, ls.y, ls.ok);
        number(out, 2.0 * ls.radius, ls.ok);
        out += ',';
        out += std::to_string(i + 1);
        number(out, r.holes[i].x, true);
        number(out, r.holes[i].y, true);
        const bool fitted = d.ok && i < d.count;
        const HoleDeviation& h = d.holes[fitted ? i : 0];
        number(out, h.r, fitted);
        number(out, h.ang, fitted);
        number(out, h.radial, fitted);
        number(out, h.angular, fitted);
        number(out, h.position, fitted && h.has_position);
        out += ',';
        if (r.hole_pass[i] != Verdict::None) out += r.hole_pass[i] == Verdict::Pass ? "pass" : "fail";
        out += "\r\n";
    }
}

}  // namespace vemra::report
