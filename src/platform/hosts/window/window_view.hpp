// The window the graphics screen is shown in: SDL's window and renderer, and the last
// frame given, shown at a whole-number scale, letterboxed, and no more often than the
// display refreshes.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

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

    // Opens the window at a whole-number scale that fits the desktop; false (SDL's
    // error says why) when it cannot be shown.
    bool open(const char* title);
    void close();
    bool is_open() const { return window_ != nullptr; }
    // Whether an event belongs to this window.
    bool owns(const SDL_WindowEvent& e) const { return window_ != nullptr && e.windowID == SDL_GetWindowID(window_); }

    // Keeps the frame (colour indexes and palette; turned into the texture's pixels only
    // when shown, so that a frame held back costs a copy and nothing more).
    void take(const Frame& frame);
    // The last frame given, unless one was shown too recently for the display's rate:
    // then it stays waiting until the next call after its time.
    void show_waiting_frame();
    // How long an idle wait may last before a waiting frame is due: ms itself when none
    // is waiting.
    int wait_bound_ms(int ms) const;
    // Shows the last frame again: after a resize, an expose, a device reset.
    void redraw();
    // A window or render event; false when the renderer was lost and could not be made
    // anew (SDL's error says why).
    bool handle(const SDL_Event& e);
    // Puts the person's pointer on the middle of a screen pixel.
    void warp(int x, int y);

private:
    bool make_renderer();
    void destroy_renderer();
    void update_frame_interval();
    void show_cursor(bool visible);
    void upload();
    double seconds() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The last frame given, as the program drew it, and as the texture holds it.
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    std::array<std::uint32_t, 16> palette_{};
    bool frame_cursor_ = false;
    std::vector<std::uint32_t> rgb_;
    int cursor_shown_ = -1;  // -1 unknown
    bool shown_any_ = false;
    bool frame_waiting_ = false;  // given but not yet shown, to keep to the display's rate
    double frame_interval_ = 1.0 / 60;
    double last_present_ = 0.0;
    double counter_hz_ = static_cast<double>(SDL_GetPerformanceFrequency());
};

}  // namespace pc::window
