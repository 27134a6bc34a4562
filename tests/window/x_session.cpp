#include "x_session.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/child_env.hpp"

namespace window_test {
namespace {

using Clock = std::chrono::steady_clock;
using testing_support::child_environment;
using testing_support::pointers;

// Starts argv with the given standard streams (-1 leaves one as it is); -1 on failure.
pid_t spawn(std::vector<std::string> argv, const EnvChanges& changes, int in, int out, int err) {
    // The strings and pointer arrays are built before the fork, so the child need not allocate
    // memory between fork and exec.
    std::vector<std::string> env = child_environment(changes);
    std::vector<char*> args = pointers(argv);
    std::vector<char*> envp = pointers(env);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Nothing outlives a test that is killed (a timeout): no stray X servers.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and then the death signal would not come.
    // A changed parent id shows this.
    if (getppid() != parent) _exit(127);
    // dup2 leaves the copy without close-on-exec, so the standard streams survive the exec while
    // the pipe ends opened with O_CLOEXEC do not.
    if (in >= 0) dup2(in, STDIN_FILENO);
    if (out >= 0) dup2(out, STDOUT_FILENO);
    if (err >= 0) dup2(err, STDERR_FILENO);
    execvpe(args[0], args.data(), envp.data());
    std::fprintf(stderr, "cannot run %s: %s (scripts/setup.sh installs what the tests need)\n", args[0],
                 std::strerror(errno));
    // _exit skips the exit handlers and stream buffers copied from the test process, which must
    // not run or be flushed twice.
    _exit(127);
}

std::optional<int> decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention: a child killed by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return std::nullopt;
}

// Polls every 5 ms until the child ends. No value means either that time ran out or that waitpid
// failed. Once a status is returned the child has been reaped, and its pid must not be waited for
// or killed again.
std::optional<int> wait_for(pid_t pid, Seconds timeout) {
    const auto end = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return decode_status(status);
        if (r < 0) return std::nullopt;
        if (Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int remaining_ms(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // Clamped to 0 because poll takes a negative timeout as waiting without end. Less than a
    // millisecond left also becomes 0.
    return left > 0 ? static_cast<int>(left) : 0;
}

// An Xlib connection for one query.
class XConnection {
public:
    explicit XConnection(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
    ~XConnection() {
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    Display* get() const { return dpy_; }

private:
    Display* dpy_;
};

// Reads four bytes, most significant first; the caller makes sure that at + 3 is inside the
// string. Going through unsigned char keeps a byte such as 0x80 from being sign-extended over the
// others.
std::uint32_t be32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
    // Without a set bit the search for the lowest one below would not end.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t max = mask >> shift;
    // Scales the channel to 0..255. With mask 0xF800 the shift is 11 and max is 31, so a field of
    // 31 gives 255 and one of 16 gives 16 * 255 / 31 = 131. An 8-bit channel comes out unchanged.
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255u / max);
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& stderr_path) {
    int out[2], in[2];
    // Close-on-exec keeps these ends out of other children. A stray copy of the write end would
    // keep the reader from seeing the end of the output.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(in, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    int err = -1;
    if (!stderr_path.empty()) err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = spawn(argv, env, in[0], out[1], err);
    // The child has its own copies now. While this process held the write end open, reading would
    // not report the end when the child exits.
    close(out[1]);
    close(in[0]);
    if (err >= 0) close(err);
    out_ = out[0];
    in_ = in[1];
    signal(SIGPIPE, SIG_IGN);  // a child that died must not take the test with it
}

Process::~Process() {
    // A known status means the child was already reaped, and its pid may belong to another process
    // by now.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (in_ >= 0) close(in_);
}

// Gives the next line without its newline and keeps what follows in buf_: after reading "a\nb",
// line is "a" and "b" waits for the next call. Lines handed out are also kept in seen_. On a
// timeout or at the end of output it returns false, and an unfinished line stays in buf_ for
// rest_of_output.
bool Process::read_line(std::string& line, Seconds timeout) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    for (;;) {
        if (const auto nl = buf_.find('\n'); nl != std::string::npos) {
            line = buf_.substr(0, nl);
            buf_.erase(0, nl + 1);
            seen_.push_back(line);
            return true;
        }
        if (out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        // With the deadline past this still polls once with 0, so output that is already waiting
        // is read.
        const int r = poll(&p, 1, remaining_ms(end));
        if (r <= 0) return false;
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            close(out_);
            out_ = -1;
            return false;
        }
        buf_.append(chunk, static_cast<std::size_t>(n));
    }
}

// Collects what read_line left in buf_ and what still comes, until the output ends or time runs
// out. The buffer is emptied by the swap, so the same text is not returned twice; it is not added
// to seen_.
std::string Process::rest_of_output(Seconds timeout) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    while (out_ >= 0) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, remaining_ms(end)) <= 0) break;
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) {  // a terminal whose other side has closed says EIO
            close(out_);
            out_ = -1;
            break;
        }
        buf_.append(chunk, static_cast<std::size_t>(n));
    }
    std::string all;
    all.swap(buf_);
    return all;
}

