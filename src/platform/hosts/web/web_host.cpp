#include "platform/hosts/web/web_host.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "dom_keys.hpp"
#include "platform/frame_bytes.hpp"
#include "platform/host_core.hpp"
#include "platform/text_runs.hpp"

// The page's side. Module is this instance of the program: the page gives it its canvas,
// its files and the onFrame, onTone, onText and onLog hooks, and marks it stopped when it
// starts another.
// What the page and the module share is named in quotes, which the JS minifier keeps;
// the module's own properties it may rename.

// The frame as RGBA bytes onto the canvas, whose own size is the screen's.
EM_JS(void, vemra_js_show, (const std::uint8_t* rgba, int width, int height), {
    if (!Module.vemraImage) {
        Module.vemraContext = Module["canvas"].getContext("2d", {alpha : false});
        Module.vemraImage = Module.vemraContext.createImageData(width, height);
    }
    Module.vemraImage.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    Module.vemraContext.putImageData(Module.vemraImage, 0, 0);
    if (Module["onFrame"]) Module["onFrame"]();
});

// The browser's own pointer stands for the driver's cursor, over the canvas and the text
// laid over it, which stand together in the canvas's parent.
EM_JS(void, vemra_js_cursor, (int visible), { Module["canvas"].parentNode.style.cursor = visible ? "default" : "none"; });

// The text screen: nothing drawn on the canvas, the pointer an ordinary one.
EM_JS(void, vemra_js_blank, (), {
    const canvas = Module["canvas"];
    const ctx = canvas.getContext("2d", {alpha : false});
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    canvas.parentNode.style.cursor = "";
});

// The screen's text, one run a line as text_lines() writes them, for the page to lay
// over the canvas; the table, every row and each cell whole, as table_text() writes it,
// for the page's table and its Copy; and a line of the session's log.
EM_JS(void, vemra_js_text, (const char* lines, const char* table), {
    if (Module["onText"]) Module["onText"](UTF8ToString(lines), UTF8ToString(table));
});
EM_JS(void, vemra_js_log, (const char* line), {
    if (Module["onLog"]) Module["onLog"](UTF8ToString(line));
});

EM_JS(void, vemra_js_tone, (double hz), {
    if (Module["onTone"]) Module["onTone"](hz);
});

