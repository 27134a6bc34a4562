#include "window_view.hpp"

#include <algorithm>
#include <cmath>

#include "x_errors.hpp"
#include "x_title.hpp"

namespace pc::window {
namespace {

// Whole-number scale that leaves room for the desktop's panels and the window's frame.
int initial_scale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int s = std::min((usable.w - 32) / SCREEN_WIDTH, (usable.h - 64) / SCREEN_HEIGHT);
    return std::clamp(s, 1, 8);
}

void copy_rect(const Frame& frame, std::vector<std::uint8_t>& to, const ScreenRect& r) {
    for (int y = r.top; y < r.bottom; ++y) {
        const auto at = static_cast<std::size_t>(y) * SCREEN_WIDTH + static_cast<std::size_t>(r.left);
        std::copy_n(frame.pixels + at, r.right - r.left, to.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// A length in one unit (from per whole) in another (to per whole).
int scaled(int v, int to, int from) {
    return from > 0 && to > 0 ? static_cast<int>(static_cast<long long>(v) * to / from) : v;
}

}  // namespace

double WindowView::seconds() const { return static_cast<double>(SDL_GetPerformanceCounter()) / counter_hz_; }

bool WindowView::open(const std::string& title) {
    const int scale = initial_scale();
    window_ = SDL_CreateWindow(title_for_sdl(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH * scale,
                               SCREEN_HEIGHT * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return false;
    name_x11_window(window_, title);
    // One whole scale keeps the menu within reach.
    SDL_SetWindowMinimumSize(window_, SCREEN_WIDTH, SCREEN_HEIGHT);
    watch_window(window_);
    // The cursor is set as the first frame says, once that frame is in the window: SDL's
    // own (shown) needs no request if the frame wants it too.
    cursor_shown_ = -1;
    mapped_ = false;
    surface_current_ = false;
    surface_w_ = surface_h_ = 0;
    unpainted_.clear();
    shown_any_ = false;
    frame_waiting_ = false;
    update_frame_interval();
    return true;
}

void WindowView::close() {
    if (window_ == nullptr) return;
    watch_window(nullptr);
    SDL_DestroyWindow(window_);  // and its surface with it
    window_ = nullptr;
    mapped_ = false;
    surface_current_ = false;
    surface_w_ = surface_h_ = 0;
    frame_waiting_ = false;
    cursor_shown_ = -1;
}

void WindowView::set_title(const std::string& title) {
    if (window_ == nullptr) return;
    SDL_SetWindowTitle(window_, title_for_sdl(title).c_str());
    name_x11_window(window_, title);
}

void WindowView::update_frame_interval() {
    SDL_DisplayMode mode{};
    const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
    const int hz = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 ? mode.refresh_rate : 0;
    frame_interval_ = 1.0 / (hz > 0 ? hz : 60);
}

bool WindowView::take(const Frame& frame) {
    if (window_ == nullptr || frame.pixels == nullptr) return true;  // the text screen is the terminal
    frame_cursor_ = frame.cursor_visible;
    if (!frame.pixels_changed && !frame_waiting_) {
        // The picture stands; the pointer is the window system's own to move.
        show_cursor(frame_cursor_);
        return true;
    }
    if (frame.pixels_changed) {
        if (frame.changed.empty() || frame.rgb != palette_) {
            copy_rect(frame, pixels_, WHOLE_SCREEN);
            unpainted_.add_all();
        } else {
            for (const ScreenRect& r : frame.changed) {
                copy_rect(frame, pixels_, r);
                unpainted_.add(r);
            }
        }
        palette_ = frame.rgb;
    }
    frame_waiting_ = true;
    return show_waiting_frame();
}

bool WindowView::show_waiting_frame() {
    if (!frame_waiting_ || window_ == nullptr) return true;
    const double now = seconds();
    if (shown_any_ && now - last_present_ < frame_interval_) return true;
    if (!paint()) return false;
    // The cursor after the picture: hiding it costs the X cursor library a look through
    // the cursor themes, which must not hold up the first frame (the program hides the
    // cursor while it draws its first screen, and shows it again right after).
    show_cursor(frame_cursor_);
    shown_any_ = true;
    last_present_ = now;
    frame_waiting_ = false;
    return true;
}

int WindowView::wait_bound_ms(int ms) const {
    if (!frame_waiting_) return ms;
    const double left = last_present_ + frame_interval_ - seconds();
    return std::clamp(static_cast<int>(std::ceil(left * 1000.0)), 0, ms);
}

void WindowView::show_cursor(bool visible) {
    if (cursor_shown_ == (visible ? 1 : 0)) return;
    cursor_shown_ = visible ? 1 : 0;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// What of the frame the surface does not show yet goes into it, and on to the window;
// after a new surface (the first, or one of a new size) all of it, borders and all.
bool WindowView::paint() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (s == nullptr) return false;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const std::uint32_t rgb = palette_[i];
        colours_[i] = SDL_MapRGB(s->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    const Placement p = place_picture(s->w, s->h);
    const bool whole = !surface_current_;
    std::array<SDL_Rect, Damage::MAX_RECTS> shown{};
    int n = 0;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    const PixelTarget t{static_cast<std::uint8_t*>(s->pixels), s->pitch, s->format->BytesPerPixel, s->w, s->h};
    if (whole) {
        std::array<SurfaceRect, 4> around{};
        const std::uint32_t black = SDL_MapRGB(s->format, 0, 0, 0);
        for (int i = 0, k = borders(t, p, around); i < k; ++i) fill_rect(t, around[static_cast<std::size_t>(i)], black);
        draw_screen_rect(t, p, pixels_.data(), colours_, WHOLE_SCREEN);
    } else {
        for (const ScreenRect& r : unpainted_) {
            const SurfaceRect a = draw_screen_rect(t, p, pixels_.data(), colours_, r);
            if (!a.empty()) shown[static_cast<std::size_t>(n++)] = SDL_Rect{a.x, a.y, a.w, a.h};
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    unpainted_.clear();
    surface_current_ = true;
    surface_w_ = s->w;
    surface_h_ = s->h;
    // Mapped only now, with the picture ready: the window's first content is the frame.
    if (!mapped_) {
        SDL_ShowWindow(window_);
        mapped_ = true;
    }
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    return n == 0 || SDL_UpdateWindowSurfaceRects(window_, shown.data(), n) == 0;
}

// The surface as it is, again (its pixels are still there; the window's were lost).
bool WindowView::show_surface() {
    if (surface_current_ && SDL_UpdateWindowSurface(window_) == 0) return true;
    surface_current_ = false;
    return paint();
}

bool WindowView::handle(const SDL_WindowEvent& e) {
    if (window_ == nullptr || !owns(e)) return true;
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL has let the surface go with the old size: a new one, drawn anew.
        surface_current_ = false;
        return !mapped_ || paint();
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        return !mapped_ || show_surface();
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        update_frame_interval();
        return true;
    default:
        return true;
    }
}

std::pair<int, int> WindowView::surface_size() const {
    int w = surface_w_, h = surface_h_;
    if (w <= 0 || h <= 0) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {w, h};
}

Placement WindowView::placement() const {
    const auto [w, h] = surface_size();
    return place_picture(w, h);
}

// Events come in the window's units; the surface may have more pixels than that (a
// high-density display).
std::pair<int, int> WindowView::screen_pixel(int window_x, int window_y) const {
    if (window_ == nullptr) return {window_x, window_y};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const auto [sw, sh] = surface_size();
    const Placement p = place_picture(sw, sh);
    return {screen_x(p, scaled(window_x, sw, ww)), screen_y(p, scaled(window_y, sh, wh))};
}

void WindowView::warp(int x, int y) {
    if (window_ == nullptr) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const auto [sw, sh] = surface_size();
    const Placement p = place_picture(sw, sh);
    SDL_WarpMouseInWindow(window_, scaled(surface_x(p, x), ww, sw), scaled(surface_y(p, y), wh, sh));
}

}  // namespace pc::window
