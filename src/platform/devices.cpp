// Keyboard, timer channel 2 and speaker ports, clock, text screen and program exit.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <unistd.h>

#include "platform/machine.hpp"
#include "platform/pc.hpp"

namespace pc {
namespace {

constexpr double kTimerClockHz = 1193180.0;

struct Timer2 {
    int access = 3;           // 1 low byte, 2 high byte, 3 low then high
    bool expect_high = false;  // in access 3, the next byte is the high one
    std::uint8_t low = 0;
    bool loaded = false;
};

SpeakerState speaker;
Timer2 timer2;
bool text_painted = false;
// The same, for a signal handler to read.
volatile std::sig_atomic_t painted_for_signals = 0;

constexpr char kResetColours[] = "\x1b[0m";

// Ctrl-C, kill, a closed terminal: the terminal gets its own colours back, then the
// signal ends the program as it would have (128 + its number, to the shell). Only
// async-signal-safe calls here; SA_RESETHAND has put the default action back already.
extern "C" void end_on_signal(int sig) {
    if (painted_for_signals != 0) {
        const ssize_t written = write(STDOUT_FILENO, kResetColours, sizeof kResetColours - 1);
        static_cast<void>(written);
    }
    raise(sig);
}

void restore_terminal_at_exit() { detail::text_screen_at_exit(); }

// Every end of the program leaves the terminal as it found it: the normal ends through
// exit_program, a host that must end at once (a lost display) through exit(), which runs
// this; and every signal whose default action ends a program from outside.
void install_end_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(restore_terminal_at_exit);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                          SIGXFSZ}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;  // nohup keeps its meaning
        struct sigaction sa {};
        sa.sa_handler = end_on_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

void update_tone() {
    const bool square = speaker.mode == 3 || speaker.mode == 7;
    const bool on = (speaker.port61 & SPEAKER_BITS) == SPEAKER_BITS && square && timer2.loaded;
    const double hz = kTimerClockHz / (speaker.divisor == 0 ? 65536.0 : speaker.divisor);
    if (on == speaker.sounding && (!on || hz == speaker.hz)) return;
    speaker.sounding = on;
    speaker.hz = on ? hz : 0.0;
    host().tone(speaker.hz);
}

// CGA text colour to the ANSI colour number.
int ansi_colour(int cga) {
    static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kMap[cga & 7];
}

}  // namespace

const SpeakerState& speaker_state() { return speaker; }

namespace detail {

void reset_ports() {
    speaker = SpeakerState{};
    timer2 = Timer2{};
}

void reset_text_screen() {
    text_painted = false;
    painted_for_signals = 0;
}

// The text screen is the terminal: painted only when standard output is one, so that
// piped output holds nothing but the program's own messages.
void text_screen_clear(std::int32_t background, std::int16_t text_colour) {
    if (isatty(STDOUT_FILENO) == 0) return;
    install_end_handlers();  // before the first paint, so that no end can miss it
    painted_for_signals = 1;
    const int bg = static_cast<int>(background) & 15, fg = text_colour & 15;
    std::printf("\x1b[0;%d;%dm\x1b[2J\x1b[H", (bg < 8 ? 40 : 100) + ansi_colour(bg), (fg < 8 ? 30 : 90) + ansi_colour(fg));
    std::fflush(stdout);
    text_painted = true;
}

void text_screen_at_exit() {
    if (!text_painted) return;
    text_painted = false;
    painted_for_signals = 0;
    std::fputs(kResetColours, stdout);
    std::fflush(stdout);
}

}  // namespace detail

bool key_waiting() {
    sync_display();
    const bool waiting = host().key_waiting();
    act_on_quit_request();
    return waiting;
}

int read_key() {
    sync_display();
    const int key = host().read_key();
    act_on_quit_request();
    return key;
}

void outp(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case TIMER_COMMAND_PORT:
        if ((value >> 6) == 2) {  // channel 2 only
            const int access = (value >> 4) & 3;
            if (access == 0) break;  // counter latch: nothing to hear
            timer2.access = access;
            timer2.expect_high = false;
            speaker.mode = (value >> 1) & 7;
            update_tone();
        }
        break;
    case TIMER2_DATA_PORT:
        if (timer2.access == 1) {
            speaker.divisor = value;
            timer2.loaded = true;
        } else if (timer2.access == 2) {
            speaker.divisor = static_cast<std::uint16_t>(value << 8);
            timer2.loaded = true;
        } else if (!timer2.expect_high) {
            timer2.low = value;
            timer2.expect_high = true;
            break;
        } else {
            speaker.divisor = static_cast<std::uint16_t>(timer2.low | (value << 8));
            timer2.expect_high = false;
            timer2.loaded = true;
        }
        update_tone();
        break;
    case SYSTEM_CONTROL_PORT:
        speaker.port61 = value;
        update_tone();
        break;
    default:
        break;
    }
}

std::uint8_t inp(std::uint16_t port) { return port == SYSTEM_CONTROL_PORT ? speaker.port61 : 0xFF; }

std::int32_t clock_ms() { return host().millis(); }

void close_all_files() { std::fflush(nullptr); }

void exit_program(int status) {
    if (speaker.sounding) host().tone(0.0);
    close_all_files();
    detail::text_screen_at_exit();
    host().quit(status);
    std::exit(status);
}

}  // namespace pc
