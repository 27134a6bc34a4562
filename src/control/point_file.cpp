// The point file reader: the file's text through parse_point_file, its points into
// raw_points, its messages on standard output with the error tone, and the notes on lines
// read as something else on standard error, where they leave standard output as it was
// (the page shows them beside its other messages). The log's record of the run opens
// here, with the file's heading.
#include "control/point_file.hpp"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "geometry/points.hpp"
#include "interaction/session_log.hpp"
#include "platform/pc.hpp"
#include "tone/tone.hpp"

namespace vemra {

std::vector<LineNote> point_file_notes;

namespace {

// A message without its line end, for the log.
std::string without_line_end(std::string message) {
    if (!message.empty() && message.back() == '\n') message.pop_back();
    return message;
}

}  // namespace

void read_point_file(const char* file_name) {
    point_file_notes.clear();
    std::FILE* file = pc::open_for_reading(file_name);
    if (file == nullptr) {
        const std::string message = failed_to_open_message(file_name);
        log_run_started(file_name, {}, std::time(nullptr));
        pc::print_text(message);
        log_reader_message(without_line_end(message));
        beep(ERROR_TONE_HZ, ERROR_TONE_MS);
        return;
    }

    // Room for what the table has left, as the reader always counted on from point_count.
    const std::size_t room = point_count < MAX_POINTS ? static_cast<std::size_t>(MAX_POINTS - point_count) : 0;
    PointFileText text = parse_point_file(file, room);
    std::vector<std::string> heading = std::move(text.heading);
    if (text.more_heading > 0) {
        std::string more = "and ";
        // Whole numbers as long long: the page's module then has one formatter for them.
        more += std::to_string(static_cast<long long>(text.more_heading));
        more += text.more_heading == 1 ? " line more" : " lines more";
        heading.push_back(std::move(more));
    }
    log_run_started(file_name, heading, std::time(nullptr));
    for (const ReadPoint& p : text.points) {
        raw_points[static_cast<std::size_t>(point_count)].x = p.x;
        raw_points[static_cast<std::size_t>(point_count)].y = p.y;
        ++point_count;
    }
    if (text.too_many) {
        const std::string message = too_many_message(MAX_POINTS);
        pc::print_text(message);
        std::string line = without_line_end(message);
        line += ' ';
        line += file_name;
        line += ", which holds ";
        line += std::to_string(static_cast<long long>(text.data_lines));
        log_reader_message(line);
        beep(ERROR_TONE_HZ, ERROR_TONE_MS);
        std::fclose(file);
        pc::close_all_files();
        log_run_ended("more points in the point file than the tables hold", 1);
        pc::exit_program(1);
    }
    std::fclose(file);

    const std::string name = escaped(file_name);
    for (const LineNote& note : text.notes) {
        std::string line = "vemra: ";
        line += name;
        line += ':';
        line += std::to_string(static_cast<long long>(note.line));
        line += ": ";
        line += note_text(note);
        line += '\n';
        pc::print_error_text(line);
    }
    point_file_notes = std::move(text.notes);
}

}  // namespace vemra
