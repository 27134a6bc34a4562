// The screen of the PC: the graphics mode's pixels and the text grid's cells.
#pragma once

namespace pc {

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 480;

// The columns of the text grid, and so the most characters a run can hold.
inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_SCREEN_ROWS = 25;

}  // namespace pc
