// The window host: the graphics screen in an SDL2 window, the mouse and keyboard from
// SDL's events, the speaker through SDL audio.
#include "platform/hosts/window/window_host.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/hosts/window/frame_pixels.hpp"
#include "platform/hosts/window/lost_display.hpp"
#include "platform/hosts/window/speaker.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "vemra_version.hpp"

#if !SDL_VERSION_ATLEAST(2, 0, 18)
#error "the window host needs SDL 2.0.18 or newer"
#endif

namespace pc::window {
namespace {

// How long one idle poll may sleep on the event queue. Any event ends the sleep at once
// (and a frame held back for the display's rate shortens it), so this only bounds how
// long the program goes without a look at its own state; each wake-up costs about as
// much as a bare SDL wait loop's.
constexpr int kIdleWaitMs = 250;
// Polls closer together than this are the program's wait loop rather than its work.
constexpr double kTightPollSeconds = 0.002;
// What the PC's keyboard buffer holds; keys beyond it are dropped, as there.
constexpr std::size_t kKeyBuffer = 15;
// Button changes kept for reading; far more than a person can click between two polls.
constexpr std::size_t kButtonQueue = 64;

int clamp_x(int x) { return std::clamp(x, 0, SCREEN_WIDTH - 1); }
int clamp_y(int y) { return std::clamp(y, 0, SCREEN_HEIGHT - 1); }

bool same(const MouseSample& a, const MouseSample& b) {
    return a.x == b.x && a.y == b.y && a.buttons == b.buttons;
}

unsigned button_bit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// Keys without a character of their own arrive as the PC BIOS reports them: the scan
// code in the high byte, nothing in the low one. One value a key, never 27 or a character.
int extended_key(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_F1: return 0x3B00;
    case SDLK_F2: return 0x3C00;
    case SDLK_F3: return 0x3D00;
    case SDLK_F4: return 0x3E00;
    case SDLK_F5: return 0x3F00;
    case SDLK_F6: return 0x4000;
    case SDLK_F7: return 0x4100;
    case SDLK_F8: return 0x4200;
    case SDLK_F9: return 0x4300;
    case SDLK_F10: return 0x4400;
    case SDLK_F11: return 0x8500;
    case SDLK_F12: return 0x8600;
    case SDLK_HOME: return 0x4700;
    case SDLK_UP: return 0x4800;
    case SDLK_PAGEUP: return 0x4900;
    case SDLK_LEFT: return 0x4B00;
    case SDLK_RIGHT: return 0x4D00;
    case SDLK_END: return 0x4F00;
    case SDLK_DOWN: return 0x5000;
    case SDLK_PAGEDOWN: return 0x5100;
    case SDLK_INSERT: return 0x5200;
    case SDLK_DELETE: return 0x5300;
    default: return 0;
    }
}

// The key code of a key press that brings no text of its own; 0 for none (printable
// keys come as text input, modifiers alone are no key).
int key_code(const SDL_Keysym& k) {
    switch (k.sym) {
    case SDLK_ESCAPE: return 27;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: break;
    }
    const bool ctrl = (k.mod & KMOD_CTRL) != 0, alt = (k.mod & KMOD_ALT) != 0;
    if (ctrl && !alt && k.sym >= SDLK_a && k.sym <= SDLK_z) return k.sym - SDLK_a + 1;
    return extended_key(k.sym);
}

// Decodes UTF-8 text input into characters, one key each; malformed bytes are skipped.
template <typename F>
void for_each_char(const char* text, F&& emit) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        unsigned c = *p;
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        if (extra > 0) c &= 0x3Fu >> extra;
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (*p & 0x3Fu);
        }
        if (ok && c >= 32 && c != 127) emit(static_cast<int>(c));
    }
}

bool is_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// SDL's video drivers that put something in front of a person, in SDL's order. Its
// offscreen and dummy drivers would "succeed" with no display at all and leave the
// program running unseen. Wayland is tried only where its client library can look for
// a server without complaining on standard error.
std::string visible_video_drivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !is_set("WAYLAND_DISPLAY") && !is_set("XDG_RUNTIME_DIR")) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

[[noreturn]] void no_window(const char* why) {
    if (is_set("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "vemra: cannot open the window: %s\n", why);
    } else if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "vemra: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    } else if (is_set("DISPLAY")) {
        std::fprintf(stderr, "vemra: cannot open the window: no X server answers on display %s\n", std::getenv("DISPLAY"));
    } else {
        std::fprintf(stderr, "vemra: cannot open the window: no Wayland server answers on %s\n",
                     std::getenv("WAYLAND_DISPLAY"));
    }
    exit_program(2);
}