// Reads on until a line equals want, using up the lines before it. One deadline covers the whole
// search, so each read gets just the time that remains.
bool Process::expect_line(const std::string& want, Seconds timeout) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    std::string line;
    while (read_line(line, std::chrono::duration_cast<Seconds>(end - Clock::now()))) {
        if (line == want) return true;
    }
    return false;
}

void Process::write_line(const std::string& line) {
    if (in_ < 0) return;
    const std::string s = line + "\n";
    // As SIGPIPE is ignored, a child that has gone shows up here as a failed write. A short write
    // counts as failure too; the pipe is then closed and later calls do nothing.
    if (write(in_, s.data(), s.size()) != static_cast<ssize_t>(s.size())) {
        close(in_);
        in_ = -1;
    }
}

std::optional<int> Process::wait(Seconds timeout) {
    // A child can be reaped once, so its status is kept and repeated calls return it. After a
    // timeout status_ stays empty and wait can be called again.
    if (status_) return status_;
    if (pid_ <= 0) return std::nullopt;
    status_ = wait_for(pid_, timeout);
    return status_;
}

RunResult run(const std::vector<std::string>& argv, const EnvChanges& env, Seconds timeout) {
    RunResult result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    // Only standard output is captured; input and errors stay those of the test.
    const pid_t pid = spawn(argv, env, -1, out[1], -1);
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return result;
    }
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    // The output is drained before the child is waited for: a child that fills the pipe blocks in
    // its write and would not exit if nobody read.
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, remaining_ms(end)) <= 0) break;
        char chunk[65536];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        result.out.append(chunk, static_cast<std::size_t>(n));
    }
    close(out[0]);
    // Even with no time left wait_for looks once, so a child that has just ended still gives its
    // status.
    const std::optional<int> status = wait_for(pid, std::chrono::duration_cast<Seconds>(end - Clock::now()));
    if (!status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // The output read so far is returned, with status left at its initial value.
        return result;
    }
    result.status = *status;
    return result;
}

std::optional<Seconds> cpu_time(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), {});
    // The name in parentheses may hold spaces: the fields are counted after it.
    const auto close_paren = stat.rfind(')');
    if (close_paren == std::string::npos) return std::nullopt;
    // Skips the parenthesis and the space after it, so the first word read is field 3.
    std::istringstream fields(stat.substr(close_paren + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // Fewer fields than expected leave the stream failed, and no time is reported.
    if (!fields) return std::nullopt;
    // Both times are in clock ticks: 120 user and 30 system ticks at 100 a second make 1.5
    // seconds.
    return Seconds(static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK)));
}

