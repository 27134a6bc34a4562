// Measures one run of a windowed program from outside, as a person would see it, on the
// X display in DISPLAY. One measurement per call; bench/run.sh takes the turns and the
// medians.
//
//   window_measure start TITLE -- PROGRAM [ARGS...]
//       Starts the program and prints "first-frame-ms T peak-kb K": T from just before
//       the start to the first picture in its window (a viewable top-level window named
//       TITLE showing any pixel that is not black), K its peak resident memory
//       (getrusage of the child), ended by SIGTERM once it has waited SETTLE_MS.
//   window_measure click TITLE X Y BUTTON COUNT -- PROGRAM [ARGS...]
//       Starts the program, waits for its picture, prints "window-size WxH", puts the
//       pointer at (X, Y) of the window, then COUNT times: lets it rest, presses and
//       releases BUTTON through XTest, and prints "click-ms T": T from the press to the
//       first changed pixel of the window. Ends the program as above.
//   window_measure rss -- PROGRAM [ARGS...]
//       Runs the program to its end and prints "peak-kb K"; ends with its status.
// The program's standard output goes to /dev/null, its standard error is left as it is.
//
// Exit status: 0 measured, 1 the program failed or never showed a picture, 2 usage or
// no display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr long SETTLE_MS = 1000;        // after the first picture: past start-up
constexpr long REST_MS = 400;           // before each click: the program back at rest
constexpr long PATIENCE_MS = 20000;     // for a picture or a change to come
constexpr int MAX_SIDE = 4096;

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void sleep_ms(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// Windows come and go while we look: errors about them are expected and ignored.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

pid_t start(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Its standard output would mix with the figures.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execvp(argv[0], argv);
        std::fprintf(stderr, "window_measure: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    return pid;
}

struct Ended {
    int status = -1;  // exit status, 128 + signal, -1 not ended
    long peak_kb = 0;
};

Ended reap(pid_t pid, bool block) {
    Ended e;
    int status = 0;
    rusage ru{};
    const pid_t r = wait4(pid, &status, block ? 0 : WNOHANG, &ru);
    if (r != pid) return e;
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    e.peak_kb = ru.ru_maxrss;
    return e;
}

Ended stop(pid_t pid) {
    kill(pid, SIGTERM);
    return reap(pid, true);
}

bool titled(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) == 0 || name == nullptr) return false;
    const bool same = title == name;
    XFree(name);
    return same;
}

// A viewable window named title among the root's children and theirs (with no window
// manager the program's window is the root's child; with one, a frame's).
Window find_window(Display* d, const std::string& title) {
    std::vector<Window> todo{DefaultRootWindow(d)};
    for (int depth = 0; depth < 3 && !todo.empty(); ++depth) {
        std::vector<Window> next;
        for (Window parent : todo) {
            Window root = 0, up = 0, *kids = nullptr;
            unsigned n = 0;
            if (XQueryTree(d, parent, &root, &up, &kids, &n) == 0) continue;
            for (unsigned i = 0; i < n; ++i) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(d, kids[i], &a) == 0 || a.map_state != IsViewable) continue;
                if (titled(d, kids[i], title)) {
                    const Window w = kids[i];
                    XFree(kids);
                    return w;
                }
                next.push_back(kids[i]);
            }
            if (kids != nullptr) XFree(kids);
        }
        todo = std::move(next);
    }
    return 0;
}

// The window's pixels through shared memory: one round trip for the whole picture.
class Grabber {
public:
    Grabber(Display* d, Window w) : d_(d), w_(w) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, w, &a) == 0 || a.width > MAX_SIDE || a.height > MAX_SIDE) return;
        image_ = XShmCreateImage(d, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &shm_,
                                 static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
        if (image_ == nullptr) return;
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
        if (shm_.shmid < 0) return;
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        attached_ = XShmAttach(d, &shm_) != 0;
        XSync(d, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    }
    ~Grabber() {
        if (attached_) XShmDetach(d_, &shm_);
        if (image_ != nullptr) {
            if (shm_.shmaddr != nullptr) shmdt(shm_.shmaddr);
            image_->data = nullptr;
            XDestroyImage(image_);
        }
    }
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;

    bool ok() const { return attached_; }
    // The window's pixels now, or nothing if it cannot be read (gone, resized).
    std::optional<std::string> grab() {
        if (!attached_ || XShmGetImage(d_, w_, image_, 0, 0, AllPlanes) == 0) return std::nullopt;
        return std::string(image_->data, static_cast<std::size_t>(image_->bytes_per_line) * image_->height);
    }
    bool changed_from(const std::string& before) {
        if (!attached_ || XShmGetImage(d_, w_, image_, 0, 0, AllPlanes) == 0) return false;
        return std::memcmp(image_->data, before.data(), before.size()) != 0;
    }

private:
    Display* d_;
    Window w_;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool attached_ = false;
};

bool any_colour(const std::string& pixels, int bits_per_pixel) {
    if (bits_per_pixel != 32) return pixels.find_first_not_of('\0') != std::string::npos;
    // The padding byte of a 32-bit pixel may hold anything: look at colour bytes only.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        if (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0) return true;
    }
    return false;
}

