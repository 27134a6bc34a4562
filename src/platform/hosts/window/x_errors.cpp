#include "x_errors.hpp"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/terminal_text.hpp"

#ifdef VEMRA_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#endif

namespace pc::window {
namespace {

#ifdef VEMRA_WINDOW_X11
char display_name[256] = "";  // copied at installation: the handlers must not allocate
char display_shown[256] = "";  // the same as it may stand on a terminal, for the messages
// The X window the program shows its screen in; 0 while there is none.
volatile unsigned long watched_window = 0;
// The process that answered the program's connection (a local socket's peer); 0 if unknown.
volatile pid_t server_pid = 0;

// The first end says why and ends the process through exit(), whose clean-up (the
// terminal's colours, the log's last line, the libraries' own) can meet the lost
// connection again and come back here, on this thread or another: that end says nothing
// more. On the thread already ending it ends at once; another waits for the first.
[[noreturn]] void end_with(const char* line) {
    static std::atomic<std::thread::id> ender{};
    std::thread::id none{};
    if (!ender.compare_exchange_strong(none, std::this_thread::get_id())) {
        if (none == std::this_thread::get_id()) _exit(2);
        for (;;) pause();
    }
    std::fputs(line, stderr);
    std::exit(2);
}

// The display's number if it is one on this machine's socket (":N", ":N.S", "unix:N"),
// else -1.
int local_display_number(const char* name) {
    if (std::strncmp(name, "unix:", 5) == 0) name += 4;
    if (name[0] != ':' || name[1] < '0' || name[1] > '9') return -1;
    char* end = nullptr;
    const long n = std::strtol(name + 1, &end, 10);
    return (*end == '\0' || *end == '.') && n < 100000 ? static_cast<int>(n) : -1;
}

// Whether the server the program was connected to answers still, on a connection of its
// own, as Xlib makes it: the abstract socket first, then the file. A server on its way out
// may still take the connection, but it never answers the setup; it closes it as it goes.
// Nothing here allocates or touches Xlib, whose connection is lost.
bool same_server_answers() {
    const int number = local_display_number(display_name);
    if (number < 0 || server_pid == 0) return true;  // nothing to tell by: the weaker words
    for (const int at : {1, 0}) {  // 1: the abstract socket, its name after a NUL
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const int chars = std::snprintf(a.sun_path + at, sizeof a.sun_path - 1, "/tmp/.X11-unix/X%d", number);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<std::size_t>(at + chars));
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return true;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&a), length) != 0) {
            close(fd);
            continue;
        }
        // Another server that has taken the display number since is not this one.
        ucred peer{};
        socklen_t size = sizeof peer;
        bool answered = false;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == server_pid) {
            // The connection setup: least significant byte first, protocol 11.0, no
            // authorisation. Any first byte back (success, failure, "authenticate") is an
            // answer; a server that does not give one in time counts as gone.
            constexpr unsigned char SETUP[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            constexpr int PATIENCE_MS = 15000;
            pollfd p{fd, POLLIN, 0};
            unsigned char reply = 0;
            answered = send(fd, SETUP, sizeof SETUP, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof SETUP) &&
                       poll(&p, 1, PATIENCE_MS) == 1 && recv(fd, &reply, 1, 0) == 1;
        }
        close(fd);
        return answered;
    }
    return false;  // nothing listens there any more
}

// Said once the connection is gone: the server went away with it, or only the
// connection did (xkill, a server that dropped this client).
int on_io_error(Display*) {
    char line[320];
    if (same_server_answers()) {
        std::snprintf(line, sizeof line, "vemra: lost the connection to the X server on %s\n", display_shown);
    } else {
        std::snprintf(line, sizeof line, "vemra: lost the display: the X server on %s went away\n", display_shown);
    }
    end_with(line);
}

// An error on the program's own window means it was destroyed from outside: the end.
// Any other is SDL's to shrug off: it sends its wake-up message to a window it has since
// taken down, and says itself that nothing can be done about the BadWindow that comes
// back. SDL's own checks that may fail put their handler in front of this one for the
// time they run.
int on_error(Display*, XErrorEvent* e) {
    if (watched_window == 0 || e->resourceid != watched_window) return 0;
    char line[160];
    std::snprintf(line, sizeof line, "vemra: lost the window: X error %d on request %d\n", static_cast<int>(e->error_code),
                  static_cast<int>(e->request_code));
    end_with(line);
}
#endif

}  // namespace

void end_on_lost_display() {
#ifdef VEMRA_WINDOW_X11
    const char* name = std::getenv("DISPLAY");
    std::snprintf(display_name, sizeof display_name, "%s", name != nullptr ? name : "the default display");
    std::snprintf(display_shown, sizeof display_shown, "%s", terminal_safe(display_name).c_str());
    XSetIOErrorHandler(on_io_error);
    XSetErrorHandler(on_error);
#endif
}

void watch_window([[maybe_unused]] SDL_Window* window) {
#ifdef VEMRA_WINDOW_X11
    unsigned long xid = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        xid = info.info.x11.window;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(ConnectionNumber(info.info.x11.display), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0)
            server_pid = peer.pid;
    }
    watched_window = xid;
#endif
}

}  // namespace pc::window