Xvfb::Xvfb(int width, int height, const std::vector<std::string>& extra) {
    int fds[2];
    // No close-on-exec here, since the server must inherit the write end whose number it gets
    // after -displayfd. The read end is marked right below.
    if (pipe2(fds, 0) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -noreset: by default the server resets when its last client leaves, and drops every
    // client still connecting then; here the last client to leave is often an xdotool
    // query made while the program under test is coming up.
    std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-screen", "0",
                                  screen, "-nolisten", "tcp"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    pid_ = spawn(argv, {}, -1, null, null);
    // With this copy closed, a server that dies before writing its number ends the pipe, and the
    // loop below stops at once instead of after 30 seconds.
    close(fds[1]);
    if (null >= 0) close(null);
    // The server writes its display number once it is ready for clients.
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, remaining_ms(end)) <= 0) break;
        char c[16];
        const ssize_t n = read(fds[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // Just a complete line counts: "99\n" gives \":99\", while a number cut short or missing
    // leaves display_ empty.
    if (const auto nl = number.find('\n'); nl != std::string::npos && nl > 0) {
        display_.assign(1, ':');
        display_.append(number, 0, nl);
    }
}

Xvfb::~Xvfb() { stop(); }

void Xvfb::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // The server gets ten seconds to end in its own way before it is killed.
    if (!wait_for(pid_, Seconds(10))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // Makes a second call do nothing, so the destructor can follow an explicit stop().
    pid_ = -1;
}

bool Xvfb::xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, env(), Seconds(20)).status == 0;
}

std::string window_title(const std::string& point_file, const std::vector<std::string>& messages) {
    std::string title = "vemra \xE2\x80\x94 " + point_file;
    for (const std::string& m : messages) title += " \xE2\x80\x94 " + m;
    return title;
}

namespace {

// Windows come and go while they are looked at: an error on one that has gone is no
// failure of the test.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The window's _NET_WM_NAME, the title a window manager shows, as its UTF-8 bytes.
std::optional<std::string> net_wm_name(Display* d, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    if (XGetWindowProperty(d, w, name, 0, 4096, False, utf8, &type, &format, &n, &after, &data) != Success) return {};
    std::optional<std::string> title;
    if (data != nullptr && type == utf8 && format == 8) title.emplace(reinterpret_cast<const char*>(data), n);
    if (data != nullptr) XFree(data);
    return title;
}

void collect_titled(Display* d, Window w, const std::string& title, std::vector<unsigned long>& out) {
    XWindowAttributes a{};
    if (w != DefaultRootWindow(d) && XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable &&
        net_wm_name(d, w) == title)
        out.push_back(w);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n) == 0) return;
    for (unsigned int i = 0; i < n; ++i) collect_titled(d, children[i], title, out);
    if (children != nullptr) XFree(children);
}

}  // namespace

std::vector<unsigned long> Xvfb::windows_titled(const std::string& title) const {
    // Through Xlib rather than xdotool, whose search does not match titles beyond ASCII.
    std::vector<unsigned long> ids;
    XConnection x(display_);
    if (x.get() == nullptr) return ids;
    const auto old_handler = XSetErrorHandler(ignore_x_error);
    collect_titled(x.get(), DefaultRootWindow(x.get()), title, ids);
    XSync(x.get(), False);
    XSetErrorHandler(old_handler);
    return ids;
}

