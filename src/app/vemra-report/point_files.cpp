#include "point_files.hpp"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "geometry/points.hpp"

namespace vemra::report {
namespace {

// Opened without blocking, then looked at through the same descriptor, so that nothing
// can swap the file between the look and the read.
std::FILE* open_regular_file(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace

ReadFile read_points(const char* path) {
    ReadFile out;
    const std::string name = escaped(path);
    std::FILE* file = open_regular_file(path);
    if (file == nullptr) {
        out.messages += ("vemra-report: " + failed_to_open_message(name));
        return out;
    }
    const PointFileText text = parse_point_file(file, MAX_POINTS);
    std::fclose(file);
    if (text.too_many) {
        out.messages += ("vemra-report: " + name + ": " + too_many_message(MAX_POINTS));
        return out;
    }
    for (const LineNote& note : text.notes) {
        out.messages += ("vemra-report: " + name + ":" + std::to_string(note.line) + ": " + note_text(note) + "\n");
    }
    out.points.reserve(text.points.size());
    for (const ReadPoint& p : text.points) out.points.push_back({p.x, p.y});
    out.ok = true;
    return out;
}

}  // namespace vemra::report
