// The menu panel: seven rows in the top-left corner, drawn over the plot and taken away
// again by putting back the screen it covered.
#pragma once

#include <array>
#include <cstdint>

namespace vemra {

inline constexpr std::int16_t MENU_ROWS = 7;
inline constexpr std::int16_t MENU_TEXT_COLOUR = 6;
inline constexpr std::int16_t MENU_BOX_COLOUR = 0;

extern std::uint8_t menu_shown;

struct MenuCursor {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
};
extern MenuCursor menu_cursor;  // where the cursor stood when the panel was last shown

void show_menu();
void hide_menu();

}  // namespace vemra
