#include "arguments.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/help_or_version.hpp"
#include "control/point_parse.hpp"
#include "vemra_version.hpp"

namespace vemra::report {
namespace {

constexpr std::string_view USAGE =
    "Usage: vemra-report [--format text|csv|json] [--holes N] [--pitch-diameter D]\n"
    "                    [--nominal FILE] [--align none|rigid] [--tolerance T]\n"
    "                    [--form-tolerance F] FILE...\n"
    "       vemra-report --help | --version\n";

constexpr std::string_view HELP =
    "\n"
    "Fits circles to the pattern of holes in each point FILE (the format vemra reads)\n"
    "and reports each hole's deviation: the least-squares circle, the minimum-zone\n"
    "circles and their form, the minimum circumscribed and maximum inscribed circles.\n"
    "\n"
    "  --format F          text (the default: for a person), csv (one table of every\n"
    "                      file's holes) or json (JSON Lines: one object a file)\n"
    "  --holes N           the nominal pattern has N equally spaced positions\n"
    "                      (default: as many as the file has points)\n"
    "  --pitch-diameter D  the nominal pitch diameter (default: the least-squares one)\n"
    "  --nominal FILE      the nominal places, row by row, from another point file\n"
    "  --align A           none (the default): compare where the holes stand; rigid:\n"
    "                      first move and turn them onto the nominal (least squares)\n"
    "  --tolerance T       a hole passes when its position error is at most T\n"
    "  --form-tolerance F  a file passes when every hole passes and its form (minimum\n"
    "                      zone) is at most F\n"
    "  -h, --help          this text\n"
    "  -V, --version       the version\n"
    "\n"
    "Exit status: 0 when every file was read and passes what was asked, 1 when a file\n"
    "fails a tolerance, 2 for a usage error or a file that could not be read.\n"
    "Every fit, the formats and an example are in vemra-report(1).\n";

constexpr std::string_view VERSION =
    "vemra-report " VEMRA_VERSION "\n"
    "Copyright (c) 2026 the vemra authors; MIT licence.\n";

ArgumentsOutcome usage_error(std::string_view why, std::string_view arg, bool with_arg) {
    ArgumentsOutcome o;
    o.run = false;
    o.status = 2;
    o.err = "vemra-report: ";
    o.err += why;
    if (with_arg) {
        o.err += " '";
        o.err += escaped(arg);
        o.err += "'";
    }
    o.err += "\n";
    o.err += USAGE;
    return o;
}

// A plain decimal number, all of the text: digits, an optional point and fraction, an
// optional exponent; no sign (every value here is a size), no "inf" or "nan".
bool read_size(std::string_view text, double& value) {
    if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool read_count(std::string_view text, std::size_t& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

ArgumentsOutcome read_arguments(std::span<char*> args) {
    if (auto answered = app::help_or_version<ArgumentsOutcome>(args, USAGE, HELP, VERSION)) return *answered;

    ArgumentsOutcome o;
    Options& opt = o.options;
    bool options = true;
    std::vector<std::string_view> seen;
    std::size_t files = 0;  // gathered at the front: a file's place is never ahead of its own
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (!options || a == "-" || !a.starts_with("-")) {
            args[files++] = args[i];
            continue;
        }
        if (a == "--") {
            options = false;
            continue;
        }
        // --name VALUE or --name=VALUE.
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        static constexpr std::string_view NAMES[] = {"--format",    "--holes",     "--pitch-diameter", "--nominal",
                                                     "--align",     "--tolerance", "--form-tolerance"};
        if (std::find(std::begin(NAMES), std::end(NAMES), name) == std::end(NAMES)) {
            return usage_error("unknown option", a, true);
        }
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) return usage_error("given twice:", name, true);
        seen.push_back(name);
        std::string_view value;
        const char* value_chars = nullptr;
        if (eq != std::string_view::npos) {
            value = a.substr(eq + 1);
            value_chars = args[i] + eq + 1;
        } else if (i + 1 < args.size()) {
            value = args[++i];
            value_chars = args[i];
        } else {
            return usage_error(std::string(name) + " needs a value", {}, false);
        }

        if (name == "--format") {
            if (value == "text") {
                opt.format = Format::Text;
            } else if (value == "csv") {
                opt.format = Format::Csv;
            } else if (value == "json") {
                opt.format = Format::Json;
            } else {
                return usage_error("--format is text, csv or json, not", value, true);
            }
        } else if (name == "--align") {
            if (value == "none") {
                opt.align = Align::None;
            } else if (value == "rigid") {
                opt.align = Align::Rigid;
            } else {
                return usage_error("--align is none or rigid, not", value, true);
            }
        } else if (name == "--holes") {
            if (!read_count(value, opt.holes) || opt.holes == 0) {
                return usage_error("--holes needs a whole number of positions, 1 or more, not", value, true);
            }
        } else if (name == "--pitch-diameter") {
            if (!read_size(value, opt.pitch_diameter) || opt.pitch_diameter <= 0.0) {
                return usage_error("--pitch-diameter needs a number above 0, not", value, true);
            }
        } else if (name == "--tolerance") {
            if (!read_size(value, opt.tolerance)) return usage_error("--tolerance needs a number, 0 or more, not", value, true);
            opt.has_tolerance = true;
        } else if (name == "--form-tolerance") {
            if (!read_size(value, opt.form_tolerance)) {
                return usage_error("--form-tolerance needs a number, 0 or more, not", value, true);
            }
            opt.has_form_tolerance = true;
        } else {  // --nominal
            if (value.empty()) return usage_error("--nominal needs the name of a point file", {}, false);
            opt.nominal = value_chars;
        }
    }
    if (opt.align == Align::Rigid && opt.nominal == nullptr) {
        return usage_error("--align rigid needs --nominal: the pattern it moves onto", {}, false);
    }
    if (files == 0) return usage_error("no point file named", {}, false);
    opt.files = args.first(files);
    return o;
}

}  // namespace vemra::report