unsigned long Xvfb::wait_for_window(const std::string& title, Seconds timeout) const {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    do {
        const auto ids = windows_titled(title);
        // Waits for exactly one match: with two windows of the same title it goes on polling. 0
        // stands for none, as no X window has that id.
        if (ids.size() == 1) return ids[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < end);
    return 0;
}

bool Xvfb::wait_until_gone(const std::string& title, Seconds timeout) const {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    // The body runs before the clock is looked at, so a zero timeout still makes one search.
    do {
        if (windows_titled(title).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < end);
    return false;
}

std::optional<Xvfb::Geometry> Xvfb::geometry(unsigned long window) const {
    XConnection x(display_);
    if (x.get() == nullptr) return std::nullopt;
    XWindowAttributes a{};
    if (XGetWindowAttributes(x.get(), window, &a) == 0) return std::nullopt;
    Window child = 0;
    int rx = 0, ry = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame. Translating the window's own corner (0, 0) gives its place on the screen.
    XTranslateCoordinates(x.get(), window, DefaultRootWindow(x.get()), 0, 0, &rx, &ry, &child);
    return Geometry{rx, ry, a.width, a.height};
}

std::optional<std::pair<int, int>> Xvfb::pointer_in(unsigned long window) const {
    XConnection x(display_);
    if (x.get() == nullptr) return std::nullopt;
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // Fails when the pointer is on another screen than the window. Otherwise wx and wy count from
    // the window's corner and may be negative or beyond its size.
    if (XQueryPointer(x.get(), window, &root, &child, &rx, &ry, &wx, &wy, &mask) == 0) return std::nullopt;
    return std::make_pair(wx, wy);
}

std::optional<std::pair<int, int>> Xvfb::minimum_size(unsigned long window) const {
    XConnection x(display_);
    if (x.get() == nullptr) return std::nullopt;
    XSizeHints hints{};
    long supplied = 0;
    // Hints can be set without a minimum size; the flag tells whether those two fields hold one.
    if (XGetWMNormalHints(x.get(), window, &hints, &supplied) == 0 || (hints.flags & PMinSize) == 0) return std::nullopt;
    return std::make_pair(hints.min_width, hints.min_height);
}

bool Xvfb::send_close(unsigned long window) const {
    XConnection x(display_);
    if (x.get() == nullptr) return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. Success means that it was sent, not that the program closes.
    const Status sent = XSendEvent(x.get(), window, False, NoEventMask, &ev);
    XSync(x.get(), False);
    return sent != 0;
}

std::optional<std::string> Xvfb::wm_name(unsigned long window) const {
    XConnection x(display_);
    if (x.get() == nullptr) return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.get(), window, XA_WM_NAME, 0, 4096, False, XA_STRING, &type, &format, &n, &after, &data) !=
        Success)
        return std::nullopt;
    std::optional<std::string> name;
    if (data != nullptr && type == XA_STRING && format == 8) name.emplace(reinterpret_cast<const char*>(data), n);
    if (data != nullptr) XFree(data);
    return name;
}

