#include "support/stdout_capture.hpp"

#include <unistd.h>

#include <stdexcept>

namespace testing_support {

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    sink_ = std::tmpfile();
    if (sink_ == nullptr) throw std::runtime_error("tmpfile failed");
    saved_fd_ = dup(STDOUT_FILENO);
    dup2(fileno(sink_), STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() { finish(); }

std::string StdoutCapture::finish() {
    if (saved_fd_ < 0) return text_;
    std::fflush(stdout);
    dup2(saved_fd_, STDOUT_FILENO);
    close(saved_fd_);
    saved_fd_ = -1;
    std::rewind(sink_);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, sink_)) > 0;) text_.append(buf, n);
    std::fclose(sink_);
    sink_ = nullptr;
    return text_;
}

}  // namespace testing_support
