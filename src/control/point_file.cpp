// The point file reader: the file's text through parse_point_file, its points into
// raw_points, its messages on standard output with the error tone, and the notes on lines
// read as something else on standard error, where they leave standard output as it was
// (the page shows them beside its other messages).
#include "control/point_file.hpp"

#include <cstdio>
#include <string>

#include "tone/tone.hpp"
#include "geometry/points.hpp"
#include "platform/pc.hpp"

namespace vemra {

std::vector<LineNote> point_file_notes;

void read_point_file(const char* file_name) {
    point_file_notes.clear();
    std::FILE* file = pc::open_for_reading(file_name);
    if (file == nullptr) {
        pc::print_text(failed_to_open_message(file_name));
        beep(ERROR_TONE_HZ, ERROR_TONE_MS);
        return;
    }

    // Room for what the table has left, as the reader always counted on from point_count.
    const std::size_t room = point_count < MAX_POINTS ? static_cast<std::size_t>(MAX_POINTS - point_count) : 0;
    PointFileText text = parse_point_file(file, room);
    for (const ReadPoint& p : text.points) {
        raw_points[static_cast<std::size_t>(point_count)].x = p.x;
        raw_points[static_cast<std::size_t>(point_count)].y = p.y;
        ++point_count;
    }
    if (text.too_many) {
        pc::print_text(too_many_message(MAX_POINTS));
        beep(ERROR_TONE_HZ, ERROR_TONE_MS);
        std::fclose(file);
        pc::close_all_files();
        pc::exit_program(1);
    }
    std::fclose(file);

    const std::string name = escaped(file_name);
    for (const LineNote& note : text.notes) {
        const std::string line = "vemra: " + name + ":" + std::to_string(note.line) + ": " + note_text(note) + "\n";
        pc::print_error_text(line);
    }
    point_file_notes = std::move(text.notes);
}

}  // namespace vemra