bool Xvfb::ping(unsigned long window, Seconds timeout) const {
    XConnection x(display_);
    if (x.get() == nullptr) return false;
    Display* d = x.get();
    const Window root = DefaultRootWindow(d);
    // The answer is the same message sent back to the root window, where a window
    // manager would hear it.
    XSelectInput(d, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    static std::atomic<long> stamp{1};
    const long mine = stamp++;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(ping);
    ev.xclient.data.l[1] = mine;
    ev.xclient.data.l[2] = static_cast<long>(window);
    if (XSendEvent(d, window, False, NoEventMask, &ev) == 0) return false;
    XFlush(d);
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    for (;;) {
        while (XPending(d) > 0) {
            XEvent got{};
            XNextEvent(d, &got);
            if (got.type == ClientMessage && got.xclient.message_type == protocols &&
                static_cast<Atom>(got.xclient.data.l[0]) == ping && got.xclient.data.l[1] == mine)
                return true;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (poll(&p, 1, remaining_ms(end)) <= 0) return false;
    }
}

std::optional<bool> Xvfb::cursor_visible() const {
    XConnection x(display_);
    if (x.get() == nullptr) return std::nullopt;
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(x.get(), &event_base, &error_base)) return std::nullopt;
    XFixesCursorImage* image = XFixesGetCursorImage(x.get());
    if (image == nullptr) return std::nullopt;
    bool any = false;
    const std::size_t n = static_cast<std::size_t>(image->width) * image->height;
    // The top byte of a cursor pixel is its alpha. One pixel that is not fully transparent makes
    // the cursor visible, so a blank cursor image counts as hidden.
    for (std::size_t i = 0; i < n && !any; ++i) any = ((image->pixels[i] >> 24) & 0xFF) != 0;
    XFree(image);
    return any;
}

// In each round a forked child and this process connect at about the same time and leave again.
// Both outcomes are counted, so three rounds give at most 6; a failed fork gives -1.
int Xvfb::refused_while_clients_come_and_go(int rounds) const {
    const auto connect_once = [this] { return XConnection(display_).get() != nullptr; };
    int refused = 0;
    for (int i = 0; i < rounds; ++i) {
        const pid_t other = fork();
        if (other == 0) _exit(connect_once() ? 0 : 1);
        if (other < 0) return -1;
        refused += connect_once() ? 0 : 1;
        int status = 0;
        // The child is reaped before the next round; one that ended in any way but exit code 0
        // counts as refused.
        waitpid(other, &status, 0);
        refused += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    return refused;
}

std::optional<testing_support::RgbImage> Xvfb::screenshot(unsigned long window) const {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    const RunResult r = run({"xwd", "-silent", "-id", id}, env(), Seconds(20));
    testing_support::RgbImage image;
    if (r.status != 0 || !decode_xwd(r.out, image)) return std::nullopt;
    return image;
}

namespace {

// The abstract socket of display :n on this machine, the one Xlib tries first.
sockaddr_un x_socket(int n, socklen_t& length) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Writing from index 1 leaves a zero byte in front, which is what marks an abstract name on
    // Linux.
    const int chars = std::snprintf(a.sun_path + 1, sizeof a.sun_path - 1, "/tmp/.X11-unix/X%d", n);
    // The length is part of an abstract name, so it must stop at the last character. For display 7
    // the path has 17 characters, and the length is the offset of sun_path + 1 + 17.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(chars));
    return a;
}

int connect_to_display(int n) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un a = x_socket(n, length);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

// A stream socket may take just part of the data, so this loops until the rest is sent.
// MSG_NOSIGNAL turns a closed peer into a false result instead of SIGPIPE.
bool send_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

XRelay::XRelay(const Xvfb& x) {
    if (!x.ok()) return;
    // Skips the colon: ":5" gives 5.
    server_ = std::atoi(x.display().c_str() + 1);
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    // Far above the numbers the tests' servers take: each takes the lowest one free.
    for (int n = 7000; n < 8000 && display_.empty(); ++n) {
        socklen_t length = 0;
        const sockaddr_un a = x_socket(n, length);
        char name[16];
        std::snprintf(name, sizeof name, ":%d", n);
        // bind fails on a number in use and the next one is tried; the first success sets display_
        // and so ends the loop.
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&a), length) == 0) display_ = name;
    }
    if (display_.empty() || listen(listener_, 16) != 0 || pipe2(wake_, O_CLOEXEC) != 0) return;
    // Started last, so a joinable thread means that the socket and the wake pipe are ready. The
    // destructor and refuse_writes rely on this.
    thread_ = std::thread([this] { run(); });
}

XRelay::~XRelay() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ask_ = Ask::Stop;
        }
        const char c = 0;
        // run() waits in poll without a timeout, so setting ask_ alone would go unnoticed until
        // some traffic came.
        static_cast<void>(write(wake_[1], &c, 1));
        // The thread uses the descriptors until it ends, so they are closed after the join.
        thread_.join();
    }
    for (const int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) close(fd);
    }
}

