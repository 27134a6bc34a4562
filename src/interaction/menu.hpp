// The menu panel: seven rows in the top-left corner, drawn over the plot and taken away
// again by putting back the screen it covered.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/points.hpp"
#include "interaction/mouse.hpp"

namespace vemra {

inline constexpr std::int16_t MENU_ROWS = 7;
// The rows, from the top: a left click on one runs it.
inline constexpr std::uint16_t MENU_ROW_EXIT = 1;
inline constexpr std::uint16_t MENU_ROW_TOGGLE = 2;
inline constexpr std::uint16_t MENU_ROW_REFERENCE = 3;
inline constexpr std::uint16_t MENU_ROW_ALIGN = 4;
inline constexpr std::uint16_t MENU_ROW_SNAP = 5;
inline constexpr std::uint16_t MENU_ROW_DISTANCE = 6;
inline constexpr std::uint16_t MENU_ROW_PITCH_CIRCLE = 7;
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

// The whole screen drawn again from table: the cursor hidden while the plot and the table
// are drawn, then the panel shown over them.
void full_redraw(PointTable table);

// Whether a click was released on the panel while it is shown.
bool on_menu_panel(const MouseClick& click);

}  // namespace vemra
