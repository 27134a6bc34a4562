# Turns GNU Unifont's .hex file into the program's 8 x 16 glyph table, on the machine
# that builds, whatever the target:
#   cmake -DHEX=unifont.hex -DOUT=font_table.cpp -P tools/fontgen.cmake
# Only single-width (8 x 16) glyphs of the characters 0 to 127 are taken; everything
# else is left out and draws as an empty cell.
if(NOT HEX OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DHEX=unifont.hex -DOUT=out.cpp -P fontgen.cmake")
endif()
if(NOT EXISTS "${HEX}")
  message(FATAL_ERROR "fontgen: cannot read ${HEX}")
endif()

# A line is the code in hex, a colon and the glyph's rows in hex: 32 digits for 8 x 16.
file(STRINGS "${HEX}" lines REGEX "^00[0-7][0-9A-Fa-f]:[0-9A-Fa-f]+$")
foreach(line IN LISTS lines)
  string(SUBSTRING "${line}" 0 4 code_hex)
  string(SUBSTRING "${line}" 5 -1 bits)
  string(LENGTH "${bits}" digits)
  if(digits EQUAL 32)
    math(EXPR code "0x${code_hex}")
    set(glyph_${code} "${bits}")
  endif()
endforeach()

set(rows "")
set(present "")
foreach(code RANGE 127)
  if(DEFINED glyph_${code})
    string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1," bytes "${glyph_${code}}")
    string(REGEX REPLACE ",$" "" bytes "${bytes}")
    string(APPEND present "true,")
  else()
    set(bytes "0")
    string(APPEND present "false,")
  endif()
  string(APPEND rows "    {${bytes}},\n")
endforeach()
string(REGEX REPLACE ",$" "" present "${present}")

file(WRITE "${OUT}.tmp" "// Generated from GNU Unifont by tools/fontgen.cmake; do not edit.
#include \"platform/font.hpp\"

namespace pc {
namespace {
const std::uint8_t GLYPHS[128][16] = {
${rows}};
const bool PRESENT[128] = {${present}};
}  // namespace

const std::uint8_t* glyph_rows(unsigned char c) {
    return c < 128 && PRESENT[c] ? GLYPHS[c] : nullptr;
}

}  // namespace pc
")
file(RENAME "${OUT}.tmp" "${OUT}")
