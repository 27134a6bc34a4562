#include "platform/terminal_text.hpp"

namespace pc {

std::string terminal_safe(std::string_view text, bool keep_line_feeds) {
    std::string s;
    s.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool control = (u < 32 || u == 127) && !(keep_line_feeds && c == '\n');
        s.push_back(control ? '?' : c);
    }
    return s;
}

std::string shown(std::string_view text) {
    std::string s(1, '\'');
    s += terminal_safe(text);
    s.push_back('\'');
    return s;
}

}  // namespace pc
