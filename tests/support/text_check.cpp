/*
 * Checks a screen capture against a listing of the text it should show. parse_text_lines turns
 * each tab-separated line into a run with pixel position, colours and characters; check_text_runs
 * then redraws each run from the font and compares it with the capture pixel by pixel.
 * check_capture_text does both for files on disk. Problems come back as messages, an empty string
 * meaning that all matched, and the first one ends the check.
 */
#include "support/text_check.hpp"

#include <fstream>
#include <sstream>

#include "support/expected_palette.hpp"
#include "support/unifont.hpp"

namespace testing_support {
namespace {

// Empty parts are kept, so n separators always give n + 1 parts and an empty string gives one; the
// field counts in parse_line rely on this.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1) parts.push_back(s.substr(start, at - start));
    parts.push_back(s.substr(start));
    return parts;
}

bool to_int(const std::string& s, int& out) {
    std::size_t used = 0;
    try {
        out = std::stoi(s, &used);
    } catch (...) {
        return false;
    }
    // stoi stops at the first character that is no digit, so "12x" is refused here by its length.
    // out may already be changed when this returns false.
    return used == s.size() && !s.empty();
}

bool unescape(const std::string& in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (i + 1 < in.size() && in[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 1 < in.size() && in[i + 1] == 't') {
            out += '\t';
            ++i;
        } else if (i + 3 < in.size() && in[i + 1] == 'x') {
            // The backslash is at i and the two hex digits at i + 2 and i + 3, so \x41 gives one
            // 'A'; the loop's own step then passes the last digit.
            out += static_cast<char>(std::stoi(in.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

bool parse_line(const std::string& line, ListedRun& r) {
    // The fields are place, colours, role, text and, optionally, crossed cells. Splitting comes
    // before unescaping, so a tab within the text has to be written as \t.
    const std::vector<std::string> f = split(line, '\t');
    if (f.size() != 4 && f.size() != 5) return false;
    const std::vector<std::string> place = split(f[0], ' ');
    int a = 0, b = 0;
    if (place.size() != 3 || !to_int(place[1], a) || !to_int(place[2], b)) return false;
    if (place[0] == "cell") {
        // Cells count from 1, column first: "cell 3 2" starts at pixel (16, 16).
        r.x = (a - 1) * 8;
        r.y = (b - 1) * 16;
    } else if (place[0] == "pixel") {
        r.x = a;
        r.y = b;
    } else {
        return false;
    }
    const std::vector<std::string> colours = split(f[1], ' ');
    if (colours.size() != 3 || colours[1] != "on" || !to_int(colours[0], r.colour) || !to_int(colours[2], r.background))
        return false;
    r.role = f[2];
    if (!unescape(f[3], r.text)) return false;
    // Sized from the unescaped text, so crossed indexes count characters as drawn, from 0, not as
    // written in the line.
    r.crossed.assign(r.text.size(), false);
    if (f.size() == 5) {
        const std::vector<std::string> crossed = split(f[4], ' ');
        // A fifth field must name at least one character.
        if (crossed.size() < 2 || crossed[0] != "crossed") return false;
        for (std::size_t i = 1; i < crossed.size(); ++i) {
            int k = 0;
            if (!to_int(crossed[i], k) || k < 0 || static_cast<std::size_t>(k) >= r.text.size()) return false;
            r.crossed[static_cast<std::size_t>(k)] = true;
        }
    }
    return true;
}

std::string read_file(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Stops at the first bad line, counted from 1, leaving the runs before it in runs. An empty line
// is bad too.
bool parse_text_lines(const std::string& lines, std::vector<ListedRun>& runs, std::string& error) {
    runs.clear();
    std::istringstream in(lines);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        ListedRun r;
        if (!parse_line(line, r)) {
            error = "line " + std::to_string(n) + " is no run: " + line;
            return false;
        }
        runs.push_back(std::move(r));
    }
    return true;
}

// cells is set only when every run matches; on a difference it keeps the caller's value.
std::string check_text_runs(const RgbImage& capture, const std::vector<ListedRun>& runs, std::size_t* cells) {
    std::size_t compared = 0;
    for (const ListedRun& r : runs) {
        for (std::size_t i = 0; i < r.text.size(); ++i) {
            const int x0 = r.x + static_cast<int>(i) * 8;
            // Tested before the crossed flag, so even a crossed cell must lie wholly within the
            // capture.
            if (x0 < 0 || r.y < 0 || x0 + 8 > capture.width || r.y + 16 > capture.height)
                return "\"" + r.text + "\" (" + r.role + "): character " + std::to_string(i) + " is not wholly on the screen";
            if (r.crossed[i]) continue;
            const auto code = static_cast<unsigned char>(r.text[i]);
            // The program's font has the characters 0 to 127; any other draws an empty cell.
            static const std::vector<unsigned> empty;
            const std::vector<unsigned>& rows = code < 128 ? unifont_rows(code) : empty;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x) {
                    const bool on = !rows.empty() && ((rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1u);
                    // Background pixels are compared as well as glyph pixels, so stray marks in a
                    // cell count as differences.
                    const std::uint32_t want = expected_rgb8(on ? r.colour : r.background);
                    const std::uint32_t got = capture.at(x0 + x, r.y + y);
                    if (got != want) {
                        char msg[160];
                        std::snprintf(msg, sizeof msg, "character %zu ('%c') at pixel (%d, %d): %06X, the font gives %06X",
                                      i, code >= 32 && code < 127 ? code : '?', x0 + x, r.y + y, got, want);
                        return "\"" + r.text + "\" (" + r.role + "): " + msg;
                    }
                }
            ++compared;
        }
    }
    if (cells != nullptr) *cells = compared;
    return "";
}

std::string check_capture_text(const std::string& png_path, const std::string& txt_path, std::size_t* cells) {
    RgbImage img;
    // text_check_main.cpp gives status 2 to messages that begin with "cannot read", so this
    // wording must stay in step with it; other messages begin with the listing's path.
    if (!read_png(png_path, img)) return "cannot read " + png_path;
    bool ok = false;
    const std::string lines = read_file(txt_path, ok);
    if (!ok) return "cannot read " + txt_path;
    std::vector<ListedRun> runs;
    std::string error;
    if (!parse_text_lines(lines, runs, error)) return txt_path + ": " + error;
    const std::string wrong = check_text_runs(img, runs, cells);
    return wrong.empty() ? "" : txt_path + ": " + wrong;
}

}  // namespace testing_support
