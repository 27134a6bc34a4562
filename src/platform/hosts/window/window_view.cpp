#include "window_view.hpp"

#include <algorithm>
#include <cmath>

#include "frame_pixels.hpp"
#include "x_errors.hpp"

namespace pc::window {
namespace {

// Whole-number scale that leaves room for the desktop's panels and the window's frame.
int initial_scale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int s = std::min((usable.w - 32) / SCREEN_WIDTH, (usable.h - 64) / SCREEN_HEIGHT);
    return std::clamp(s, 1, 8);
}

}  // namespace

double WindowView::seconds() const { return static_cast<double>(SDL_GetPerformanceCounter()) / counter_hz_; }

bool WindowView::open(const char* title) {
    const int scale = initial_scale();
    // Hidden until the renderer stands: an OpenGL renderer makes SDL recreate the
    // window, and nobody should see (or find) the first one come and go.
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH * scale,
                               SCREEN_HEIGHT * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return false;
    if (!make_renderer()) return false;
    SDL_ShowWindow(window_);
    SDL_ShowCursor(SDL_DISABLE);  // until the first frame says otherwise
    cursor_shown_ = 0;
    rgb_.assign(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0xFF000000u);
    shown_any_ = false;
    frame_waiting_ = false;
    update_frame_interval();
    return true;
}

bool WindowView::make_renderer() {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    // After the renderer: an OpenGL one makes SDL recreate the window, and the new one
    // would have no minimum. One whole scale keeps the menu within reach.
    SDL_SetWindowMinimumSize(window_, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_RenderSetLogicalSize(renderer_, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                 SCREEN_HEIGHT);
    if (texture_ == nullptr) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    watch_window(window_);
    return true;
}

void WindowView::destroy_renderer() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
}

void WindowView::close() {
    if (window_ == nullptr) return;
    watch_window(nullptr);
    destroy_renderer();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    frame_waiting_ = false;
    cursor_shown_ = -1;
}

void WindowView::update_frame_interval() {
    SDL_DisplayMode mode{};
    const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
    const int hz = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 ? mode.refresh_rate : 0;
    frame_interval_ = 1.0 / (hz > 0 ? hz : 60);
}

void WindowView::take(const Frame& frame) {
    if (window_ == nullptr || frame.pixels == nullptr) return;  // the text screen is the terminal
    frame_cursor_ = frame.cursor_visible;
    if (!frame.pixels_changed && !frame_waiting_) {
        // The picture stands; the pointer is the window system's own to move.
        show_cursor(frame_cursor_);
        return;
    }
    if (frame.pixels_changed) {
        std::copy_n(frame.pixels, pixels_.size(), pixels_.begin());
        palette_ = frame.rgb;
    }
    frame_waiting_ = true;
    show_waiting_frame();
}

void WindowView::show_waiting_frame() {
    if (!frame_waiting_ || window_ == nullptr) return;
    const double now = seconds();
    if (shown_any_ && now - last_present_ < frame_interval_) return;
    Frame kept;
    kept.pixels = pixels_.data();
    kept.rgb = palette_;
    frame_to_argb(kept, rgb_.data());
    upload();
    show_cursor(frame_cursor_);
    redraw();
    shown_any_ = true;
    last_present_ = now;
    frame_waiting_ = false;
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

void WindowView::upload() {
    if (texture_ != nullptr) SDL_UpdateTexture(texture_, nullptr, rgb_.data(), SCREEN_WIDTH * 4);
}

void WindowView::redraw() {
    if (renderer_ == nullptr) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);  // the borders around a whole-number scale
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void WindowView::warp(int x, int y) {
    if (window_ == nullptr) return;
    // The middle of the logical pixel, so that the way back lands on the same one.
    int wx = 0, wy = 0;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
}

bool WindowView::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (!owns(e.window)) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            redraw();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            update_frame_interval();
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        upload();
        redraw();
        break;
    case SDL_RENDER_DEVICE_RESET:
        if (window_ == nullptr) break;
        destroy_renderer();
        if (!make_renderer()) return false;
        upload();
        redraw();
        break;
    default:
        break;
    }
    return true;
}

}  // namespace pc::window
