// The requests a program sends its X server, as the server takes them (the RECORD
// extension): which windows it makes, every image it puts and every pointer warp, in the
// order they came. Nothing is missed and nothing depends on when a screenshot is taken:
// what a window showed at any moment is the images put into it until then.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace window_test {

struct XRequest {
    enum class Kind { CreateWindow, PutImage, WarpPointer };
    Kind kind = Kind::CreateWindow;
    unsigned long client = 0;  // the sending client's resource base
    unsigned long window = 0;  // made, drawn into, or warped to
    int x = 0, y = 0;          // an image's corner, or where the pointer is put
    int width = 0, height = 0;  // of an image
    std::vector<std::uint32_t> pixels;  // an image's, 0x00RRGGBB, row by row
};

class XRequestLog {
public:
    // Starts recording every client's requests on the display, those that connect later
    // included. The server must put images through the core protocol (start it with
    // MIT-SHM off) for their pixels to be seen.
    explicit XRequestLog(const std::string& display);
    ~XRequestLog();
    XRequestLog(const XRequestLog&) = delete;
    XRequestLog& operator=(const XRequestLog&) = delete;
    bool ok() const { return ok_; }

    // Takes in what has been recorded, until done() holds (checked after each batch) or
    // the time is up; whether it held.
    bool wait_until(const std::function<bool()>& done, std::chrono::duration<double> timeout);
    const std::vector<XRequest>& requests() const { return requests_; }
    // The requests of the client that made this window, in order; empty until its
    // making has been recorded.
    std::vector<XRequest> of_window_owner(unsigned long window) const;

    // Called with each recorded request (public for the extension's callback).
    void take(unsigned long client, const unsigned char* data, std::size_t bytes);

private:
    void* control_ = nullptr;  // the Xlib connections (Xlib's header stays out of the tests)
    void* data_ = nullptr;
    unsigned long context_ = 0;
    int xi_opcode_ = -1;
    bool ok_ = false;
    std::vector<XRequest> requests_;
};

}  // namespace window_test
