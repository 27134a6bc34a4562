// Captures what the code under test writes to standard output (printf and all), at
// the file descriptor level.
#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

class StdoutCapture {
public:
    StdoutCapture();  // starts capturing
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Stops capturing (once) and returns everything written meanwhile.
    std::string finish();

private:
    std::string sink_path_;
    std::FILE* sink_ = nullptr;
    int saved_fd_ = -1;
    std::string text_;
};

}  // namespace testing_support
