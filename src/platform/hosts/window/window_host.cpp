// The window host: SDL2's events turned into the host core's, the graphics screen in a
// window of its own, the speaker through SDL audio.
#include "platform/hosts/window/window_host.hpp"

#include <SDL.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host_core.hpp"
#include "platform/log_file.hpp"
#include "platform/terminal_text.hpp"
#include "platform/text_runs.hpp"
#include "sdl_keys.hpp"
#include "speaker.hpp"
#include "video_drivers.hpp"
#include "window_title.hpp"
#include "window_view.hpp"
#include "x_errors.hpp"

#if !SDL_VERSION_ATLEAST(2, 26, 0)
#error "the window host needs SDL 2.26 or newer"
#endif

namespace pc::window {
namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

bool sdl_button(Uint8 sdl, Button& out) {
    switch (sdl) {
    case SDL_BUTTON_LEFT: out = Button::Left; return true;
    case SDL_BUTTON_RIGHT: out = Button::Right; return true;
    case SDL_BUTTON_MIDDLE: out = Button::Middle; return true;
    default: return false;
    }
}

class WindowHost final : public HostCore {
public:
    WindowHost() {
        // Ctrl-C and kill keep their usual meaning (the platform restores the terminal on
        // them); only the window's close button is a request to end normally.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A write to a display connection that has gone must fail for Xlib to report the
        // loss (status 2, the terminal restored) rather than end the program unannounced.
        std::signal(SIGPIPE, SIG_IGN);
        SDL_SetHint(SDL_HINT_APP_NAME, "vemra");
        // A click that gives the window the focus is a click. SDL drops a press that it
        // reads within 10 ms of the window's gaining the focus, which is every click on a
        // window in the background under a window manager that focuses on click, and a
        // click made just as the window first comes up (it takes the focus then).
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // No SDL_Init(0): it costs about a millisecond in front of the first frame, and
        // each subsystem is initialised when first needed: video with the window, audio (on
        // the speaker's own thread) at the first idle wait or the first tone, whichever
        // comes first.
        start_ = SDL_GetTicks64();
    }
    // Reached only when the process ends without quit(): a lost display ends it from
    // inside Xlib. The window is left to the system then, since taking it down would
    // wait on a display that may be gone; the speaker is stopped (or its thread left to
    // the process's end, if stuck).
    ~WindowHost() override { speaker_.close(); }

    void set_mode(ScreenKind kind) override {
        if (kind == ScreenKind::Graphics) {
            if (!view_.is_open() && !quit_requested()) open_window();
        } else {
            close_window();
        }
    }

    void present(const Frame& frame) override {
        if (frame.text_changed) {
            text_.assign(frame.text.begin(), frame.text.end());
            table_.assign(frame.table.begin(), frame.table.end());
        }
        // What standard output wrote, for a person with no terminal to read it on.
        if (frame.pixels == nullptr && frame.text_changed) printed_ = text_screen_lines(frame.text);
        if (!view_.take(frame)) no_window(SDL_GetError());
    }

    void log_line(std::string_view line) override { log_.write(line); }

    void note(std::string_view line) override {
        notes_.emplace_back(line);
        view_.set_title(title());
    }

    void keep_log(LogFile log) { log_ = std::move(log); }

    void name_point_file(const std::string& name) { point_file_ = name; }

    std::int32_t millis() override {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(SDL_GetTicks64() - start_));
    }

    void quit(int status) override {
        // Ended by itself before its window came up, and what it wrote may have gone
        // where nobody reads it (started from a launcher): said again where there is a
        // display to say it on.
        if (status != 0 && !window_opened_ && !window_failed_ && !printed_.empty() && isatty(STDOUT_FILENO) == 0 &&
            (set("DISPLAY") || set("WAYLAND_DISPLAY"))) {
            std::string text;
            for (const std::string& line : printed_) {
                if (!text.empty()) text += '\n';
                text += title_text(line);
            }
            // (The title names the file; the text says what of it.)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, window_title(point_file_, {}).c_str(), text.c_str(), nullptr);
        }
        shut_down();
    }

private:
    void play_tone(double hz) override { speaker_.tone(hz); }

    void move_pointer(int x, int y) override { view_.warp(x, y); }

