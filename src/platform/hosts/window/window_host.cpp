// The window host: the graphics screen in an SDL2 window, the mouse and keyboard from
// SDL's events, the speaker through SDL audio.
#include "platform/hosts/window/window_host.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/hosts/window/display.hpp"
#include "platform/hosts/window/frame_pixels.hpp"
#include "platform/hosts/window/keys.hpp"
#include "platform/hosts/window/speaker.hpp"
#include "platform/pc.hpp"
#include "screen/gfx.hpp"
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

class WindowHost final : public Host {
public:
    WindowHost() {
        // Ctrl-C and kill keep their usual meaning (the platform restores the terminal on
        // them); only the window's close button is a request to end normally.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A write to a display connection that has gone must fail for Xlib to report the
        // loss (status 2, the terminal restored) rather than end the program unannounced.
        std::signal(SIGPIPE, SIG_IGN);
        SDL_SetHint(SDL_HINT_APP_NAME, "vemra");
        SDL_Init(0);
        start_ = SDL_GetTicks64();
        counter_hz_ = static_cast<double>(SDL_GetPerformanceFrequency());
        // Opened now rather than at the first tone: opening takes time that would come
        // off that tone, whose length the program measures on the clock.
        speaker_.open();
    }
    // Reached only when the process ends without quit(): a lost display ends it from
    // inside Xlib. The window is left to the system then, since taking it down would
    // wait on a display that may be gone; the speaker is stopped, as its thread would
    // otherwise outlive this object.
    ~WindowHost() override { speaker_.close(); }

    void set_mode(int mode) override {
        if (mode == GFX_GRAPHICS_MODE) {
            if (window_ == nullptr && quit_status_ < 0) open_window();
        } else {
            close_window();
        }
    }

    // Kept as colour indexes and palette; turned into the texture's pixels only when
    // shown, so that a frame held back costs a copy and nothing more.
    void present(const Frame& frame) override {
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

    MouseSample read_mouse() override {
        pump();
        if (clicks_.empty() && same(now_, reported_) && may_sleep()) sleep_on_events();
        show_waiting_frame();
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
        show_waiting_frame();
        const bool news = keys_.size() != keys_seen_;
        keys_seen_ = keys_.size();
        polled(news);
        return !keys_.empty();
    }

    int read_key() override {
        pump();
        // No window, no keyboard: the text screen's keys are the terminal's. As with no
        // host at all, a read there answers Esc rather than hang.
        if (keys_.empty() && window_ == nullptr) return ESC_KEY;
        if (keys_.empty()) {
            // The program blocks here and reads no mouse: buttons pressed and let go
            // meanwhile are not clicks it will see later, as on the PC, whose driver
            // answers with the buttons as they are when asked.
            while (keys_.empty() && quit_status_ < 0) {
                show_waiting_frame();  // what it drew before it blocked
                sleep_on_events();
            }
            forget_clicks();
        }
        if (keys_.empty()) return 0;  // a quit request; the machine ends the program
        const int k = keys_.front();
        keys_.pop_front();
        keys_seen_ = keys_.size();
        return k;
    }

    void tone(double hz) override {
        speaker_.tone(hz);
        // The program busy-waits on the clock for the tone's length and reads no mouse:
        // as with a blocking key read, what the buttons did meanwhile is gone.
        if (hz <= 0.0 && tone_on_) forget_clicks();
        tone_on_ = hz > 0.0;
    }

    std::int32_t millis() override {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(SDL_GetTicks64() - start_));
    }

    int quit_request() override { return quit_status_; }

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

    // Says once why the window cannot be shown and asks the program to end with status 2.
    void no_window(const char* why) {
        if (quit_status_ < 0) std::fprintf(stderr, "%s\n", no_window_message(why).c_str());
        quit_status_ = 2;
        close_window();
    }

    void open_window() {
        if (!video_) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
            SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // a waiting program must not keep the screen awake
            SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
            if (std::getenv("SDL_VIDEODRIVER") == nullptr || *std::getenv("SDL_VIDEODRIVER") == '\0') {
                const std::string drivers = visible_video_drivers();
                if (drivers.empty()) return no_window("this SDL has no video driver that shows a window");
                SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
            }
            end_on_lost_display();
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return no_window(SDL_GetError());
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
        if (window_ == nullptr) return no_window(SDL_GetError());
        if (!make_renderer()) return no_window(SDL_GetError());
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
        // After the renderer: an OpenGL one makes SDL recreate the window, and the new
        // one would have no minimum. One whole scale keeps the menu within reach.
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

    void destroy_renderer() {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        texture_ = nullptr;
        renderer_ = nullptr;
    }

    void close_window() {
        if (window_ == nullptr) return;
        watch_window(nullptr);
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

    // The last frame given, unless one was shown too recently for the display's rate:
    // then it stays waiting, and the next call or the end of an idle sleep shows it.
    void show_waiting_frame() {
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

    void show_cursor(bool visible) {
        if (cursor_shown_ == (visible ? 1 : 0)) return;
        cursor_shown_ = visible ? 1 : 0;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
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

    // Nobody read the mouse for a while: button changes still queued (and those that
    // come in now) are gone, and the next report is the pointer as it is.
    void forget_clicks() {
        pump();
        clicks_.clear();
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

    // The close button asks; the program ends at its next poll, through its own exit.
    void request_quit(int status) {
        if (quit_status_ < 0) quit_status_ = status;
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            request_quit(0);
            break;
        case SDL_WINDOWEVENT:
            if (window_ == nullptr || e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                request_quit(0);
                break;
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
            for (const int c : text_keys(e.text.text)) add_key(c);
            break;
        case SDL_RENDER_TARGETS_RESET:
            upload();
            redraw();
            break;
        case SDL_RENDER_DEVICE_RESET:
            destroy_renderer();
            if (!make_renderer()) {
                no_window(SDL_GetError());
                break;
            }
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
    // The last frame given, as the program drew it, and as the texture holds it.
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    std::array<std::uint32_t, 16> palette_{};
    bool frame_cursor_ = false;
    std::vector<std::uint32_t> rgb_;
    bool video_ = false;
    bool done_ = false;
    int cursor_shown_ = -1;  // -1 unknown
    bool shown_any_ = false;
    bool frame_waiting_ = false;  // given but not yet shown, to keep to the display's rate
    double frame_interval_ = 1.0 / 60;
    double last_present_ = 0.0;
    int quit_status_ = -1;
    bool tone_on_ = false;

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
    static WindowHost host;
    set_host(&host);
}

}  // namespace pc::window
