// The text screen is the terminal: its colours set when the program clears it, and given
// back however the program ends.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <string>
#include <unistd.h>

#include "platform/gfx_state.hpp"
#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "platform/terminal_text.hpp"
#include "platform/text_layer.hpp"

namespace pc {

#if VEMRA_NO_TERMINAL
// Standard output is no terminal here (the page shows it as lines beside its canvas):
// no colours to set, none to give back.
namespace detail {
void reset_text_screen() {}
void text_screen_clear(std::int32_t, std::int16_t) {}
void text_screen_at_exit() {}
}  // namespace detail
#else
namespace {

bool text_painted = false;
// The same, for a signal handler to read.
volatile std::sig_atomic_t painted_for_signals = 0;

constexpr char RESET_COLOURS[] = "\x1b[0m";

// Ctrl-C, kill, a closed terminal: the terminal gets its own colours back, then the
// signal ends the program as it would have (128 + its number, to the shell). Only
// async-signal-safe calls here; SA_RESETHAND has put the default action back already.
extern "C" void end_on_signal(int sig) {
    if (painted_for_signals != 0) {
        const ssize_t written = write(STDOUT_FILENO, RESET_COLOURS, sizeof RESET_COLOURS - 1);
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

// CGA text colour to the ANSI colour number.
int ansi_colour(int cga) {
    static constexpr int MAP[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return MAP[cga & 7];
}

}  // namespace

namespace detail {

void reset_text_screen() {
    text_painted = false;
    painted_for_signals = 0;
}

// Painted only when standard output is a terminal, so that piped output holds nothing
// but the program's own messages.
void text_screen_clear(std::int32_t background, std::int16_t text_colour) {
    if (isatty(STDOUT_FILENO) == 0) return;
    install_end_handlers();  // before the first paint, so that no end can miss it
    painted_for_signals = 1;
    const int bg = static_cast<int>(background) & 15, fg = text_colour & 15;
    // Written out rather than through printf, which the page would carry for this alone.
    // Whole numbers as long long: the page's module then has one formatter for them.
    const long long back = (bg < 8 ? 40 : 100) + ansi_colour(bg), fore = (fg < 8 ? 30 : 90) + ansi_colour(fg);
    const std::string colours = "\x1b[0;" + std::to_string(back) + ";" + std::to_string(fore) + "m\x1b[2J\x1b[H";
    std::fputs(colours.c_str(), stdout);
    std::fflush(stdout);
    text_painted = true;
}

void text_screen_at_exit() {
    if (!text_painted) return;
    text_painted = false;
    painted_for_signals = 0;
    std::fputs(RESET_COLOURS, stdout);
    std::fflush(stdout);
}

}  // namespace detail
#endif

void print_text(std::string_view text) {
    // The PC's text screen shows a control byte as a glyph; a terminal would take it as a
    // command (a file name with an ESC in it could recolour or clear the screen).
    const std::string safe = terminal_safe(text, true);
    std::fwrite(safe.data(), 1, safe.size(), stdout);
    if (screen().mode != TEXT_MODE) return;
    text_layer::console_write(text, gfx_detail::g.text_colour, static_cast<int>(gfx_detail::g.background));
    sync_display();  // the text screen is not polled: its host hears of it now
}

// The page shows standard error beside standard output, as a terminal would; each line
// goes to the host too, for a window started with no terminal.
void print_error_text(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (end > at) host().note(text.substr(at, end - at));
        at = end + 1;
    }
}

}  // namespace pc
