#include "platform/hosts/web/web_host.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/host.hpp"
#include "platform/hosts/web/keys.hpp"
#include "screen/gfx.hpp"

// The page's side. Module is this instance of the program: the page gives it its canvas
// and the onFrame and onTone hooks, and marks it stopped when it starts another.

// The frame as RGBA bytes onto the canvas, whose own size is the screen's.
EM_JS(void, vemra_js_show, (const std::uint8_t* rgba, int width, int height), {
    if (!Module.vemraImage) {
        Module.vemraContext = Module.canvas.getContext("2d", {alpha : false});
        Module.vemraImage = Module.vemraContext.createImageData(width, height);
    }
    Module.vemraImage.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    Module.vemraContext.putImageData(Module.vemraImage, 0, 0);
    if (Module.onFrame) Module.onFrame();
});

// The browser's own pointer stands for the driver's cursor.
EM_JS(void, vemra_js_cursor, (int visible), { Module.canvas.style.cursor = visible ? "default" : "none"; });

// The text screen: nothing drawn on the canvas, the pointer an ordinary one.
EM_JS(void, vemra_js_blank, (), {
    const ctx = Module.canvas.getContext("2d", {alpha : false});
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, Module.canvas.width, Module.canvas.height);
    Module.canvas.style.cursor = "";
});

EM_JS(void, vemra_js_tone, (double hz), {
    if (Module.onTone) Module.onTone(hz);
});

