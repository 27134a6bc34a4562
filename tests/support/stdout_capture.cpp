#include "support/stdout_capture.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace testing_support {

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    // A named file rather than tmpfile(): emscripten's dup2 opens the file again by its
    // name, so the sink must keep one, and must not be opened exclusively.
    sink_path_ = (std::filesystem::temp_directory_path() / "vemra-stdout-XXXXXX").string();
    const int fd = mkstemp(sink_path_.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    sink_ = std::fopen(sink_path_.c_str(), "w+");
    if (sink_ == nullptr) throw std::runtime_error("cannot open " + sink_path_);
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
    std::remove(sink_path_.c_str());
    return text_;
}

}  // namespace testing_support
