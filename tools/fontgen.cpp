// Turns GNU Unifont's .hex file into the program's 8 x 16 glyph table.
// Only single-width (8 x 16) glyphs of the characters 0 to 127 are taken; everything else
// is left out and draws as an empty cell.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vemra-fontgen unifont.hex out.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "vemra-fontgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string glyph[128];
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const unsigned long code = std::strtoul(line.substr(0, colon).c_str(), nullptr, 16);
        const std::string bits = line.substr(colon + 1);
        if (code < 128 && bits.size() == 32) glyph[code] = bits;
    }
    std::ofstream out(argv[2]);
    out << "// Generated from GNU Unifont by vemra-fontgen; do not edit.\n"
           "#include \"platform/font.hpp\"\n\nnamespace pc {\nnamespace {\n"
           "const std::uint8_t kGlyphs[128][16] = {\n";
    bool present[128] = {};
    for (int c = 0; c < 128; ++c) {
        out << "    {";
        for (int r = 0; r < 16; ++r) {
            unsigned v = 0;
            if (!glyph[c].empty()) {
                v = static_cast<unsigned>(std::strtoul(glyph[c].substr(static_cast<std::size_t>(r) * 2, 2).c_str(), nullptr, 16));
                present[c] = true;
            }
            out << "0x" << std::hex << v << std::dec << (r < 15 ? "," : "");
        }
        out << "},\n";
    }
    out << "};\nconst bool kPresent[128] = {";
    for (int c = 0; c < 128; ++c) out << (present[c] ? "true" : "false") << (c < 127 ? "," : "");
    out << "};\n}  // namespace\n\n"
           "const std::uint8_t* glyph_rows(unsigned char c) {\n"
           "    return c < 128 && kPresent[c] ? kGlyphs[c] : nullptr;\n}\n\n}  // namespace pc\n";
    return out ? 0 : 1;
}