    double now_ms() override {
        return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void before_report() override {
        if (!view_.show_waiting_frame()) no_window(SDL_GetError());
    }

    // No window, no keyboard: the text screen's keys are the terminal's.
    bool keyboard_attached() override { return view_.is_open(); }

    // Says once why the window cannot be shown and asks the program to end with status 2.
    void no_window(const char* why) {
        window_failed_ = true;
        if (!quit_requested()) std::fprintf(stderr, "%s\n", no_window_message(why).c_str());
        request_quit(2);
        close_window();
    }

    void open_window() {
        if (!video_) {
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
            // The window's own surface, not a texture SDL would put behind it: under X11
            // that is shared memory and no GL at all. Other drivers may have nothing
            // else, so they keep SDL's choice.
            if (const char* driver = SDL_GetCurrentVideoDriver(); driver != nullptr && std::string(driver) == "x11")
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            // Dropped files and text would arrive as allocated strings nobody wants.
            SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
            SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
        }
        if (!view_.open(title())) return no_window(SDL_GetError());
        window_opened_ = true;
        SDL_StartTextInput();
    }

    std::string title() const {
        std::vector<std::string> messages = printed_;
        messages.insert(messages.end(), notes_.begin(), notes_.end());
        return window_title(point_file_, messages);
    }

    void close_window() {
        if (!view_.is_open()) return;
        view_.close();
        release_buttons();
    }

    // The program is polling in a loop and nothing has changed: wait for the next event
    // instead of spinning, but not past the moment a held-back frame may be shown.
    void wait_for_events(int ms) override {
        speaker_.rest();  // opened at the first of these, let go after a quiet spell
        ms = view_.wait_bound_ms(ms);
        if (ms == 0) return;
        if (!view_.is_open() || !video_) {
            SDL_Delay(static_cast<Uint32>(ms));
            return;
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms) != 0) {
            handle(e);
            pump_events();
        }
    }

    void pump_events() override {
        if (!video_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) handle(e);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            request_quit(0);
            break;
        case SDL_WINDOWEVENT:
            if (view_.owns(e.window) && e.window.event == SDL_WINDOWEVENT_CLOSE) request_quit(0);
            if (!view_.handle(e.window)) no_window(SDL_GetError());
            break;
        case SDL_MOUSEMOTION:
            // Window positions to the screen's pixels; in the borders they run past the
            // screen and the core clamps them.
            if (view_.is_open()) {
                const auto [x, y] = view_.screen_pixel(e.motion.x, e.motion.y);
                pointer_at(x, y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Button b{};
            if (view_.is_open() && sdl_button(e.button.button, b)) {
                const auto [x, y] = view_.screen_pixel(e.button.x, e.button.y);
                button(b, e.type == SDL_MOUSEBUTTONDOWN, x, y);
            }
            break;
        }
        case SDL_KEYDOWN: {
            const KeyPress press = key_press(e.key.keysym);
            if (copy_shortcut(press)) {
                copy_text();
            } else {
                key(press);
            }
            break;
        }
        case SDL_TEXTINPUT:
            text(e.text.text);
            break;
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            SDL_free(e.drop.file);
            break;
        default:
            break;
        }
    }

    // The clipboard is the display's: it outlives the copy while the window is open.
    void copy_text() {
        if (!video_) return;
        const std::string text = clipboard_text(text_, table_);
        SDL_SetClipboardText(text.c_str());
    }

    void shut_down() {
        if (done_) return;
        done_ = true;
        const bool audio_let_go = speaker_.close();
        close_window();
        // An audio thread stuck in the sound server may be inside SDL's audio still:
        // then only the video is shut down, and the process's end takes the rest.
        if (audio_let_go) {
            SDL_Quit();
        } else {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        video_ = false;
    }

    Speaker speaker_;
    WindowView view_;
    std::vector<TextRun> text_;  // as last shown
    std::vector<TableText> table_;
    LogFile log_;
    std::string point_file_;
    std::vector<std::string> printed_;  // on the text screen, line by line
    std::vector<std::string> notes_;
    bool window_opened_ = false;
    bool window_failed_ = false;
    bool video_ = false;
    bool done_ = false;
    Uint64 start_ = 0;
};

}  // namespace

namespace {
WindowHost& the_host() {
    static WindowHost host;
    return host;
}
}  // namespace

void install() { set_host(&the_host()); }

bool install(const Options& options, std::string& error) {
    LogFile log;
    if (!options.log_path.empty() && !log.open(options.log_path, error, options.point_file)) return false;
    the_host().keep_log(std::move(log));
    the_host().name_point_file(options.point_file);
    set_host(&the_host());
    return true;
}

}  // namespace pc::window