// A program ended a moment ago may still have its window up until the server has seen
// its connection close: a measurement starts only once no such window is left.
bool wait_until_no_window(Display* d, const std::string& title) {
    const double end = now_ms() + PATIENCE_MS;
    while (find_window(d, title) != 0) {
        if (now_ms() > end) {
            std::fprintf(stderr, "window_measure: a window named \"%s\" is already up and stays\n", title.c_str());
            return false;
        }
        sleep_ms(5);
    }
    return true;
}

// Waits for the program's window to show a picture; its window, or 0.
Window wait_for_picture(Display* d, pid_t pid, const std::string& title, double& shown_at) {
    const double end = now_ms() + PATIENCE_MS;
    const int bpp = DefaultDepth(d, DefaultScreen(d)) > 16 ? 32 : 16;
    while (now_ms() < end) {
        if (const Ended e = reap(pid, false); e.status >= 0) {
            std::fprintf(stderr, "window_measure: the program ended with status %d before showing a picture\n", e.status);
            return 0;
        }
        const Window w = find_window(d, title);
        if (w != 0) {
            Grabber g(d, w);
            if (const auto pixels = g.grab(); pixels && any_colour(*pixels, bpp)) {
                shown_at = now_ms();
                return w;
            }
        } else {
            sleep_ms(1);
        }
    }
    std::fprintf(stderr, "window_measure: no picture in a window named \"%s\"\n", title.c_str());
    return 0;
}

int measure_start(Display* d, const std::string& title, char** argv) {
    if (!wait_until_no_window(d, title)) return 1;
    const double t0 = now_ms();
    const pid_t pid = start(argv);
    if (pid < 0) return 1;
    double shown = 0;
    if (wait_for_picture(d, pid, title, shown) == 0) {
        stop(pid);
        return 1;
    }
    sleep_ms(SETTLE_MS);
    const Ended e = stop(pid);
    if (e.status != 128 + SIGTERM) {
        std::fprintf(stderr, "window_measure: the program ended by itself (status %d)\n", e.status);
        return 1;
    }
    std::printf("first-frame-ms %.2f peak-kb %ld\n", shown - t0, e.peak_kb);
    return 0;
}

int measure_clicks(Display* d, const std::string& title, int x, int y, unsigned button, int count, char** argv) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "window_measure: the X server has no XTest\n");
        return 2;
    }
    if (!wait_until_no_window(d, title)) return 1;
    const pid_t pid = start(argv);
    if (pid < 0) return 1;
    double shown = 0;
    const Window w = wait_for_picture(d, pid, title, shown);
    if (w == 0) {
        stop(pid);
        return 1;
    }
    sleep_ms(SETTLE_MS);
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) != 0) std::printf("window-size %dx%d\n", a.width, a.height);
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
    XSync(d, False);
    Grabber g(d, w);
    int result = g.ok() ? 0 : 1;
    for (int i = 0; i < count && result == 0; ++i) {
        sleep_ms(REST_MS);
        const auto before = g.grab();
        if (!before) {
            result = 1;
            break;
        }
        const double t0 = now_ms();
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
        XFlush(d);
        bool changed = false;
        while (!changed && now_ms() - t0 < PATIENCE_MS) changed = g.changed_from(*before);
        if (!changed) {
            std::fprintf(stderr, "window_measure: click %d changed nothing in the window\n", i + 1);
            result = 1;
            break;
        }
        std::printf("click-ms %.2f\n", now_ms() - t0);
        std::fflush(stdout);
    }
    const Ended e = stop(pid);
    if (result == 0 && e.status != 128 + SIGTERM) {
        std::fprintf(stderr, "window_measure: the program ended during the clicks (status %d)\n", e.status);
        result = 1;
    }
    return result;
}

int measure_rss(char** argv) {
    const pid_t pid = start(argv);
    if (pid < 0) return 1;
    const Ended e = reap(pid, true);
    std::printf("peak-kb %ld\n", e.peak_kb);
    return e.status;
}

int usage() {
    std::fputs("usage: window_measure start TITLE -- PROGRAM...\n"
               "       window_measure click TITLE X Y BUTTON COUNT -- PROGRAM...\n"
               "       window_measure rss -- PROGRAM...\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int dash = 1;
    while (dash < argc && std::strcmp(argv[dash], "--") != 0) ++dash;
    if (argc < 2 || dash + 1 >= argc) return usage();
    const std::string mode = argv[1];
    char** program = argv + dash + 1;
    if (mode == "rss" && dash == 2) return measure_rss(program);
    if ((mode != "start" || dash != 3) && (mode != "click" || dash != 7)) return usage();
    XSetErrorHandler(ignore_errors);
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "window_measure: cannot open the display\n");
        return 2;
    }
    int result = 0;
    if (mode == "start") {
        result = measure_start(d, argv[2], program);
    } else {
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), button = std::atoi(argv[5]), count = std::atoi(argv[6]);
        if (button < 1 || button > 5 || count < 1) return usage();
        result = measure_clicks(d, argv[2], x, y, static_cast<unsigned>(button), count, program);
    }
    XCloseDisplay(d);
    return result;
}