class WindowHost final : public Host {
public:
    WindowHost() {
        // Ctrl-C and kill keep their usual meaning; only the window's close button is a
        // request to end normally.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_APP_NAME, "vemra");
        SDL_Init(0);
        start_ = SDL_GetTicks64();
        counter_hz_ = static_cast<double>(SDL_GetPerformanceFrequency());
        // Opened now rather than at the first tone: opening takes time that would come
        // off that tone, whose length the program measures on the clock.
        speaker_.open();
    }
    // Reached only when the process ends without quit(): Xlib, for one, ends it when the
    // connection to the display breaks. The window is left to the system then, since
    // taking it down would wait on a display that may be gone; the speaker is stopped,
    // as its thread would otherwise outlive this object.
    ~WindowHost() override { speaker_.close(); }

    void set_mode(int mode) override {
        if (mode == 18) {
            if (window_ == nullptr) open_window();
        } else {
            close_window();
        }
    }

    bool present(const Frame& frame) override {
        if (window_ == nullptr || frame.pixels == nullptr) return true;  // the text screen is the terminal
        const double now = seconds();
        if (shown_any_ && now - last_present_ < frame_interval_) {
            frame_waiting_ = true;
            return false;
        }
        frame_to_argb(frame, rgb_.data());
        upload();
        if (cursor_shown_ != (frame.cursor_visible ? 1 : 0)) {
            cursor_shown_ = frame.cursor_visible ? 1 : 0;
            SDL_ShowCursor(frame.cursor_visible ? SDL_ENABLE : SDL_DISABLE);
        }
        redraw();
        shown_any_ = true;
        last_present_ = now;
        frame_waiting_ = false;
        return true;
    }

    MouseSample read_mouse() override {
        pump();
        if (clicks_.empty() && same(now_, reported_) && may_sleep()) sleep_on_events();
        MouseSample s = now_;
        if (!clicks_.empty()) {
            s = clicks_.front();
            clicks_.pop_front();
        }
        const bool news = !same(s, reported_);
        reported_ = s;
        polled(news);
        return s;
    }

    void warp_mouse(int x, int y) override {
        if (window_ != nullptr) {
            // Earlier movements first, so that none of them lands after the warp.
            pump();
            // The middle of the logical pixel, so that the way back lands on the same one.
            int wx = 0, wy = 0;
            SDL_RenderLogicalToWindow(renderer_, static_cast<float>(clamp_x(x)) + 0.5f,
                                      static_cast<float>(clamp_y(y)) + 0.5f, &wx, &wy);
            SDL_WarpMouseInWindow(window_, wx, wy);
        }
        now_.x = clamp_x(x);
        now_.y = clamp_y(y);
    }

    bool key_waiting() override {
        pump();
        if (keys_.size() == keys_seen_ && may_sleep()) sleep_on_events();
        const bool news = keys_.size() != keys_seen_;
        keys_seen_ = keys_.size();
        polled(news);
        return !keys_.empty();
    }

    int read_key() override {
        for (;;) {
            pump();
            if (!keys_.empty()) {
                const int k = keys_.front();
                keys_.pop_front();
                keys_seen_ = keys_.size();
                return k;
            }
            // No window, no keyboard: the text screen's keys are the terminal's. As with
            // no host at all, a read there answers Esc rather than hang.
            if (window_ == nullptr) return 27;
            sleep_on_events();
            if (frame_waiting_) sync_display();  // the program is blocked here: show its last drawing
        }
    }

    void tone(double hz) override { speaker_.tone(hz); }

    std::int32_t millis() override {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(SDL_GetTicks64() - start_));
    }

    void quit(int) override { shut_down(); }

