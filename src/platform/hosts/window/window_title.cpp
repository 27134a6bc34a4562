#include "window_title.hpp"

#include <algorithm>
#include <cstdint>
#include <map>

namespace pc::window {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view SEPARATOR = " \xE2\x80\x94 ";  // an em dash between spaces

bool continuation(unsigned char c, unsigned char lo = 0x80, unsigned char hi = 0xBF) { return c >= lo && c <= hi; }

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string title_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) {
                out += REPLACEMENT;
            } else {
                out += static_cast<char>(b);
            }
            ++i;
            continue;
        }
        // The well-formed sequences: the lead byte fixes the length and the range of the
        // second byte; every later byte is 80..BF.
        std::size_t length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) lo = 0xA0;  // no overlong forms
            if (b == 0xED) hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
        }
        std::size_t valid = length > 0 ? 1 : 0;
        while (valid > 0 && valid < length && i + valid < bytes.size() &&
               continuation(static_cast<unsigned char>(bytes[i + valid]), valid == 1 ? lo : 0x80, valid == 1 ? hi : 0xBF))
            ++valid;
        if (length == 0 || valid < length) {
            out += REPLACEMENT;
            i += std::max<std::size_t>(valid, 1);
            continue;
        }
        // C1 controls: U+0080..U+009F, written C2 80..C2 9F.
        if (b == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) <= 0x9F) {
            out += REPLACEMENT;
        } else {
            out.append(bytes.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string_view base_name(std::string_view path) {
    const auto end = path.find_last_not_of('/');
    if (end == std::string_view::npos) return path.empty() ? path : path.substr(0, 1);
    const std::string_view kept = path.substr(0, end + 1);
    const auto slash = kept.rfind('/');
    return slash == std::string_view::npos ? kept : kept.substr(slash + 1);
}

std::string window_title(std::string_view point_file, std::span<const std::string> messages) {
    std::string title = "vemra";
    if (!point_file.empty()) {
        title += SEPARATOR;
        title += title_text(base_name(point_file));
    }
    for (const std::string& m : messages) {
        title += SEPARATOR;
        title += title_text(m);
    }
    return title;
}

std::vector<std::string> text_screen_lines(std::span<const TextRun> runs) {
    // Row by row, each row's cells in column order.
    std::map<int, std::map<int, const TextRun*>> rows;
    for (const TextRun& r : runs)
        if (r.tag.role == TextRole::Message && r.row > 0) rows[r.row][r.col] = &r;
    std::vector<std::string> lines;
    std::string line;
    bool goes_on = false;  // the row before was full to the last column
    for (const auto& [row, cols] : rows) {
        if (!goes_on || !rows.contains(row - 1)) {
            if (!trimmed(line).empty()) lines.emplace_back(trimmed(line));
            line.clear();
        }
        int next_col = 1;
        for (const auto& [col, run] : cols) {
            if (col > next_col) line.append(static_cast<std::size_t>(col - next_col), ' ');
            line += run->text;
            next_col = col + static_cast<int>(run->text.size());
        }
        goes_on = next_col > TEXT_COLUMNS;
    }
    if (!trimmed(line).empty()) lines.emplace_back(trimmed(line));
    return lines;
}

}  // namespace pc::window