// Where the canvas stands in the page, for positions of events outside it.
EM_JS(void, vemra_js_canvas_rect, (double* out), {
    const r = Module["canvas"].getBoundingClientRect();
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

// Yields to the browser until an input event arrives or ms have passed. A program the
// page has replaced by a new one is never resumed: its wait is left pending with nothing
// that could end it (no timer, no wake), so that the instance can be let go of.
EM_ASYNC_JS(void, vemra_js_wait, (int ms), {
    const never = () => new Promise(() => {});
    if (Module["vemraStopped"]) await never();
    await new Promise(resolve => {
        Module.vemraWake = resolve;
        Module.vemraTimer = setTimeout(resolve, ms);
    });
    clearTimeout(Module.vemraTimer);
    Module.vemraWake = null;
    if (Module["vemraStopped"]) await never();
});

// The files the page gave the program, by name, as byte arrays: whether there is one of
// this name, and up to n of its bytes from offset on into out (how many).
EM_JS(int, vemra_js_has_file, (const char* name), {
    const files = Module["files"];
    return files && files[UTF8ToString(name)] instanceof Uint8Array ? 1 : 0;
});

// The point file's name as UTF-8 into out[0 .. size - 1], NUL-ended, when it fits; its
// length in bytes.
EM_JS(int, vemra_js_file_name, (char* out, int size), {
    const name = new TextEncoder().encode(Module["fileName"] || "");
    if (name.length < size) {
        HEAPU8.set(name, out);
        HEAPU8[out + name.length] = 0;
    }
    return name.length;
});

EM_JS(int, vemra_js_read_file, (const char* name, double offset, char* out, int n), {
    const part = Module["files"][UTF8ToString(name)].subarray(offset, offset + n);
    HEAPU8.set(part, out);
    return part.length;
});

// The browser's offset of its local time from UTC at t (seconds since 1970), in seconds
// east; NaN for a time it cannot hold.
EM_JS(double, vemra_js_utc_offset, (double t), { return -new Date(t * 1000).getTimezoneOffset() * 60; });
EM_JS(void, vemra_js_halt, (), {
    if (Module["vemraHalt"]) Module["vemraHalt"]();
});

EM_JS(void, vemra_js_wake, (), {
    if (Module.vemraWake) Module.vemraWake();
});

// The DOM events the program hears, handed to the host as they come: presses on the
// canvas or on the page's text over it (the canvas's parent holds both); releases, moves
// and keys anywhere in the window, so that a release or a drag past the canvas's edges
// still counts, as a window's does. A left press also selects the text over the canvas;
// another press is the page's alone (no middle-button scrolling), and so is a key the
// host says so of. A key's name reaches the host as UTF-8 in key[0 .. size - 1],
// NUL-ended; a longer one as no name at all.
EM_JS(void, vemra_js_listen, (char* key, int size), {
    // A program replaced while it was still loading starts with its stop already asked for.
    if (Module["vemraStopped"]) return;
    const stops = [];
    const listen = (target, type, handle) => {
        target.addEventListener(type, handle, true);
        stops.push(() => target.removeEventListener(type, handle, true));
    };
    listen(Module["canvas"].parentNode, "mousedown", e => {
        _vemra_web_button(e.button, 1, e.clientX, e.clientY);
        if (e.button != 0) e.preventDefault();
    });
    listen(window, "mouseup", e => _vemra_web_button(e.button, 0, e.clientX, e.clientY));
    listen(window, "mousemove", e => _vemra_web_move(e.clientX, e.clientY));
    listen(window, "keydown", e => {
        // Keys typed into the page's own fields (the Pattern panel's inputs) are theirs.
        const t = e.target;
        if (t && (t.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(t.tagName))) return;
        const name = new TextEncoder().encode(e.key || "");
        const n = name.length < size ? name.length : 0;
        HEAPU8.set(name.subarray(0, n), key);
        HEAPU8[key + n] = 0;
        if (_vemra_web_key(e.ctrlKey, e.altKey, e.metaKey)) e.preventDefault();
    });
    // What the page calls when it replaces this program, at whatever stage: no more events
    // reach it, and its wait, if it is in one, never ends.
    Module["vemraHalt"] = () => {
        stops.forEach(stop => stop());
        stops.length = 0;
        clearTimeout(Module.vemraTimer);
        Module.vemraWake = null;
    };
});

namespace pc::web {
namespace {

// A file the page gave, read a block at a time as the program asks for it: the page keeps
// the bytes, which may be many more than the module's memory holds.
struct PageFile {
    std::string name;
    double offset = 0;

    static ssize_t read(void* self, char* out, std::size_t n) {
        auto& f = *static_cast<PageFile*>(self);
        const int got = vemra_js_read_file(f.name.c_str(), f.offset, out, static_cast<int>(std::min<std::size_t>(n, INT_MAX)));
        f.offset += got;
        return got;
    }

    static int close(void* self) {
        delete static_cast<PageFile*>(self);
        return 0;
    }

    static std::FILE* open(const char* name) {
        if (vemra_js_has_file(name) == 0) return nullptr;
        auto* f = new PageFile{name};
        std::FILE* file = fopencookie(f, "rb", {&PageFile::read, nullptr, nullptr, &PageFile::close});
        if (file == nullptr) delete f;
        return file;
    }
};

// DOM button numbers to the mouse's buttons.
bool dom_button(unsigned short dom, Button& out) {
    switch (dom) {
    case 0: out = Button::Left; return true;
    case 1: out = Button::Middle; return true;
    case 2: out = Button::Right; return true;
    default: return false;
    }
}

class WebHost final : public HostCore {
public:
    WebHost() : start_(emscripten_get_now()) {
        rgba_.assign(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * RGBA_BYTES, 0);
        vemra_js_listen(key_name_.data(), static_cast<int>(key_name_.size()));
    }

    // ---- the DOM's events, from vemra_js_listen ----
    void button_change(unsigned short dom, bool down, long client_x, long client_y) {
        Button b{};
        if (!graphics_ || !dom_button(dom, b)) return;
        int x = pointer().x, y = pointer().y;  // kept where the canvas has no size to measure
        to_pixel(client_x, client_y, x, y);
        button(b, down, x, y);
        vemra_js_wake();
    }

    void pointer_move(long client_x, long client_y) {
        if (!graphics_) return;
        int x = 0, y = 0;
        // Outside the canvas the pointer counts only while a button is held on it.
        if (to_pixel(client_x, client_y, x, y) || buttons_held()) {
            pointer_at(x, y);
            vemra_js_wake();
        }
    }

    // Whether the page keeps the press from the browser.
    bool key_down(bool ctrl, bool alt, bool meta) {
        const KeyPress press{key_name_.data(), ctrl, alt, meta};
        // Select-all and copy are the browser's: a result shown until the next key stays.
        if (browser_selection_key(press) || !key(press)) return false;
        vemra_js_wake();
        return page_keeps_key(press);
    }

    void set_mode(ScreenKind kind) override {
        graphics_ = kind == ScreenKind::Graphics;
        cursor_shown_ = -1;
        if (!graphics_) {
            release_buttons();
            vemra_js_blank();
        }
    }

    // The pixels first, then the text laid over them: the canvas changes as soon as it can.
    void present(const Frame& frame) override {
        show_pixels(frame);
        if (frame.text_changed) vemra_js_text(text_lines(frame.text).c_str(), table_text(frame.table).c_str());
    }

    void log_line(std::string_view line) override { vemra_js_log(std::string(line).c_str()); }

    // A page cannot move the person's pointer: the driver's position moves, and the
    // pointer takes over again at its next movement.
    void warp_mouse(int x, int y) override { pointer_at(x, y); }

    // The tone's length is measured by reading this again and again: a read soon after
    // the last one yields to the browser for a millisecond first.
    std::int32_t millis() override {
        if (emscripten_get_now() - last_millis_ < 1.0) vemra_js_wait(1);
        last_millis_ = emscripten_get_now();
        return static_cast<std::int32_t>(static_cast<std::int64_t>(last_millis_ - start_));
    }

    bool utc_offset(std::time_t t, long& seconds) override {
        const double offset = vemra_js_utc_offset(static_cast<double>(t));
        if (!std::isfinite(offset)) return false;
        seconds = static_cast<long>(offset);
        return true;
    }

    // The page has no file system: its one file is the one it was given.
    std::FILE* open_own_file(const char* name) override { return PageFile::open(name); }

    // The page has no close button of its own: the program ends only its own way, and no
    // quit is ever requested.
    void quit(int) override {
        vemra_js_tone(0.0);
        vemra_js_halt();
    }

private:
    // Events reach the host between the program's waits, as the browser hands them over.
    void pump_events() override {}
    void wait_for_events(int ms) override { vemra_js_wait(ms); }
    double now_ms() override { return emscripten_get_now(); }
    void play_tone(double hz) override { vemra_js_tone(hz); }

    void show_pixels(const Frame& frame) {
        if (!graphics_ || frame.pixels == nullptr) return;
        if (!frame.pixels_changed) {  // only the pointer moved: the browser's own to show
            show_cursor(frame.cursor_visible);
            return;
        }
        frame_bytes(frame, RGBA_BYTES, rgba_);
        vemra_js_show(rgba_.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
        show_cursor(frame.cursor_visible);
    }

    void show_cursor(bool visible) {
        if (cursor_shown_ == (visible ? 1 : 0)) return;
        cursor_shown_ = visible ? 1 : 0;
        vemra_js_cursor(cursor_shown_);
    }

    // A client position to the screen's pixel; false when it lies outside the canvas.
    static bool to_pixel(long client_x, long client_y, int& x, int& y) {
        double r[4];
        vemra_js_canvas_rect(r);
        if (r[2] <= 0 || r[3] <= 0) return false;
        const double fx = (static_cast<double>(client_x) - r[0]) * SCREEN_WIDTH / r[2];
        const double fy = (static_cast<double>(client_y) - r[1]) * SCREEN_HEIGHT / r[3];
        const bool inside = fx >= 0 && fx < SCREEN_WIDTH && fy >= 0 && fy < SCREEN_HEIGHT;
        x = static_cast<int>(std::clamp(std::floor(fx), 0.0, SCREEN_WIDTH - 1.0));
        y = static_cast<int>(std::clamp(std::floor(fy), 0.0, SCREEN_HEIGHT - 1.0));
        return inside;
    }

    std::vector<std::uint8_t> rgba_;
    std::array<char, 32> key_name_{};  // the last key's name, as the page wrote it
    bool graphics_ = false;
    int cursor_shown_ = -1;  // -1 unknown
    double start_ = 0.0;
    double last_millis_ = -1.0;
};

WebHost* the_host = nullptr;

}  // namespace

void install() {
    static WebHost host;
    the_host = &host;
    set_host(&host);
}

std::string page_file_name() {
    std::vector<char> name(65);
    int n = vemra_js_file_name(name.data(), static_cast<int>(name.size()));
    if (n >= static_cast<int>(name.size())) {
        name.assign(static_cast<std::size_t>(n) + 1, '\0');
        n = vemra_js_file_name(name.data(), static_cast<int>(name.size()));
    }
    return n > 0 && n < static_cast<int>(name.size()) ? std::string(name.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace pc::web

// The DOM's events, as vemra_js_listen hands them over.
extern "C" EMSCRIPTEN_KEEPALIVE void vemra_web_button(int dom, int down, int client_x, int client_y) {
    pc::web::the_host->button_change(static_cast<unsigned short>(dom), down != 0, client_x, client_y);
}
extern "C" EMSCRIPTEN_KEEPALIVE void vemra_web_move(int client_x, int client_y) {
    pc::web::the_host->pointer_move(client_x, client_y);
}
extern "C" EMSCRIPTEN_KEEPALIVE int vemra_web_key(int ctrl, int alt, int meta) {
    return pc::web::the_host->key_down(ctrl != 0, alt != 0, meta != 0) ? 1 : 0;
}
