// The session's log on disk, for a host that keeps it in a file: appended to a line at a
// time, each line written through at once, so that nothing is lost when the program is
// killed.
#pragma once

#include <string>
#include <string_view>

namespace pc {

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&& other) noexcept;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens path to append to, making it if it is not there; false with the reason in
    // error. The name is used as it is: no shell, no pattern. A FIFO with no reader is
    // refused rather than waited on.
    bool open(const std::string& path, std::string& error);
    bool is_open() const { return fd_ >= 0; }
    // The line and a line feed, in one write. False when it could not be written; the
    // file is closed then, and later lines go nowhere.
    bool write(std::string_view line);
    // Why the last open or write failed.
    const std::string& error() const { return error_; }

private:
    void close();
    int fd_ = -1;
    std::string error_;
};

}  // namespace pc
