// The floor that the window host's figures are set beside: SDL2 alone opening the same
// window as the host (same scale rule, flags, hints, renderer, logical size and
// streaming texture), showing a picture, and waiting in SDL_WaitEvent. Each click (on
// the button's release, as the program acts) shows the other of two pictures, uploaded
// and presented as the host presents a frame. Prints "first-frame NS" (CLOCK_REALTIME)
// once the first picture is presented.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Rect usable{};
    int scale = 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = std::clamp(std::min((usable.w - 32) / 640, (usable.h - 64) / 480), 1, 8);
    SDL_Window* window = SDL_CreateWindow(VEMRA_WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                   SDL_TEXTUREACCESS_STREAMING, 640, 480)
                                               : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 2;
    }
    SDL_RenderSetLogicalSize(renderer, 640, 480);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    // Sixteen bars of grey, and the same bars the other way round.
    std::vector<std::uint32_t> pictures[2];
    for (int k = 0; k < 2; ++k) {
        pictures[k].resize(640 * 480);
        for (int i = 0; i < 640 * 480; ++i) {
            const int bar = (i % 640) / 40;
            const std::uint32_t v = static_cast<std::uint32_t>((k == 0 ? bar : 15 - bar) * 17);
            pictures[k][static_cast<std::size_t>(i)] = 0xFF000000u | v << 16 | v << 8 | v;
        }
    }
    int shown = 0;
    const auto show = [&](bool upload) {
        if (upload) SDL_UpdateTexture(texture, nullptr, pictures[shown].data(), 640 * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    };
    show(true);
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    std::printf("first-frame %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    std::fflush(stdout);

    SDL_Event e;
    while (SDL_WaitEvent(&e) != 0) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) show(false);
        if (e.type == SDL_MOUSEBUTTONUP) {
            shown = 1 - shown;
            show(true);
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
