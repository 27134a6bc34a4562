// The window the graphics screen is shown in: SDL's window and its own surface (X
// shared memory under X11; no renderer, no GL), and the last frame given, drawn into the
// surface at a whole-number scale, letterboxed, only where it changed, and no more often
// than the display refreshes.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame_pixels.hpp"
#include "platform/host.hpp"

namespace pc::window {

class WindowView {
public:
    WindowView() = default;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;
    // Leaves an open window to the system: the view outlives the host only when the
    // process ends from inside Xlib (a lost display), where taking the window down would
    // wait on a display that may be gone.
    ~WindowView() = default;

    // Makes the window at a whole-number scale that fits the desktop, not yet shown: it
    // comes up with the first frame drawn in it. False (SDL's error says why) when it
    // cannot be made.
    bool open(const std::string& title);
    void close();
    void set_title(const std::string& title);
    bool is_open() const { return window_ != nullptr; }
    // Whether an event belongs to this window.
    bool owns(const SDL_WindowEvent& e) const { return window_ != nullptr && e.windowID == SDL_GetWindowID(window_); }

    // Keeps the frame's changed pixels (colour indexes and palette; turned into the
    // surface's pixels only when shown, so that a frame held back costs a copy of what
    // changed and nothing more). False when the window's surface could not be had.
    bool take(const Frame& frame);
    // The frame given last, unless one was shown too recently for the display's rate:
    // then it stays waiting until the next call after its time. False as take().
    bool show_waiting_frame();
    // How long an idle wait may last before a waiting frame is due: ms itself when none
    // is waiting.
    int wait_bound_ms(int ms) const;
    // A window event: the picture shown again after an expose, a restore or a new size.
    // False as take().
    bool handle(const SDL_WindowEvent& e);
    // Puts the person's pointer on the middle of a screen pixel.
    void warp(int x, int y);
    // The screen pixel under a position in the window, as SDL's events give it; in the
    // borders it runs past the screen.
    std::pair<int, int> screen_pixel(int window_x, int window_y) const;

private:
    bool paint();
    bool show_surface();
    // The surface's size, or the window's in pixels before there is one.
    std::pair<int, int> surface_size() const;
    Placement placement() const;
    void update_frame_interval();
    void show_cursor(bool visible);
    double seconds() const;

    SDL_Window* window_ = nullptr;
    bool mapped_ = false;          // shown since it was made
    bool surface_current_ = false;  // the surface holds all of the picture and its borders
    int surface_w_ = 0, surface_h_ = 0;  // of the surface drawn last
    // The last frame given, as the program drew it.
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    std::array<std::uint32_t, 16> palette_{};
    Damage unpainted_;  // what of it the surface does not show yet
    std::array<std::uint32_t, 16> colours_{};  // the palette as pixel values of the surface's format
    bool frame_cursor_ = false;
    int cursor_shown_ = -1;  // -1 unknown
    bool shown_any_ = false;
    bool frame_waiting_ = false;  // given but not yet shown, to keep to the display's rate
    double frame_interval_ = 1.0 / 60;
    double last_present_ = 0.0;
    double counter_hz_ = static_cast<double>(SDL_GetPerformanceFrequency());
};

}  // namespace pc::window