void XRelay::refuse_writes() {
    if (!thread_.joinable()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    ask_ = Ask::Refuse;
    const char c = 0;
    static_cast<void>(write(wake_[1], &c, 1));
    // The wait releases the mutex, which lets run() take the request. On return the pairs the
    // relay held have been refused; connections accepted later start out open.
    done_.wait(lock, [this] { return ask_ != Ask::Refuse; });
}

void XRelay::run() {
    // A refused client's side still gives what it had sent before (the shutdown keeps it),
    // then its end: nothing it sent is lost, or it could wait for a reply forever.
    enum class Side { Open, Refused, Drained };
    struct Pair {
        int client, server;
        Side side;
    };
    std::vector<Pair> pairs;
    const auto drop = [](Pair& p) {
        close(p.client);
        close(p.server);
        p.client = p.server = -1;
    };
    // Passes what `from` has to `to`: the count read (0 at its end), -1 if `to` is gone.
    const auto pass = [](int from, int to) -> ssize_t {
        char chunk[65536];
        const ssize_t n = read(from, chunk, sizeof chunk);
        // An interrupted read returns 1 so that the pair is kept and polled again. Other errors
        // count as the end.
        if (n < 0) return errno == EINTR ? 1 : 0;
        return n == 0 || send_all(to, chunk, static_cast<std::size_t>(n)) ? n : -1;
    };
    std::vector<pollfd> fds;
    for (;;) {
        // The order is relied on below: the wake pipe is entry 0, the listener 1, and pair i has
        // its client at 2 + 2i and its server at 3 + 2i. Pair 1 is thus at 4 and 5.
        fds.assign({{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}});
        for (const Pair& p : pairs) {
            // A drained socket would report its end as readable on every poll and spin the loop.
            // With no events asked for, poll still reports a hangup or an error.
            fds.push_back({p.client, static_cast<short>(p.side == Side::Drained ? 0 : POLLIN), 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) {
            char c = 0;
            static_cast<void>(read(wake_[0], &c, 1));
            std::lock_guard<std::mutex> lock(mutex_);
            if (ask_ == Ask::Stop) break;
            if (ask_ == Ask::Refuse) {
                for (Pair& p : pairs) {
                    // Further writes by the client now fail, while answers from the server still
                    // reach it through the other direction.
                    shutdown(p.client, SHUT_RD);
                    p.side = Side::Refused;
                }
                ask_ = Ask::Nothing;
                done_.notify_all();
            }
            // Other entries may be ready too; they are still ready at the next poll, so skipping
            // them loses nothing.
            continue;
        }
        // A pair accepted below has no entry in fds yet, so the loop over pairs must stop at the
        // old count.
        const std::size_t polled = pairs.size();
        if ((fds[1].revents & POLLIN) != 0) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connect_to_display(server_) : -1;
            if (server >= 0) {
                pairs.push_back({client, server, Side::Open});
            } else if (client >= 0) {
                close(client);  // no server: the client sees its connection end unanswered
            }
        }
        for (std::size_t i = 0; i < polled; ++i) {
            Pair& p = pairs[i];
            if (fds[2 + 2 * i].revents != 0) {
                const ssize_t n = p.side == Side::Drained ? 0 : pass(p.client, p.server);
                if (n == 0 && p.side == Side::Refused) {
                    p.side = Side::Drained;
                } else if (n <= 0) {
                    drop(p);  // the client has gone (a drained one reports nothing else)
                    // Both descriptors are closed and set to -1, so the server side must not be
                    // looked at.
                    continue;
                }
            }
            if (fds[3 + 2 * i].revents != 0 && pass(p.server, p.client) <= 0) drop(p);
        }
        // Removed after the loop, because erasing inside it would shift the pairs against their
        // entries in fds.
        std::erase_if(pairs, [](const Pair& p) { return p.client < 0; });
    }
    for (Pair& p : pairs) drop(p);
}

OtherWindow::OtherWindow(const Xvfb& x, int left, int top, int width, int height) {
    Display* d = XOpenDisplay(x.display().c_str());
    dpy_ = d;
    if (d == nullptr) return;
    const unsigned long white = WhitePixel(d, DefaultScreen(d));
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), left, top, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, white, white);
    XStoreName(d, w, "another program");
    // Selected before mapping; otherwise MapNotify could be missed and the loop below would wait
    // without end.
    XSelectInput(d, w, StructureNotifyMask);
    XMapRaised(d, w);
    for (XEvent e;;) {  // focus can go only to a window on the screen
        XWindowEvent(d, w, StructureNotifyMask, &e);
        if (e.type == MapNotify) break;
    }
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    // Makes sure the server has handled the focus change before the constructor returns.
    XSync(d, False);
    window_ = w;
}

