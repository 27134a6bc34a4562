// JSON Lines: one object a file, on one line. Numbers in their shortest form that reads
// back as the same double; a fit that cannot be made is null, and "error" beside the
// fits says why; a fit with something to say of itself has a "note".
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numbers.hpp"
#include "outputs.hpp"

namespace vemra::report {
namespace {

constexpr char HEX[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const auto tail = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!tail(1) || !tail(2)) return 0;
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F)) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!tail(1) || !tail(2) || !tail(3)) return 0;
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F)) return 0;
        return 4;
    }
    return 0;
}

void append_u_escape(std::string& out, unsigned code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(code >> shift) & 0xF];
}

// A string as JSON: quotes, backslashes and control characters escaped; a byte that is no
// part of well-formed UTF-8 as the lone surrogate U+DC80 + (byte - 0x80), which Python's
// surrogateescape turns back into the same byte.
void append_string(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = utf8_length(s, i);
        if (n == 0) {
            append_u_escape(out, 0xDC00u + c);
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(s, i, n);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            append_u_escape(out, c);
        } else {
            out += static_cast<char>(c);
        }
        i += n;
    }
    out += '"';
}

// JSON has no infinity or NaN: those are null. A negative zero keeps its sign as -0.0
// (a bare -0 reads back in some parsers as the integer 0).
void append_number(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
    } else if (v == 0.0 && std::signbit(v)) {
        out += "-0.0";
    } else {
        append_shortest(out, v);
    }
}

void key(std::string& out, std::string_view name) {
    out += '"';
    out += name;
    out += "\":";
}

void member(std::string& out, std::string_view name, double v, bool last = false) {
    key(out, name);
    append_number(out, v);
    if (!last) out += ',';
}

// What a fit that was made says about itself (three points: their form is 0 of necessity),
// as the object's last member; nothing when it says nothing.
void note(std::string& out, std::string_view text) {
    if (text.empty()) return;
    key(out, "note");
    append_string(out, text);
}

void verdict(std::string& out, Verdict v) {
    out += v == Verdict::None ? "null" : v == Verdict::Pass ? "true" : "false";
}

}  // namespace

void append_json(std::string& out, const FileReport& r) {
    const PatternFits& f = r.fits;
    out += '{';
    key(out, "file");
    append_string(out, r.file);
    out += ',';
    key(out, "points");
    out += std::to_string(r.holes.size());
    out += ',';

    // The fits that cannot be made, grouped by why.
    std::vector<std::pair<std::string_view, std::string>> errors;
    const auto failed = [&](std::string_view name, std::string_view why) {
        for (auto& [reason, names] : errors) {
            if (reason == why) {
                names += ", ";
                names += name;
                return;
            }
        }
        errors.emplace_back(why, std::string(name));
    };

    key(out, "least_squares");
    if (f.least_squares.ok) {
        out += '{';
        member(out, "x", f.least_squares.x);
        member(out, "y", f.least_squares.y);
        member(out, "diameter", 2.0 * f.least_squares.radius);
        member(out, "rms", f.least_squares.rms);
        member(out, "form", f.least_squares.form, f.least_squares.note.empty());
        note(out, f.least_squares.note);
        out += "},";
    } else {
        out += "null,";
        failed("least_squares", f.least_squares.error);
    }
    key(out, "minimum_zone");
    if (f.minimum_zone.ok) {
        out += '{';
        member(out, "x", f.minimum_zone.x);
        member(out, "y", f.minimum_zone.y);
        member(out, "outer_diameter", 2.0 * f.minimum_zone.outer_radius);
        member(out, "inner_diameter", 2.0 * f.minimum_zone.inner_radius);
        member(out, "form", f.minimum_zone.form, f.minimum_zone.note.empty());
        note(out, f.minimum_zone.note);
        out += "},";
    } else {
        out += "null,";
        failed("minimum_zone", f.minimum_zone.error);
    }
    // The two circles of a centre and a diameter alone.
    const auto circle = [&](std::string_view name, const auto& c) {
        key(out, name);
        if (c.ok) {
            out += '{';
            member(out, "x", c.x);
            member(out, "y", c.y);
            member(out, "diameter", 2.0 * c.radius, true);
            out += "},";
        } else {
            out += "null,";
            failed(name, c.error);
        }
    };
    circle("minimum_circumscribed", f.minimum_circumscribed);
    circle("maximum_inscribed", f.maximum_inscribed);
    if (!errors.empty()) {
        std::string text;
        for (const auto& [reason, names] : errors) {
            if (!text.empty()) text += "; ";
            text += names;
            text += ": ";
            text += reason;
        }
        key(out, "error");
        append_string(out, text);
        out += ',';
    }

    key(out, "holes");
    out += '[';
    const HoleDeviations& d = f.holes;
    for (std::size_t i = 0; i < r.holes.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"row\":";
        out += std::to_string(i + 1);
        out += ',';
        member(out, "x", r.holes[i].x);
        member(out, "y", r.holes[i].y);
        const bool fitted = d.ok && i < d.count;
        const HoleDeviation& h = d.holes[fitted ? i : 0];
        for (const auto& [name, value] : {std::pair<std::string_view, double>{"r", h.r},
                                          {"ang", h.ang},
                                          {"deviation", h.radial},
                                          {"angle_deviation", h.angular}}) {
            key(out, name);
            if (fitted) {
                append_number(out, value);
            } else {
                out += "null";
            }
            out += ',';
        }
        key(out, "position");
        if (fitted && h.has_position) {
            append_number(out, h.position);
        } else {
            out += "null";
        }
        out += ',';
        key(out, "pass");
        verdict(out, r.hole_pass[i]);
        out += '}';
    }
    out += "],";
    key(out, "pass");
    verdict(out, r.pass);
    out += "}\n";
}

}  // namespace vemra::report
