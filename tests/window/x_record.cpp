/*
 * Records chosen requests that clients send to an X server and turns them into XRequest entries.
 * The constructor opens two connections: one sets up and tears down the record context, the other
 * receives the recorded data. Nothing comes in by itself: wait_until has Xlib process the data
 * connection, which calls on_record, which hands the bytes to take, which parses them and appends
 * to requests_. The caller's condition is then tested in the same thread, so the list needs no
 * lock.
 */
#include "x_record.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XI2proto.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

namespace window_test {
namespace {

using Clock = std::chrono::steady_clock;

void on_record(XPointer closure, XRecordInterceptData* d) {
    // Other categories, such as the start-of-data notice, carry no client request. data_len counts
    // 4-byte units, so 6 means 24 bytes, the size of a core WarpPointer.
    if (d->category == XRecordFromClient && d->data != nullptr)
        reinterpret_cast<XRequestLog*>(closure)->take(d->id_base, d->data, std::size_t{d->data_len} * 4);
    // The callback owns the intercept data, so it is freed whether or not it was used.
    XRecordFreeData(d);
}

// Request fields in the client's byte order, which is this machine's: the clients
// recorded run beside the test.
template <typename T>
T field(const unsigned char* p) {
    T v{};
    std::memcpy(&v, p, sizeof v);
    return v;
}

Display* dpy(void* p) { return static_cast<Display*>(p); }

}  // namespace

XRequestLog::XRequestLog(const std::string& display) {
    control_ = XOpenDisplay(display.c_str());
    data_ = XOpenDisplay(display.c_str());
    Display* c = dpy(control_);
    if (c == nullptr || data_ == nullptr) return;
    int major = 0, minor = 0, event = 0, error = 0;
    if (!XRecordQueryVersion(c, &major, &minor)) return;
    // With -1 the range below is left out and take skips its XInput branch.
    if (!XQueryExtension(c, "XInputExtension", &xi_opcode_, &event, &error)) xi_opcode_ = -1;
    // Images are read as 32 bits a pixel, as the server keeps its 24-bit depth.
    int formats = 0;
    XPixmapFormatValues* f = XListPixmapFormats(c, &formats);
    bool depth24_in_32 = false;
    for (int i = 0; i < formats; ++i) depth24_in_32 |= f[i].depth == 24 && f[i].bits_per_pixel == 32;
    if (f != nullptr) XFree(f);
    if (!depth24_in_32) return;

    std::vector<XRecordRange*> ranges;
    for (const unsigned char op : {X_CreateWindow, X_WarpPointer, X_PutImage}) {
        XRecordRange* r = XRecordAllocRange();
        r->core_requests.first = r->core_requests.last = op;
        ranges.push_back(r);
    }
    if (xi_opcode_ > 0) {  // SDL warps through XInput 2 where it can
        XRecordRange* r = XRecordAllocRange();
        r->ext_requests.ext_major.first = r->ext_requests.ext_major.last = static_cast<unsigned char>(xi_opcode_);
        r->ext_requests.ext_minor.first = r->ext_requests.ext_minor.last = X_XIWarpPointer;
        ranges.push_back(r);
    }
    XRecordClientSpec all = XRecordAllClients;
    context_ = XRecordCreateContext(c, 0, &all, 1, ranges.data(), static_cast<int>(ranges.size()));
    for (XRecordRange* r : ranges) XFree(r);
    // Requests on two connections have no order between them, so this round trip makes sure the
    // context exists before the data connection enables it.
    XSync(c, False);
    if (context_ == 0) return;
    // Returns without waiting; on_record runs later, from XRecordProcessReplies. It is given a raw
    // pointer to this object, which must therefore stay where it is while recording.
    ok_ = XRecordEnableContextAsync(dpy(data_), context_, on_record, reinterpret_cast<XPointer>(this)) != 0;
}

XRequestLog::~XRequestLog() {
    if (context_ != 0) {
        // Recording ends through the control connection, because the data connection is taken up
        // by the enabled context.
        XRecordDisableContext(dpy(control_), context_);
        XSync(dpy(control_), False);
        XRecordFreeContext(dpy(control_), context_);
    }
    if (data_ != nullptr) XCloseDisplay(dpy(data_));
    if (control_ != nullptr) XCloseDisplay(dpy(control_));
}

bool XRequestLog::wait_until(const std::function<bool()>& done, std::chrono::duration<double> timeout) {
    if (!ok_) return false;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    for (;;) {
        XRecordProcessReplies(dpy(data_));
        // Tested before the clock, so a zero timeout still takes in what has arrived and gets one
        // answer.
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(dpy(data_)), POLLIN, 0};
        // The 100 ms cap has done() asked again even when no data arrives, as it may depend on
        // something other than the log.
        poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
}

std::vector<XRequest> XRequestLog::of_window_owner(unsigned long window) const {
    const auto made = std::find_if(requests_.begin(), requests_.end(), [&](const XRequest& r) {
        return r.kind == XRequest::Kind::CreateWindow && r.window == window;
    });
    if (made == requests_.end()) return {};
    std::vector<XRequest> out;
    for (const XRequest& r : requests_)
        if (r.client == made->client) out.push_back(r);
    return out;
}

void XRequestLog::take(unsigned long client, const unsigned char* d, std::size_t bytes) {
    if (bytes < 4) return;
    XRequest r;
    r.client = client;
    if (d[0] == X_CreateWindow && bytes >= 8) {
        r.kind = XRequest::Kind::CreateWindow;
        r.window = field<std::uint32_t>(d + 4);
    } else if (d[0] == X_WarpPointer && bytes >= 24) {
        r.kind = XRequest::Kind::WarpPointer;
        r.window = field<std::uint32_t>(d + 8);
        r.x = field<std::int16_t>(d + 20);
        r.y = field<std::int16_t>(d + 22);
    } else if (xi_opcode_ > 0 && d[0] == xi_opcode_ && d[1] == X_XIWarpPointer && bytes >= 32) {
        r.kind = XRequest::Kind::WarpPointer;
        r.window = field<std::uint32_t>(d + 8);
        // For example 6553600 / 65536 gives 100; a fraction is cut off toward zero.
        r.x = field<std::int32_t>(d + 24) / 65536;  // 16.16 fixed point
        r.y = field<std::int32_t>(d + 28) / 65536;
    } else if (d[0] == X_PutImage) {
        // A request too long for its 16-bit length has 0 there and the length after it.
        const std::size_t at = field<std::uint16_t>(d + 2) == 0 ? 8 : 4;
        // The fixed fields end 20 bytes after `at`, so a normal request needs 24 bytes and a long
        // one 28.
        if (bytes < at + 20) return;
        r.kind = XRequest::Kind::PutImage;
        r.window = field<std::uint32_t>(d + at);
        r.width = field<std::uint16_t>(d + at + 8);
        r.height = field<std::uint16_t>(d + at + 10);
        r.x = field<std::int16_t>(d + at + 12);
        r.y = field<std::int16_t>(d + at + 14);
        const unsigned left_pad = d[at + 16], depth = d[at + 17];
        const std::size_t n = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
        // Only the pixmaps of a 24-bit window are read; anything else is kept as an
        // image of no known pixels, which cannot pass for a picture.
        if (d[1] == ZPixmap && depth == 24 && left_pad == 0 && bytes >= at + 20 + n * 4) {
            r.pixels.resize(n);
            // The top byte is unused at depth 24, so it is masked off: 0xFF102030 is stored as
            // 0x00102030.
            for (std::size_t i = 0; i < n; ++i) r.pixels[i] = field<std::uint32_t>(d + at + 20 + i * 4) & 0xFFFFFFu;
        }
    } else {
        return;
    }
    requests_.push_back(std::move(r));
}

}  // namespace window_test
