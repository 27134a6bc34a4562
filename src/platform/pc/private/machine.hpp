// Inside view of the emulated PC, for the PC's own code, the tests and the benchmarks:
// the framebuffer, the palette, the devices' state, and a reset to power-on. Neither the
// hosts (everything they are shown comes through host calls) nor the system can include
// it.
#pragma once

#ifndef VEMRA_PLATFORM_INTERNALS
#error "the machine's inside view is private to the PC, its tests and benchmarks"
#endif

#include <array>
#include <cstdint>

#include "platform/gfx.hpp"
#include "platform/host.hpp"

namespace pc {

struct Screen {
    std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT> pixels{};
    std::array<std::uint32_t, 16> palette{};  // 0x00BBGGRR, 6-bit components
    std::int16_t mode = TEXT_MODE;
};

const Screen& screen();
std::uint8_t pixel_at(int x, int y);  // colour index; 0 off screen

// 6-bit 0x00BBGGRR to 8-bit 0x00RRGGBB, each component (v << 2) | (v >> 4).
std::uint32_t palette_to_rgb8(std::uint32_t packed6);

struct MouseState {
    int visibility = -1;
    int x = 0;
    int y = 0;
    int min_x = 0, max_x = SCREEN_WIDTH - 1;
    int min_y = 0, max_y = SCREEN_HEIGHT - 1;
    int mickeys_x = 8, mickeys_y = 16;
};
const MouseState& mouse_state();

struct SpeakerState {
    std::uint8_t port61 = 0;
    std::uint16_t divisor = 0;  // as programmed; 0 counts 65536
    int mode = 0;
    bool sounding = false;
    double hz = 0.0;
};
const SpeakerState& speaker_state();

// The frame as the host would be shown it now.
Frame current_frame();

// Present to the host if anything changed since the last present. Called at every
// input poll, never at a mode switch: the host's first frame of a screen is what the
// program drew on it by its first poll, not the cleared screen.
void sync_display();

// Ends the program if the host asks for it (its close button, a lost display, a script
// that ran out). Called after every host call that polls input and after a mode switch.
void act_on_quit_request();

// Marks all of the framebuffer changed (a mode switch, a new palette, a reset).
void mark_dirty();
// Marks the pixels of one rectangle changed (each drawing call, for what it touched).
void mark_changed(const ScreenRect& area);

// Back to power-on state: text mode, default palette, driver and ports reset.
void reset_machine();

namespace detail {
void reset_graphics();
void reset_mouse();
void reset_ports();
void reset_text_screen();
void silence_speaker();  // the tone off, if one sounds
void text_screen_at_exit();
void text_screen_clear(std::int32_t background, std::int16_t text_colour);
Frame frame_without_cursor();
}  // namespace detail

}  // namespace pc
