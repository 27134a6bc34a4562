// A small program of the platform layer on the window host, for the window tests and
// the idle benchmark. It draws through the graphics services and waits in a loop that
// polls like the program's own click wait.
//
//   window_probe picture CAPTURE.png [--slow MS]
//       Draws the test picture, writes the framebuffer to CAPTURE.png, prints "ready",
//       then reports every change of the mouse driver's answer ("mouse B X Y") and every
//       key ("key K"). --slow sleeps MS between polls. Commands, one a line on stdin:
//         hide | show | warp X Y | draw CAPTURE.png | text
//         graphics CAPTURE.png (the graphics screen again, with the picture)
//         wait-key CAPTURE.png (draws, then blocks in a key read: "waiting", "key K")
//         tone (sounds the error tone and says "sounding", then waits on the clock,
//           reading neither mouse nor keys, until the line "quiet" ends the tone)
//         bad-request (a request on the window's X connection that fails: an X error
//           on a resource that is not the window)
//         note TEXT (a note on the program's input, as the point file reader makes them)
//       each answered by a line naming it once done.
//   window_probe idle
//       Draws the picture, polls the mouse once (which shows the first frame), prints
//       "first-frame NS" (CLOCK_REALTIME, nanoseconds), then waits for a click forever.
//   window_probe tone | tone-twice | tone-gap MS
//       Sounds 440 Hz for 100 ms through the timer and speaker ports, then ends; twice:
//       waits 4 s polling the keyboard, then sounds 880 Hz for 100 ms; gap: the same
//       with a wait of MS.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <SDL.h>

#include "platform/hosts/replay/replay_host.hpp"
#include "platform/hosts/window/window_host.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "probe_pattern.hpp"
#include "platform/gfx.hpp"

// Last: Xlib's macros (None, Status) would rewrite names in the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using namespace window_probe;

void draw_picture() {
    std::int32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = static_cast<std::int32_t>(PALETTE[static_cast<std::size_t>(i)]);
    pc::gfx_remap_palette(palette);
    for (std::int16_t i = 0; i < 16; ++i) {
        pc::gfx_set_colour(i);
        const auto left = static_cast<std::int16_t>(i * BAR_WIDTH);
        pc::gfx_rectangle_pixels(pc::GFX_FILL, left, BAR_TOP, static_cast<std::int16_t>(left + BAR_WIDTH - 1), BAR_BOTTOM);
    }
    pc::gfx_set_colour(FRAME_COLOUR);
    pc::gfx_rectangle_pixels(pc::GFX_OUTLINE, 0, 0, pc::SCREEN_WIDTH - 1, pc::SCREEN_HEIGHT - 1);
    // Shapes with no symmetry, one pixel wide: a shift or a stretch shows at once.
    pc::gfx_set_colour(12);
    pc::gfx_move_to_world(2, 2);
    pc::gfx_line_to_world(101, 37);
    pc::gfx_set_text_colour(14);
    pc::gfx_set_text_position(29, 3);
    pc::gfx_out_text("vemra window 0123");
}

bool write_capture(const std::string& path) {
    if (pc::replay::write_frame_png(path, pc::current_frame())) return true;
    std::fprintf(stderr, "window_probe: cannot write %s\n", path.c_str());
    return false;
}