OtherWindow::~OtherWindow() {
    Display* d = static_cast<Display*>(dpy_);
    if (d == nullptr) return;
    if (window_ != 0) XDestroyWindow(d, window_);
    XCloseDisplay(d);
}

namespace {
std::string hex_rgb(std::uint32_t c) {
    char b[16];
    std::snprintf(b, sizeof b, "#%06x", c);
    return b;
}
}  // namespace

std::string compare_scaled(const testing_support::RgbImage& shot, const testing_support::RgbImage& capture, int scale,
                           int left, int top) {
    constexpr int PICTURE_W = 640, PICTURE_H = 480;
    if (capture.width != PICTURE_W || capture.height != PICTURE_H) return "the capture is not 640 x 480";
    long bad = 0;
    std::string first;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const int px = (x - left) / scale, py = (y - top) / scale;
            const bool inside = x >= left && y >= top && px < PICTURE_W && py < PICTURE_H;
            const std::uint32_t want = inside ? capture.at(px, py) : 0;
            const std::uint32_t got = shot.at(x, y);
            if (got == want) continue;
            if (bad++ == 0) {
                std::ostringstream s;
                s << "window pixel (" << x << "," << y << ") is " << hex_rgb(got) << ", wants " << hex_rgb(want);
                if (inside) s << " from framebuffer pixel (" << px << "," << py << ")";
                else s << " (border)";
                first = s.str();
            }
        }
    }
    if (bad == 0) return "";
    return first + "; " + std::to_string(bad) + " pixels differ";
}

bool decode_xwd(const std::string& b, testing_support::RgbImage& out) {
    constexpr std::size_t HEADER_WORDS = 25;
    if (b.size() < HEADER_WORDS * 4) return false;
    std::uint32_t h[HEADER_WORDS];
    for (std::size_t i = 0; i < HEADER_WORDS; ++i) h[i] = be32(b, i * 4);
    const std::uint32_t header_size = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
    const std::uint32_t byte_order = h[7], bpp = h[11], bytes_per_line = h[12], visual_class = h[13];
    const std::uint32_t red = h[14], green = h[15], blue = h[16], ncolors = h[19];
    constexpr std::uint32_t Z_PIXMAP = 2, TRUE_COLOR = 4, DIRECT_COLOR = 5;
    if (version != 7 || format != Z_PIXMAP || (visual_class != TRUE_COLOR && visual_class != DIRECT_COLOR)) return false;
    if ((bpp != 32 && bpp != 24) || width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    const std::size_t data = std::size_t{header_size} + std::size_t{ncolors} * 12;
    if (bytes_per_line < width * (bpp / 8) || b.size() < data + std::size_t{bytes_per_line} * height) return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgb.assign(std::size_t{width} * height * 3, 0);
    const std::size_t step = bpp / 8;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = data + std::size_t{y} * bytes_per_line + x * step;
            std::uint32_t p = 0;
            for (std::size_t k = 0; k < step; ++k) {
                const std::uint32_t byte = static_cast<unsigned char>(b[at + k]);
                p |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (step - 1 - k));
            }
            const std::size_t o = (std::size_t{y} * width + x) * 3;
            out.rgb[o] = channel(p, red);
            out.rgb[o + 1] = channel(p, green);
            out.rgb[o + 2] = channel(p, blue);
        }
    }
    return true;
}

void write_ppm(const std::string& path, const testing_support::RgbImage& image) {
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << image.width << " " << image.height << "\n255\n";
    // The pixels follow the text header as raw bytes, three to a pixel, so rgb must hold width *
    // height * 3 of them.
    f.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
}

}  // namespace window_test
