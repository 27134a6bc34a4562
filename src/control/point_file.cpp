// The point file reader. The file is taken as the DOS runtime took a text file: CR LF
// reads as LF, Ctrl-Z ends the file, and it comes in pieces of at most 80 characters.
#include "control/point_file.hpp"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "control/decimal.hpp"
#include "interaction/session_log.hpp"
#include "tone/tone.hpp"
#include "geometry/points.hpp"
#include "platform/pc.hpp"

namespace vemra {

namespace {

constexpr int PIECE_CHARS = 80;  // a line end counts as one of them
constexpr char SEPARATORS[] = ",\t;";
constexpr int CTRL_Z = 0x1A;
// Far beyond any double's range, yet no overflow while the exponent's digits are read.
constexpr long long EXPONENT_CAP = 1'000'000'000'000;

// The six white-space characters of the C locale; nothing above 127 is white space.
bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A text-mode stream over a file opened in binary: CR before LF is dropped, and
// Ctrl-Z, end of file and read errors all end the text. It takes the file a block at a
// time rather than a character at a time: a point file may be any size, and the pieces
// of a long one should cost no more than copying them.
class TextReader {
public:
    explicit TextReader(std::FILE* file) : file_(file) {}

    // Like fgets with room for PIECE_CHARS characters: reads up to and including a line
    // end, or PIECE_CHARS characters. False at the end of the text or on a read error.
    bool read_piece(char (&piece)[PIECE_CHARS + 1]) {
        int n = 0;
        while (n < PIECE_CHARS) {
            if (pos_ == len_ && !refill()) break;
            // Plain characters in one sweep, up to the next one that needs a look.
            const std::size_t room = static_cast<std::size_t>(PIECE_CHARS - n);
            const std::size_t avail = len_ - pos_;
            const std::size_t take = plain_run(buf_ + pos_, avail < room ? avail : room);
            std::memcpy(piece + n, buf_ + pos_, take);
            n += static_cast<int>(take);
            pos_ += take;
            if (take == room || pos_ == len_) continue;

            const char c = buf_[pos_++];
            if (c == CTRL_Z) {
                end_text();
                break;
            }
            if (c == '\r' && next_is_line_feed()) {
                piece[n++] = '\n';
                ++pos_;
                break;
            }
            piece[n++] = c;
            if (c == '\n') break;
        }
        piece[n] = '\0';
        if (failed_) return false;
        return n > 0;
    }

private:
    // Length of the leading run of characters that are taken as they are.
    static std::size_t plain_run(const char* p, std::size_t n) {
        for (const char special : {'\n', '\r', static_cast<char>(CTRL_Z)}) {
            if (const void* hit = std::memchr(p, special, n)) n = static_cast<std::size_t>(static_cast<const char*>(hit) - p);
        }
        return n;
    }

    // True when the character after a CR just taken is a LF, which is left at pos_. A CR
    // that ends the block makes it read the next one; a CR that ends the text stands.
    bool next_is_line_feed() {
        if (pos_ == len_ && !refill()) return false;
        return buf_[pos_] == '\n';
    }

    bool refill() {
        if (ended_) return false;
        pos_ = 0;
        len_ = std::fread(buf_, 1, sizeof buf_, file_);
        if (len_ == 0) {
            end_text();
            failed_ = std::ferror(file_) != 0;
            return false;
        }
        return true;
    }

    void end_text() {
        ended_ = true;
        pos_ = len_ = 0;
    }

