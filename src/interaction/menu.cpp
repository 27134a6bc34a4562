#include "interaction/menu.hpp"

#include "interaction/mouse.hpp"
#include "interaction/pick.hpp"
#include "screen/display.hpp"
#include "screen/draw.hpp"
#include "screen/plot.hpp"
#include "platform/gfx.hpp"

namespace vemra {

std::uint8_t menu_shown = 0;
MenuCursor menu_cursor;

namespace {
constexpr std::array<const char*, MENU_ROWS> ROW_TEXTS = {
    "Exit (RL or Esc)", "Toggle menu (R)", "Reference", "Align", nullptr, "Distance", "Pitch circle",
};
}  // namespace

void show_menu() {
    mouse_call(MOUSE_HIDE, 0, 0, 0);
    if (menu_image != nullptr)
        pc::gfx_get_image_world(menu_box.left, menu_box.top, menu_box.right, menu_box.bottom, menu_image,
                                menu_image_size);
    draw_rect(menu_box.left, menu_box.top, menu_box.right, menu_box.bottom, MENU_BOX_COLOUR, 1);
    for (std::int16_t row = 1; row <= MENU_ROWS; ++row) {
        const char* text = ROW_TEXTS[static_cast<std::size_t>(row - 1)];
        if (text == nullptr) {
            format_text("%s", snap_on != 0 ? "Snap ON" : "Snap OFF");
            text = text_buf.data();
        }
        pc::gfx_set_text_tag({pc::TextRole::MenuRow, row, 0});
        draw_text_at(text, row, 1, MENU_TEXT_COLOUR);
    }
    mouse_call(MOUSE_STATE, 0, 0, 0);
    menu_cursor = {mouse_regs.cx, mouse_regs.dx};
    mouse_call(MOUSE_SHOW, 0, 0, 0);
    menu_shown = 1;
}

bool on_menu_panel(const MouseClick& click) {
    // The panel fills a corner, so its left and top edges need no test; world y grows upward.
    return menu_shown != 0 && click.world_x <= menu_box.right && click.world_y >= menu_box.bottom;
}

void hide_menu() {
    mouse_call(MOUSE_HIDE, 0, 0, 0);
    if (menu_image != nullptr)
        pc::gfx_put_image_world(menu_box.left, menu_box.top, menu_image, menu_image_size, pc::GFX_COPY);
    mouse_call(MOUSE_MOVE, 0, menu_cursor.x, menu_cursor.y);
    mouse_call(MOUSE_SHOW, 0, 0, 0);
    menu_shown = 0;
}

void full_redraw(PointTable table) {
    mouse_call(MOUSE_HIDE, 0, 0, 0);
    redraw_plot(table);
    mouse_call(MOUSE_SHOW, 0, 0, 0);
    show_menu();
}

}  // namespace vemra