private:
    double seconds() const { return static_cast<double>(SDL_GetPerformanceCounter()) / counter_hz_; }

    // Whole-number scale that leaves room for the desktop's panels and the window's frame.
    static int initial_scale() {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
        const int s = std::min((usable.w - 32) / SCREEN_WIDTH, (usable.h - 64) / SCREEN_HEIGHT);
        return std::clamp(s, 1, 8);
    }

    void open_window() {
        if (!video_) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
            SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // a waiting program must not keep the screen awake
            SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
            if (!is_set("SDL_VIDEODRIVER")) {
                const std::string drivers = visible_video_drivers();
                if (drivers.empty()) no_window("this SDL has no video driver that shows a window");
                SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
            }
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) no_window(SDL_GetError());
            video_ = true;
            // Dropped files and text would arrive as allocated strings nobody wants.
            SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
            SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
        }
        const int scale = initial_scale();
        // Hidden until the renderer stands: an OpenGL renderer makes SDL recreate the
        // window, and nobody should see (or find) the first one come and go.
        window_ = SDL_CreateWindow("vemra " VEMRA_VERSION, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH * scale,
                                   SCREEN_HEIGHT * scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr) no_window(SDL_GetError());
        SDL_SetWindowMinimumSize(window_, SCREEN_WIDTH, SCREEN_HEIGHT);
        if (!make_renderer()) no_window(SDL_GetError());
        SDL_ShowWindow(window_);
        SDL_ShowCursor(SDL_DISABLE);  // until the first frame says otherwise
        cursor_shown_ = 0;
        SDL_StartTextInput();
        rgb_.assign(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0xFF000000u);
        shown_any_ = false;
        frame_waiting_ = false;
        update_frame_interval();
    }

    bool make_renderer() {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) return false;
        SDL_RenderSetLogicalSize(renderer_, SCREEN_WIDTH, SCREEN_HEIGHT);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                     SCREEN_HEIGHT);
        if (texture_ == nullptr) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        return true;
    }

    void destroy_renderer() {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        texture_ = nullptr;
        renderer_ = nullptr;
    }

    void close_window() {
        if (window_ == nullptr) return;
        destroy_renderer();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        // No window, no pointer over it: nothing stays held.
        clicks_.clear();
        now_.buttons = 0;
        frame_waiting_ = false;
        cursor_shown_ = -1;
    }

    void update_frame_interval() {
        SDL_DisplayMode mode{};
        const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
        const int hz = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 ? mode.refresh_rate : 0;
        frame_interval_ = 1.0 / (hz > 0 ? hz : 60);
    }

    void upload() {
        if (texture_ != nullptr) SDL_UpdateTexture(texture_, nullptr, rgb_.data(), SCREEN_WIDTH * 4);
    }

    // Shows the last frame again: after a resize, an expose, a device reset.
    void redraw() {
        if (renderer_ == nullptr) return;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);  // the borders around a whole-number scale
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    bool may_sleep() const { return last_poll_empty_ && seconds() - last_poll_end_ < kTightPollSeconds; }

    void polled(bool found_news) {
        last_poll_empty_ = !found_news;
        last_poll_end_ = seconds();
    }

    // The program is polling in a loop and nothing has changed: wait for the next event
    // instead of spinning, but not past the moment a held-back frame may be shown.
    void sleep_on_events() {
        speaker_.rest();
        int ms = kIdleWaitMs;
        if (frame_waiting_) {
            const double left = last_present_ + frame_interval_ - seconds();
            ms = std::clamp(static_cast<int>(std::ceil(left * 1000.0)), 0, ms);
        }
        if (ms == 0) return;
        if (window_ == nullptr || !video_) {
            SDL_Delay(static_cast<Uint32>(ms));
            return;
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms) != 0) {
            handle(e);
            pump();
        }
    }

    void pump() {
        if (!video_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) handle(e);
    }

    void add_key(int code) {
        if (keys_.size() < kKeyBuffer) keys_.push_back(code);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            exit_program(0);
        case SDL_WINDOWEVENT:
            if (window_ == nullptr || e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                exit_program(0);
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
        case SDL_MOUSEMOTION:
            // With a logical size set, SDL hands over positions on the 640 x 480 grid
            // already; outside the picture (the borders) they run past it.
            if (window_ == nullptr) break;
            now_.x = clamp_x(e.motion.x);
            now_.y = clamp_y(e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const unsigned bit = button_bit(e.button.button);
            if (window_ == nullptr || bit == 0) break;
            now_.x = clamp_x(e.button.x);
            now_.y = clamp_y(e.button.y);
            const unsigned before = now_.buttons;
            now_.buttons = e.type == SDL_MOUSEBUTTONDOWN ? (before | bit) : (before & ~bit);
            // Every change is kept, so that a press and release between two polls is
            // still read as a click.
            if (now_.buttons != before && clicks_.size() < kButtonQueue) clicks_.push_back(now_);
            break;
        }
        case SDL_KEYDOWN:
            if (const int code = key_code(e.key.keysym); code != 0) add_key(code);
            break;
        case SDL_TEXTINPUT:
            for_each_char(e.text.text, [this](int c) { add_key(c); });
            break;
        case SDL_RENDER_TARGETS_RESET:
            upload();
            redraw();
            break;
        case SDL_RENDER_DEVICE_RESET:
            destroy_renderer();
            if (!make_renderer()) no_window(SDL_GetError());
            upload();
            redraw();
            break;
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            SDL_free(e.drop.file);
            break;
        default:
            break;
        }
    }

    void shut_down() {
        if (done_) return;
        done_ = true;
        speaker_.close();
        close_window();
        SDL_Quit();
        video_ = false;
    }

    Speaker speaker_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<std::uint32_t> rgb_;  // the frame last shown, as the texture holds it
    bool video_ = false;
    bool done_ = false;
    int cursor_shown_ = -1;  // -1 unknown
    bool shown_any_ = false;
    bool frame_waiting_ = false;  // a frame was held back to keep to the display's rate
    double frame_interval_ = 1.0 / 60;
    double last_present_ = 0.0;

    MouseSample now_{SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, 0};
    MouseSample reported_{-1, -1, 0};
    std::deque<MouseSample> clicks_;
    std::deque<int> keys_;
    std::size_t keys_seen_ = 0;

    bool last_poll_empty_ = false;
    double last_poll_end_ = -1.0;
    Uint64 start_ = 0;
    double counter_hz_ = 1.0;
};

}  // namespace

void install() {
    end_with_status_two_on_lost_display();
    static WindowHost host;
    set_host(&host);
}

}  // namespace pc::window
