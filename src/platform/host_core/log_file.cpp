#include "platform/log_file.hpp"

#include "platform/terminal_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the regular file at path, the one log describes, has a line with STARTOFDATA
// in it; read through a descriptor of its own, so that the log's is left as it is.
bool holds_start_marker(const std::string& path, const struct stat& log) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;  // a log that can only be written to is no point file we can read
    struct stat st {};
    bool found = false;
    if (::fstat(fd, &st) == 0 && same_file(st, log)) {
        constexpr std::string_view MARKER = "STARTOFDATA";
        // The marker may lie across two reads: the last characters of one come first in the next.
        char buf[8192];
        std::size_t kept = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buf + kept, sizeof buf - kept);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            const std::string_view text(buf, kept + static_cast<std::size_t>(n));
            if (text.find(MARKER) != std::string_view::npos) {
                found = true;
                break;
            }
            kept = std::min(text.size(), MARKER.size() - 1);
            std::memmove(buf, text.data() + text.size() - kept, kept);
        }
    }
    ::close(fd);
    return found;
}

}  // namespace

LogFile::LogFile(std::string program, std::FILE* messages) : program_(std::move(program)), messages_(messages) {}

LogFile::~LogFile() { close(); }

LogFile::LogFile(LogFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      program_(std::move(other.program_)),
      messages_(other.messages_),
      error_(std::move(other.error_)) {}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        program_ = std::move(other.program_);
        messages_ = other.messages_;
        error_ = std::move(other.error_);
    }
    return *this;
}

void LogFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LogFile::open(const std::string& path, std::string& error, const std::string& point_file) {
    close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    const int flags = fd >= 0 ? ::fcntl(fd, F_GETFL) : -1;
    // Later writes wait for a slow reader rather than lose a line.
    if (fd < 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error_ = error = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Appending to the point file would make the next run read the log as points. Opened
    // for appending and not yet written to, the file is still as it was.
    struct stat log {}, points {};
    const char* refused = nullptr;
    if (::fstat(fd, &log) == 0 && S_ISREG(log.st_mode)) {
        if (!point_file.empty() && ::stat(point_file.c_str(), &points) == 0 && same_file(log, points))
            refused = "it is the point file";
        else if (log.st_size > 0 && holds_start_marker(path, log))
            refused = "it is a point file (it has a STARTOFDATA line)";
    }
    if (refused != nullptr) {
        error_ = error = refused;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

bool LogFile::write(std::string_view line) {
    if (fd_ < 0) return false;
    std::string text(line);
    text += '\n';
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? std::strerror(errno) : "nothing written";
            close();
            if (messages_ != nullptr) {
                std::fprintf(messages_, "%s: cannot write the log %s: %s\n", program_.c_str(), shown(path_).c_str(),
                             error_.c_str());
                std::fflush(messages_);
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace pc
