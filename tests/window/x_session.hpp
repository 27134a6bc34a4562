// What the window tests drive: child processes with pipes, a private Xvfb, the window
// under test found by its title, screenshots through xwd, and the two requests that
// xdotool cannot make (a window manager's close, the pointer's current cursor image).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/png_reader.hpp"
#include "vemra_version.hpp"

namespace window_test {

using Seconds = std::chrono::duration<double>;

// The title vemra gives its window, by which the tests find it: the point file's name
// (as given, its last part) and the lines it wrote on the text screen, each after an em
// dash between spaces.
std::string window_title(const std::string& point_file, const std::vector<std::string>& messages = {});
// vemra's on its usual point file.
inline const std::string WINDOW_TITLE = window_title("VEMRA.DAT");
// The probe's, which names no point file.
inline const std::string PROBE_TITLE = "vemra";

// Environment changes for a child: "NAME=value" sets, a bare "NAME" unsets.
using EnvChanges = std::vector<std::string>;

class Process {
public:
    // stderr_path: where the child's standard error goes ("" keeps the test's own). Its
    // standard output is a pipe; a child on a terminal of its own is a
    // testing_support::PtyProcess.
    Process(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& stderr_path = "");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The next line of standard output, without its newline; false at end of output or
    // when none came in time.
    bool read_line(std::string& line, Seconds timeout);
    // Reads lines until one equals want; false if it did not come in time. Lines read
    // on the way are kept in seen().
    bool expect_line(const std::string& want, Seconds timeout);
    const std::vector<std::string>& seen() const { return seen_; }
    // Everything the child writes on standard output from here to its end (bytes as
    // they come, lines not yet read included), or as much as came in time.
    std::string rest_of_output(Seconds timeout);
    void write_line(const std::string& line);
    // The exit status, or nothing if the child did not end in time (or died of a signal,
    // reported as 128 + signal).
    std::optional<int> wait(Seconds timeout);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    std::string buf_;
    std::vector<std::string> seen_;
    std::optional<int> status_;
};

struct RunResult {
    int status = -1;  // -1: could not run or timed out
    std::string out;
};
// Runs a command to its end with standard output captured.
RunResult run(const std::vector<std::string>& argv, const EnvChanges& env, Seconds timeout = Seconds(30));

// The processor time a process has used so far (user and system, all its threads),
// from /proc; nothing if it is gone.
std::optional<Seconds> cpu_time(pid_t pid);

// A private X server on a display number it picks itself, gone with the object.
class Xvfb {
public:
    // extra: more of the server's options (say, an extension turned off).
    Xvfb(int width, int height, const std::vector<std::string>& extra = {});
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return !display_.empty(); }
    // Ends the server now, as when a desktop session goes away under its programs.
    void stop();
    const std::string& display() const { return display_; }
    EnvChanges env() const { return {"DISPLAY=" + display_}; }

    // xdotool with this display; true if it ran and succeeded.
    bool xdotool(const std::vector<std::string>& args) const;
    // Windows whose title is exactly this.
    std::vector<unsigned long> windows_titled(const std::string& title) const;
    // Waits for exactly one such window; 0 if none came in time.
    unsigned long wait_for_window(const std::string& title, Seconds timeout) const;
    bool wait_until_gone(const std::string& title, Seconds timeout) const;

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::optional<Geometry> geometry(unsigned long window) const;
    // The pointer's position relative to the window.
    std::optional<std::pair<int, int>> pointer_in(unsigned long window) const;
    // The smallest size the window asks the window manager to keep (WM_NORMAL_HINTS);
    // nothing if it asks for none.
    std::optional<std::pair<int, int>> minimum_size(unsigned long window) const;
    // The window's WM_NAME, the title for window managers that know no UTF-8, as its
    // Latin-1 bytes; nothing if it has none.
    std::optional<std::string> wm_name(unsigned long window) const;
    // The window manager's close button: WM_DELETE_WINDOW sent to the window.
    bool send_close(unsigned long window) const;
    // The window manager's ping (_NET_WM_PING) sent to the window; true once its owner
    // has answered, and so has read every event the server sent it before the ping.
    bool ping(unsigned long window, Seconds timeout) const;
    // Whether the cursor the server shows now has any visible pixel.
    std::optional<bool> cursor_visible() const;
    // Connects and disconnects `rounds` times while another client does the same beside
    // it; how many of the two clients' connections the server refused.
    int refused_while_clients_come_and_go(int rounds) const;
    // The window's contents as the server holds them, through xwd.
    std::optional<testing_support::RgbImage> screenshot(unsigned long window) const;

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A display of its own in front of an Xvfb, for breaking a client's connection in a way
// the server cannot: every client that connects to it is passed through to the server
// byte for byte until refuse_writes(), which shuts the reading side of the connections
// made so far. What those clients had sent still reaches the server; what they send next
// fails (EPIPE), while what the server sends them still arrives and nothing they could
// read says that the connection is gone. Connections made later pass as before. Gone
// with the object.
class XRelay {
public:
    explicit XRelay(const Xvfb& x);
    ~XRelay();
    XRelay(const XRelay&) = delete;
    XRelay& operator=(const XRelay&) = delete;

    bool ok() const { return thread_.joinable(); }
    const std::string& display() const { return display_; }
    EnvChanges env() const { return {"DISPLAY=" + display_}; }
    // Returns once the connections made so far refuse what their clients send.
    void refuse_writes();

private:
    void run();

    int server_ = -1;  // the Xvfb's display number
    std::string display_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable done_;
    enum class Ask { Nothing, Refuse, Stop } ask_ = Ask::Nothing;
    std::thread thread_;
};

// Another client's window over part of the screen, holding the keyboard focus, as when
// a person turns to another program; gone with the object.
class OtherWindow {
public:
    OtherWindow(const Xvfb& x, int left, int top, int width, int height);
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    bool ok() const { return window_ != 0; }

private:
    void* dpy_ = nullptr;  // the Xlib connection (Xlib's header stays out of the tests)
    unsigned long window_ = 0;
};

// Compares a screenshot with a 640 x 480 capture drawn at a whole-number scale from
// (left, top), everything around it black. Empty when equal, else what differs first.
std::string compare_scaled(const testing_support::RgbImage& shot, const testing_support::RgbImage& capture, int scale,
                           int left, int top);

// Decodes an xwd dump of a TrueColor window; false if it is not one.
bool decode_xwd(const std::string& bytes, testing_support::RgbImage& out);

// Writes an image as binary PPM, for a look at what a failing test saw.
void write_ppm(const std::string& path, const testing_support::RgbImage& image);

}  // namespace window_test
