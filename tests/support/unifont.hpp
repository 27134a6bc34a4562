// Glyph bits read straight from the GNU Unifont file the font table is generated from,
// so that text checks do not trust the table under test.
#pragma once

#include <vector>

namespace testing_support {

// Sixteen rows of eight bits (bit 7 leftmost) of the 8 x 16 glyph of a character;
// empty when the file has no such glyph.
const std::vector<unsigned>& unifont_rows(unsigned code);

}  // namespace testing_support