void sleep_ms(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

long long realtime_ns() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Lines from standard input, read only when some are there: the loop must not block.
class Commands {
public:
    bool next(std::string& line) {
        if (const auto nl = buf_.find('\n'); nl != std::string::npos) return take(nl, line);
        if (eof_) return false;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        char chunk[256];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        buf_.append(chunk, static_cast<std::size_t>(n));
        if (const auto nl = buf_.find('\n'); nl != std::string::npos) return take(nl, line);
        return false;
    }

private:
    bool take(std::size_t nl, std::string& line) {
        line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        return true;
    }
    std::string buf_;
    bool eof_ = false;
};

void mouse_call(std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    pc::Regs r{ax, 0, cx, dx};
    pc::int33(r);
}

// Two boxes, the inner one drawn straight after a present: too soon for the display,
// so that frame is held back and must come up later with no event to prompt it. The
// capture (slow to write) is taken first, of the final picture.
bool draw_held_back(const char* path) {
    const auto box = [](int colour, int inset) {
        pc::gfx_set_colour(static_cast<std::int16_t>(colour));
        pc::gfx_rectangle_pixels(pc::GFX_FILL, static_cast<std::int16_t>(BOX_LEFT + inset),
                                 static_cast<std::int16_t>(BOX_TOP + inset), static_cast<std::int16_t>(BOX_RIGHT - inset),
                                 static_cast<std::int16_t>(BOX_BOTTOM - inset));
    };
    box(BOX_COLOUR, 0);
    box(BOX_COLOUR + 1, 10);
    if (!write_capture(path)) return false;
    box(BOX_COLOUR, 10);
    pc::Regs r{pc::MOUSE_STATE};
    pc::int33(r);  // shows the outer box alone
    box(BOX_COLOUR + 1, 10);
    return true;
}

// Timer channel 2 as a square wave of the divisor, gated onto the speaker.
void speaker_on(std::uint16_t divisor) {
    pc::outp(pc::TIMER_COMMAND_PORT, pc::TIMER2_SQUARE_WAVE);
    pc::outp(pc::TIMER2_DATA_PORT, static_cast<std::uint8_t>(divisor & 0xFF));
    pc::outp(pc::TIMER2_DATA_PORT, static_cast<std::uint8_t>(divisor >> 8));
    pc::outp(pc::SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>(pc::inp(pc::SYSTEM_CONTROL_PORT) | pc::SPEAKER_BITS));
}

void speaker_off() {
    pc::outp(pc::SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>(pc::inp(pc::SYSTEM_CONTROL_PORT) & ~pc::SPEAKER_BITS));
}

// XMapWindow on an id of SDL's own connection that names no window: BadWindow on a
// resource the host does not watch. XSync has the error come back before it returns.
bool bad_request() {
    for (Uint32 id = 1; id < 1000; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
            continue;
        Display* display = info.info.x11.display;
        XMapWindow(display, XAllocID(display));
        XSync(display, False);
        return true;
    }
    std::fprintf(stderr, "window_probe: no X11 window to make a request on\n");
    return false;
}

void run_command(const std::string& line, Commands& commands) {
    char path[512] = {};
    int x = 0, y = 0;
    if (line == "hide") {
        mouse_call(pc::MOUSE_HIDE);
    } else if (line == "show") {
        mouse_call(pc::MOUSE_SHOW);
    } else if (std::sscanf(line.c_str(), "warp %d %d", &x, &y) == 2) {
        mouse_call(pc::MOUSE_MOVE, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
    } else if (std::sscanf(line.c_str(), "draw %511s", path) == 1) {
        if (!draw_held_back(path)) return;
    } else if (std::sscanf(line.c_str(), "wait-key %511s", path) == 1) {
        // As a command's result and then "press a key": the last drawing is still held
        // back when the program blocks in the key read.
        if (!draw_held_back(path)) return;
        std::printf("waiting\n");
        std::printf("key %d\n", pc::read_key());
    } else if (line == "tone") {
        speaker_on(2711);
        std::printf("sounding\n");
        for (std::string next; !(commands.next(next) && next == "quiet");) pc::clock_ms();
        speaker_off();
    } else if (line == "bad-request") {
        if (!bad_request()) return;
    } else if (line.rfind("note ", 0) == 0) {
        pc::print_error_text(line.substr(5) + "\n");
    } else if (line == "text") {
        pc::gfx_set_video_mode(pc::TEXT_MODE);
    } else if (std::sscanf(line.c_str(), "graphics %511s", path) == 1) {
        pc::gfx_set_video_mode(pc::GRAPHICS_MODE);
        draw_picture();  // something a window that shows nothing cannot pass for
        if (!write_capture(path)) return;
        mouse_call(pc::MOUSE_RESET);
        mouse_call(pc::MOUSE_SHOW);
    } else {
        std::printf("unknown %s\n", line.c_str());
        return;
    }
    std::printf("done %s\n", line.c_str());
}

int picture(const std::string& capture, long slow_ms) {
    pc::gfx_set_video_mode(pc::GRAPHICS_MODE);
    draw_picture();
    if (!write_capture(capture)) return 1;
    mouse_call(pc::MOUSE_RESET);
    mouse_call(pc::MOUSE_SHOW);
    std::printf("ready\n");
    Commands commands;
    pc::Regs last{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    for (;;) {
        pc::Regs r{pc::MOUSE_STATE};
        pc::int33(r);
        if (r.bx != last.bx || r.cx != last.cx || r.dx != last.dx) {
            std::printf("mouse %u %u %u\n", unsigned{r.bx}, unsigned{r.cx}, unsigned{r.dx});
            last = r;
        }
        if (pc::key_waiting()) std::printf("key %d\n", pc::read_key());
        std::string line;
        if (commands.next(line)) run_command(line, commands);
        if (slow_ms > 0) sleep_ms(slow_ms);
    }
}

[[noreturn]] void idle() {
    pc::gfx_set_video_mode(pc::GRAPHICS_MODE);
    draw_picture();
    mouse_call(pc::MOUSE_RESET);
    mouse_call(pc::MOUSE_SHOW);
    pc::Regs first{pc::MOUSE_STATE};
    pc::int33(first);  // the first poll shows the first frame
    std::printf("first-frame %lld\n", realtime_ns());
    for (;;) {
        pc::Regs r{pc::MOUSE_STATE};
        pc::int33(r);
        pc::key_waiting();
    }
}

void wait_ms(std::int32_t ms, bool polling) {
    const std::int32_t t0 = pc::clock_ms();
    while (pc::clock_ms() - t0 < ms) {
        if (polling) pc::key_waiting();  // waiting as the program waits for input
    }
}

// The program's error tone, 100 ms through timer channel 2 and port 0x61; the divisor
// 2711 makes it 440 Hz.
void beep(std::uint16_t divisor) {
    speaker_on(divisor);
    const std::int32_t t0 = pc::clock_ms();
    while (pc::clock_ms() - t0 < 100) {
    }
    speaker_off();
}

// gap_ms: the quiet wait between the two tones, 0 for one tone.
[[noreturn]] void tone(std::int32_t gap_ms) {
    wait_ms(50, false);
    beep(2711);
    if (gap_ms > 0) {
        wait_ms(gap_ms, true);  // a quiet wait, then a tone an octave up
        beep(1356);
    }
    wait_ms(50, false);
    pc::exit_program(0);
}

int usage() {
    std::fputs("usage: window_probe picture CAPTURE.png [--slow MS] | idle | tone | tone-twice | tone-gap MS\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    if (mode == "picture" && (argc == 3 || (argc == 5 && std::strcmp(argv[3], "--slow") == 0))) {
        pc::window::install();
        return picture(argv[2], argc == 5 ? std::atol(argv[4]) : 0);
    }
    if (mode == "idle" && argc == 2) {
        pc::window::install();
        idle();
    }
    if ((mode == "tone" || mode == "tone-twice") && argc == 2) {
        pc::window::install();
        tone(mode == "tone-twice" ? 4000 : 0);
    }
    if (mode == "tone-gap" && argc == 3 && std::atol(argv[2]) > 0) {
        pc::window::install();
        tone(static_cast<std::int32_t>(std::atol(argv[2])));
    }
    return usage();
}