// Where the canvas stands in the page, for positions of events outside it.
EM_JS(void, vemra_js_canvas_rect, (double* out), {
    const r = Module.canvas.getBoundingClientRect();
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

// Yields to the browser until an input event arrives or ms have passed. A program the
// page has replaced by a new one is never resumed.
EM_ASYNC_JS(void, vemra_js_wait, (int ms), {
    const never = () => new Promise(() => {});
    if (Module.vemraStopped) await never();
    await new Promise(resolve => {
        Module.vemraWake = resolve;
        Module.vemraTimer = setTimeout(resolve, ms);
    });
    clearTimeout(Module.vemraTimer);
    Module.vemraWake = null;
    if (Module.vemraStopped) await never();
});

EM_JS(void, vemra_js_wake, (), {
    if (Module.vemraWake) Module.vemraWake();
});

namespace pc::web {
namespace {

// The longest one idle wait lasts; any event ends it at once, so this only bounds how
// long the program goes without a look at its own state.
constexpr int kIdleWaitMs = 250;
// Polls closer together than this are the program's wait loop rather than its work.
constexpr double kTightPollMs = 2.0;
// What the PC's keyboard buffer holds; keys beyond it are dropped, as there.
constexpr std::size_t kKeyBuffer = 15;
// Button changes kept for reading; far more than a person can click between two polls.
constexpr std::size_t kButtonQueue = 64;

constexpr const char* kCanvas = "#screen";

bool same(const MouseSample& a, const MouseSample& b) {
    return a.x == b.x && a.y == b.y && a.buttons == b.buttons;
}

// DOM button numbers to the driver's mask bits.
unsigned button_bit(unsigned short button) {
    switch (button) {
    case 0: return 1;  // left
    case 1: return 4;  // middle
    case 2: return 2;  // right
    default: return 0;
    }
}

class WebHost final : public Host {
public:
    WebHost() : start_(emscripten_get_now()) {
        rgba_.assign(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 4, 0);
        emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &WebHost::on_mouse_down);
        // Releases and drags are followed past the canvas's edges, as a window's are.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::on_mouse_up);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::on_mouse_move);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::on_key_down);
    }

    void set_mode(int mode) override {
        graphics_ = mode == GFX_GRAPHICS_MODE;
        cursor_shown_ = -1;
        if (!graphics_) {
            clicks_.clear();
            now_.buttons = 0;
            vemra_js_blank();
        }
    }

    void present(const Frame& frame) override {
        if (!graphics_ || frame.pixels == nullptr) return;
        if (!frame.pixels_changed) {  // only the pointer moved: the browser's own to show
            show_cursor(frame.cursor_visible);
            return;
        }
        auto* out = rgba_.data();
        for (std::size_t i = 0; i < static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT; ++i, out += 4) {
            const std::uint32_t rgb = frame.rgb[frame.pixels[i] & 15u];
            out[0] = static_cast<std::uint8_t>(rgb >> 16);
            out[1] = static_cast<std::uint8_t>(rgb >> 8);
            out[2] = static_cast<std::uint8_t>(rgb);
            out[3] = 255;
        }
        vemra_js_show(rgba_.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
        show_cursor(frame.cursor_visible);
    }

    MouseSample read_mouse() override {
        if (clicks_.empty() && same(now_, reported_) && may_sleep()) vemra_js_wait(kIdleWaitMs);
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

    // A page cannot move the person's pointer: the driver's position moves, and the
    // pointer takes over again at its next movement.
    void warp_mouse(int x, int y) override {
        now_.x = std::clamp(x, 0, SCREEN_WIDTH - 1);
        now_.y = std::clamp(y, 0, SCREEN_HEIGHT - 1);
    }

    bool key_waiting() override {
        if (keys_.size() == keys_seen_ && may_sleep()) vemra_js_wait(kIdleWaitMs);
        const bool news = keys_.size() != keys_seen_;
        keys_seen_ = keys_.size();
        polled(news);
        return !keys_.empty();
    }

    int read_key() override {
        if (keys_.empty()) {
            while (keys_.empty()) vemra_js_wait(kIdleWaitMs);
            // The program read no mouse while it waited for the key: buttons pressed and
            // let go meanwhile are no clicks it sees later, as with the PC's driver.
            clicks_.clear();
        }
        const int k = keys_.front();
        keys_.pop_front();
        keys_seen_ = keys_.size();
        return k;
    }

    void tone(double hz) override {
        vemra_js_tone(hz);
        // The program busy-waits on the clock for the tone's length and reads no mouse:
        // as with a blocking key read, what the buttons did meanwhile is gone.
        if (hz <= 0.0 && tone_on_) clicks_.clear();
        tone_on_ = hz > 0.0;
    }

    // The tone's length is measured by reading this again and again: a read soon after
    // the last one yields to the browser for a millisecond first.
    std::int32_t millis() override {
        if (emscripten_get_now() - last_millis_ < 1.0) vemra_js_wait(1);
        last_millis_ = emscripten_get_now();
        return static_cast<std::int32_t>(static_cast<std::int64_t>(last_millis_ - start_));
    }

    // The page has no close button of its own: the program ends only its own way.
    int quit_request() override { return -1; }

    void quit(int) override {
        vemra_js_tone(0.0);
        emscripten_html5_remove_all_event_listeners();
    }

private:
    void show_cursor(bool visible) {
        if (cursor_shown_ == (visible ? 1 : 0)) return;
        cursor_shown_ = visible ? 1 : 0;
        vemra_js_cursor(cursor_shown_);
    }

    bool may_sleep() const { return last_poll_empty_ && emscripten_get_now() - last_poll_end_ < kTightPollMs; }

    void polled(bool found_news) {
        last_poll_empty_ = !found_news;
        last_poll_end_ = emscripten_get_now();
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

    void button_change(const EmscriptenMouseEvent& e, bool down) {
        const unsigned bit = button_bit(e.button);
        if (!graphics_ || bit == 0) return;
        to_pixel(e.clientX, e.clientY, now_.x, now_.y);
        const unsigned before = now_.buttons;
        now_.buttons = down ? (before | bit) : (before & ~bit);
        // Every change is kept, so that a press and release between two polls is still
        // read as a click.
        if (now_.buttons != before && clicks_.size() < kButtonQueue) clicks_.push_back(now_);
        vemra_js_wake();
    }

    static EM_BOOL on_mouse_down(int, const EmscriptenMouseEvent* e, void* self) {
        static_cast<WebHost*>(self)->button_change(*e, true);
        return EM_TRUE;  // no text selection, no middle-button scrolling
    }

    static EM_BOOL on_mouse_up(int, const EmscriptenMouseEvent* e, void* self) {
        static_cast<WebHost*>(self)->button_change(*e, false);
        return EM_FALSE;
    }

    static EM_BOOL on_mouse_move(int, const EmscriptenMouseEvent* e, void* self) {
        auto& h = *static_cast<WebHost*>(self);
        if (!h.graphics_) return EM_FALSE;
        int x = 0, y = 0;
        // Outside the canvas the pointer counts only while a button is held on it.
        if (to_pixel(e->clientX, e->clientY, x, y) || h.now_.buttons != 0) {
            h.now_.x = x;
            h.now_.y = y;
            vemra_js_wake();
        }
        return EM_FALSE;
    }

    static EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void* self) {
        auto& h = *static_cast<WebHost*>(self);
        const KeyPress press{e->key, e->ctrlKey != 0, e->altKey != 0, e->metaKey != 0};
        const int code = pc_key_code(press);
        if (code == 0) return EM_FALSE;
        if (h.keys_.size() < kKeyBuffer) h.keys_.push_back(code);
        vemra_js_wake();
        return page_keeps_key(press) ? EM_TRUE : EM_FALSE;
    }

    std::vector<std::uint8_t> rgba_;
    bool graphics_ = false;
    int cursor_shown_ = -1;  // -1 unknown

    MouseSample now_{SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, 0};
    MouseSample reported_{-1, -1, 0};
    bool tone_on_ = false;
    std::deque<MouseSample> clicks_;
    std::deque<int> keys_;
    std::size_t keys_seen_ = 0;

    bool last_poll_empty_ = false;
    double last_poll_end_ = -1.0;
    double start_ = 0.0;
    double last_millis_ = -1.0;
};

}  // namespace

void install() {
    static WebHost host;
    set_host(&host);
}

}  // namespace pc::web

// The page calls this before it starts the program afresh: no more events reach this
// instance, and no sound.
extern "C" EMSCRIPTEN_KEEPALIVE void vemra_web_stop() {
    vemra_js_tone(0.0);
    emscripten_html5_remove_all_event_listeners();
}