    std::FILE* file_;
    char buf_[4096];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// strtok over the three separators, without its hidden state: the next field from
// cursor on, NUL-terminated in place, or nullptr when none is left.
char* next_field(char*& cursor) {
    char* start = cursor + std::strspn(cursor, SEPARATORS);
    if (*start == '\0') {
        cursor = start;
        return nullptr;
    }
    char* end = start + std::strcspn(start, SEPARATORS);
    if (*end != '\0') {
        *end = '\0';
        ++end;
    }
    cursor = end;
    return start;
}

double field_value(const char* field) { return field != nullptr ? string_to_double(field) : 0.0; }

// The lines before STARTOFDATA (a part's name, an inspector's), for the log's first line:
// the first few that hold anything, and how many more there were.
class Heading {
public:
    void add(std::string_view text) {
        if (text.empty()) return;
        if (lines_.size() < MAX_LINES) {
            lines_.emplace_back(text);
        } else {
            ++more_;
        }
    }
    void log_run_started(const char* file_name) {
        if (more_ > 0) lines_.push_back("and " + std::to_string(more_) + (more_ == 1 ? " line more" : " lines more"));
        vemra::log_run_started(file_name, lines_, std::time(nullptr));
    }

private:
    static constexpr std::size_t MAX_LINES = 8;
    std::vector<std::string> lines_;
    long long more_ = 0;
};

// The data lines from here to the end of the data, as the loop would count them.
long long data_lines_left(TextReader& reader) {
    char line[PIECE_CHARS + 1];
    long long n = 0;
    while (reader.read_piece(line)) {
        trim_line(line);
        const std::string_view text(line);
        if (text.find("STARTOFDATA") != std::string_view::npos) continue;
        if (text.find("ENDOFDATA") != std::string_view::npos) break;
        if (line[0] != '\0' && line[0] != ';') ++n;
    }
    return n;
}

}  // namespace

void trim_line(char* line) {
    std::size_t len = std::strlen(line);
    while (len > 0 && is_white(line[len - 1])) line[--len] = '\0';
    std::size_t lead = 0;
    while (lead < len && is_white(line[lead])) ++lead;
    if (lead > 0) std::memmove(line, line + lead, len - lead + 1);
}

double string_to_double(const char* text) {
    const char* p = text;
    while (is_white(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;

    // The longest decimal prefix: its digits without the point, and the power of ten
    // that the point and the exponent give them.
    std::string digits;
    long long exponent = 0;
    for (; is_digit(*p); ++p) digits += *p;
    if (*p == '.') {
        const char* q = p + 1;
        const std::size_t before = digits.size();
        for (; is_digit(*q); ++q) digits += *q;
        exponent = -static_cast<long long>(digits.size() - before);
        if (!digits.empty()) p = q;
    }
    if (digits.empty()) return 0.0;

    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool exp_negative = false;
        if (*q == '+' || *q == '-') exp_negative = *q++ == '-';
        long long written = 0;
        for (; is_digit(*q); ++q) {
            if (written < EXPONENT_CAP) written = written * 10 + (*q - '0');
        }
        exponent += exp_negative ? -written : written;
    }

    // Our own conversion rather than from_chars or strtod: not every runtime's library
    // has one for doubles, and this one gives the same bits everywhere.
    const double value = decimal_to_double(digits, exponent);
    return negative ? -value : value;
}

void read_point_file(const char* file_name) {
    std::FILE* file = pc::open_for_reading(file_name);
    if (file == nullptr) {
        // Written as it is, whatever it holds: the name is no format.
        const std::string message = std::string("FAILED TO OPEN DATA FILE: ") + file_name;
        log_run_started(file_name, {}, std::time(nullptr));
        pc::print_text(message + "\n");
        log_reader_message(message);
        beep(ERROR_TONE_HZ, ERROR_TONE_MS);
        return;
    }

    TextReader reader(file);
    char line[PIECE_CHARS + 1];
    bool in_data = false;
    Heading heading;
    while (reader.read_piece(line)) {
        trim_line(line);
        // The start marker is tested first: a line holding both markers opens the data
        // section, and a repeated start marker inside it is no point.
        const std::string_view text(line);
        if (text.find("STARTOFDATA") != std::string_view::npos) {
            if (!in_data) heading.log_run_started(file_name);
            in_data = true;
            continue;
        }
        if (!in_data) {
            heading.add(text);
            continue;
        }
        // Before the comment test, so that a comment holding the end marker ends the data.
        if (text.find("ENDOFDATA") != std::string_view::npos) break;
        if (line[0] == '\0' || line[0] == ';') continue;

        if (point_count >= MAX_POINTS) {
            const std::string message = "More than maximum (" + std::to_string(MAX_POINTS) + ") data items in data file";
            pc::print_text(message + "\n");
            log_reader_message(message + " " + file_name + ", which holds " +
                               std::to_string(MAX_POINTS + 1 + data_lines_left(reader)));
            beep(ERROR_TONE_HZ, ERROR_TONE_MS);
            std::fclose(file);
            pc::close_all_files();
            log_run_ended("more points in the point file than the tables hold", 1);
            pc::exit_program(1);
        }
        char* cursor = line;
        const double x = field_value(next_field(cursor));
        const double y = field_value(next_field(cursor));
        raw_points[static_cast<std::size_t>(point_count)].x = x;
        raw_points[static_cast<std::size_t>(point_count)].y = y;
        ++point_count;
    }
    if (!in_data) heading.log_run_started(file_name);  // a file without the marker is all heading
    std::fclose(file);
}

}  // namespace vemra
