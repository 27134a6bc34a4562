#include "point_files.hpp"

#include <cstdio>
#include <string>

#include "geometry/points.hpp"
#include "platform/regular_file.hpp"

namespace vemra::report {

ReadFile read_points(const char* path) {
    ReadFile out;
    const std::string name = escaped(path);
    std::FILE* file = pc::open_regular_file(path);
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
