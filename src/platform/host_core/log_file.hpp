// The session's log on disk, for a host that keeps it in a file: appended to a line at a
// time, each line written through at once, so that nothing is lost when the program is
// killed. A line that cannot be written ends the log, with one message: a full disk
// would otherwise say so once a line, and a log with a hole in it records nothing sure.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pc {

class LogFile {
public:
    // program names the message ("vemra", "vemra-replay"); messages is where it goes,
    // or nullptr for nowhere.
    explicit LogFile(std::string program = "vemra", std::FILE* messages = stderr);
    ~LogFile();
    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&& other) noexcept;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens path to append to, making it if it is not there; false with the reason in
    // error. The name is used as it is: no shell, no pattern. A FIFO with no reader is
    // refused rather than waited on. A point file is never a log: the file point_file
    // names (the same file by any path) is refused, and so is an existing file with a
    // STARTOFDATA line; nothing is written to a file refused.
    bool open(const std::string& path, std::string& error, const std::string& point_file = {});
    bool is_open() const { return fd_ >= 0; }
    // The line and a line feed, in one write. False when it could not be written: the
    // file is closed then with "PROGRAM: cannot write the log PATH: REASON" to the
    // messages, and later lines go nowhere and say nothing.
    bool write(std::string_view line);
    // Why the last open or write failed.
    const std::string& error() const { return error_; }

private:
    void close();
    int fd_ = -1;
    std::string path_;
    std::string program_;
    std::FILE* messages_ = nullptr;
    std::string error_;
};

}  // namespace pc
