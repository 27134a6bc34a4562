// The floor under the window host's figures: SDL2 alone showing the same window (same
// scale rule, flags and hints) through the window's own surface, as the host does (X
// shared memory under X11, no renderer, no GL): the picture written into the surface at
// the whole-number scale, black borders around it, the window shown once its picture is
// ready, and a wait in SDL_WaitEvent. Each click (on the button's release, as the program
// acts) writes the other of two pictures (the bars the other way round), the whole window
// of it, and shows it. Prints
// "first-frame NS" (CLOCK_REALTIME) once the first picture is shown.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kW = 640, kH = 480;

// The bars at the largest whole scale that fits, centred; a new surface black first.
// Every row of bars is the same: one is made, the others are copies of it.
void draw(SDL_Surface* s, const std::uint32_t (&grey)[16], bool reversed, bool new_surface) {
    const int scale = std::max(1, std::min(s->w / kW, s->h / kH));
    const int left = (s->w - kW * scale) / 2, top = (s->h - kH * scale) / 2;
    if (new_surface) SDL_FillRect(s, nullptr, 0);
    const int x0 = std::max(left, 0), x1 = std::min(s->w, left + kW * scale);
    const int y0 = std::max(top, 0), y1 = std::min(s->h, top + kH * scale);
    if (x0 >= x1 || y0 >= y1) return;
    auto* base = static_cast<std::uint8_t*>(s->pixels);
    auto* first = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y0) * s->pitch);
    for (int x = x0; x < x1; ++x) {
        const int bar = (x - left) / scale / 40;
        first[x] = grey[reversed ? 15 - bar : bar];
    }
    for (int y = y0 + 1; y < y1; ++y)
        std::memcpy(base + static_cast<std::ptrdiff_t>(y) * s->pitch + x0 * 4, first + x0, static_cast<std::size_t>(x1 - x0) * 4);
}

}  // namespace

int main(int, char**) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's own surface, not a texture
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_surface: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Rect usable{};
    int scale = 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = std::clamp(std::min((usable.w - 32) / kW, (usable.h - 64) / kH), 1, 8);
    SDL_Window* window = SDL_CreateWindow(VEMRA_WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW * scale,
                                          kH * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "bare_surface: %s\n", surface == nullptr ? SDL_GetError() : "not a 32-bit surface");
        return 2;
    }
    // Sixteen bars of grey, and the same bars the other way round, in the surface's format.
    std::uint32_t grey[16];
    for (int i = 0; i < 16; ++i) {
        const auto v = static_cast<Uint8>(i * 17);
        grey[i] = SDL_MapRGB(surface->format, v, v, v);
    }
    int shown = 0;
    draw(surface, grey, shown == 1, true);
    SDL_ShowWindow(window);  // shown with its picture ready
    SDL_UpdateWindowSurface(window);
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    std::printf("first-frame %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    std::fflush(stdout);

    SDL_Event e;
    while (SDL_WaitEvent(&e) != 0) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) break;
        const bool resized = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        const bool clicked = e.type == SDL_MOUSEBUTTONUP;
        if (clicked) shown = 1 - shown;
        if (resized || clicked) {
            surface = SDL_GetWindowSurface(window);  // a new size lets the old one go
            if (surface == nullptr) break;
            draw(surface, grey, shown == 1, resized);
        }
        if (resized || clicked || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED))
            SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
