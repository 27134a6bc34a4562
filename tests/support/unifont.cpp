/*
 * Loads the glyphs of codes 0 to 255 from the installed GNU Unifont file on the first call and
 * answers later calls from that table.
 */
#include "support/unifont.hpp"

#include <fstream>
#include <map>
#include <string>

namespace testing_support {

const std::vector<unsigned>& unifont_rows(unsigned code) {
    // Read once: the file holds tens of thousands of glyphs and screen checks ask often.
    static const std::map<unsigned, std::vector<unsigned>> glyphs = [] {
        std::map<unsigned, std::vector<unsigned>> out;
        std::ifstream in("/usr/share/unifont/unifont.hex");
        for (std::string line; std::getline(in, line);) {
            const auto colon = line.find(':');
            // 32 hex digits are sixteen rows of two; glyphs of any other size, such as the
            // 16-pixel-wide ones, are skipped.
            if (colon == std::string::npos || line.size() != colon + 1 + 32) continue;
            const unsigned c = static_cast<unsigned>(std::stoul(line.substr(0, colon), nullptr, 16));
            if (c > 0xFF) continue;
            std::vector<unsigned> rows;
            for (std::size_t r = 0; r < 16; ++r)
                rows.push_back(static_cast<unsigned>(std::stoul(line.substr(colon + 1 + 2 * r, 2), nullptr, 16)));
            out.emplace(c, std::move(rows));
        }
        return out;
    }();
    // Static, because callers get a reference. If the file cannot be opened, every code ends up
    // here.
    static const std::vector<unsigned> none;
    const auto it = glyphs.find(code);
    return it != glyphs.end() ? it->second : none;
}

}  // namespace testing_support
