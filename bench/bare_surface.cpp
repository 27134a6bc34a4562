// The floor under the window host's figures: SDL2 alone showing the same window (same
// scale rule, flags and hints) through the window's own surface, as the host does (X
// shared memory under X11, no renderer, no GL): the picture written into the surface at
// the whole-number scale, black borders around it, the window shown once its picture is
// ready, and a wait in SDL_WaitEvent. Each click (on the button's release, as the program
// acts) writes the other of two pictures, the whole window of it, and shows it. Prints
// "first-frame NS" (CLOCK_REALTIME) once the first picture is shown.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480;

// The picture at the largest whole scale that fits, centred; a new surface black first.
void draw(SDL_Surface* s, const std::vector<std::uint32_t>& picture, bool new_surface) {
    const int scale = std::max(1, std::min(s->w / kW, s->h / kH));
    const int left = (s->w - kW * scale) / 2, top = (s->h - kH * scale) / 2;
    if (new_surface) SDL_FillRect(s, nullptr, 0);
    auto* base = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < kH * scale; ++y) {
        const int sy = top + y;
        if (sy < 0 || sy >= s->h) continue;
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(sy) * s->pitch);
        if (y % scale != 0) {  // the rows of a scaled pixel after the first are copies
            std::memcpy(row + std::max(left, 0), base + static_cast<std::ptrdiff_t>(sy - 1) * s->pitch + std::max(left, 0) * 4,
                        static_cast<std::size_t>(std::min(s->w, left + kW * scale) - std::max(left, 0)) * 4);
            continue;
        }
        const std::uint32_t* src = picture.data() + static_cast<std::ptrdiff_t>(y / scale) * kW;
        for (int x = 0; x < kW * scale; ++x) {
            const int sx = left + x;
            if (sx >= 0 && sx < s->w) row[sx] = src[x / scale];
        }
    }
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
    std::vector<std::uint32_t> pictures[2];
    for (int k = 0; k < 2; ++k) {
        pictures[k].resize(static_cast<std::size_t>(kW) * kH);
        for (int i = 0; i < kW * kH; ++i) {
            const auto v = static_cast<Uint8>((k == 0 ? (i % kW) / 40 : 15 - (i % kW) / 40) * 17);
            pictures[k][static_cast<std::size_t>(i)] = SDL_MapRGB(surface->format, v, v, v);
        }
    }
    int shown = 0;
    draw(surface, pictures[shown], true);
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
            draw(surface, pictures[shown], resized);
        }
        if (resized || clicked || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED))
            SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
