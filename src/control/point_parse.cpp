// The point file's text into points and notes. Nothing here knows the PC, the screen or
// a global table: the caller decides where the points, the messages and the notes go.
#include "control/point_parse.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "control/decimal.hpp"
#include "control/text_reader.hpp"

namespace vemra {
namespace {

constexpr char SEPARATORS[] = ",\t;";
// Far beyond any double's range, yet no overflow while the exponent's digits are read.
constexpr long long EXPONENT_CAP = 1'000'000'000'000;

// The six white-space characters of the C locale; nothing above 127 is white space.
bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

// The longest decimal prefix of text after its white space, as the conversion reads it;
// end is where it stops (text itself when there is no number: the value is then 0).
double read_number(const char* text, const char*& end) {
    const char* p = text;
    while (is_white(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;

    // Its digits without the point, and the power of ten that the point and the
    // exponent give them.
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
    if (digits.empty()) {
        end = text;
        return 0.0;
    }

    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool exp_negative = false;
        if (*q == '+' || *q == '-') exp_negative = *q++ == '-';
        const char* const exponent_digits = q;
        long long written = 0;
        for (; is_digit(*q); ++q) {
            if (written < EXPONENT_CAP) written = written * 10 + (*q - '0');
        }
        // An "e" without digits is no part of the number (and adds nothing to it).
        if (q != exponent_digits) p = q;
        exponent += exp_negative ? -written : written;
    }
    end = p;

    // Our own conversion rather than from_chars or strtod: not every runtime's library
    // has one for doubles, and this one gives the same bits everywhere. Most numbers of a
    // point file take the short way: up to 15 digits are a whole number a double holds
    // exactly, as is every power of ten up to 10^22, so that one multiplication or
    // division, correctly rounded, gives the correctly rounded value.
    double value = 0.0;
    if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
        static constexpr double POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        std::uint64_t whole = 0;
        for (const char d : digits) whole = whole * 10 + static_cast<std::uint64_t>(d - '0');
        const double m = static_cast<double>(whole);
        value = exponent < 0 ? m / POWERS[-exponent] : m * POWERS[exponent];
    } else {
        value = decimal_to_double(digits, exponent);
    }
    return negative ? -value : value;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_white(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_white(s.back())) s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view s) {
    std::string out(1, '"');
    out += escaped(s);
    out += '"';
    return out;
}

// Pieces of text joined (through append: GCC 12 sees overlaps in chains of operator+ that
// are not there).
template <class... Parts>
std::string cat(const Parts&... parts) {
    std::string s;
    (s.append(std::string_view(parts)), ...);
    return s;
}

void add_reason(std::string& why, std::string_view reason) {
    if (!why.empty()) why += "; ";
    why += reason;
}

// One field's value; a reason joins why when the field is read as something else than
// its text says. shown: the text the value came from ("0" for no number). True in
// two_numbers when a second number follows the first with no separator between.
double field_value(const char* field, std::string& why, std::string& shown, bool& two_numbers) {
    if (field == nullptr) {
        shown.assign(1, '0');
        return 0.0;
    }
    const char* end = nullptr;
    const double value = read_number(field, end);
    const auto add = [&why](const std::string& reason) { add_reason(why, reason); };
    if (end == field) {
        shown.assign(1, '0');
        const std::string_view text = trimmed(field);
        add(text.empty() ? std::string("a blank field is no number") : cat(quoted(text), " is no number"));
        return value;
    }
    shown = std::string(trimmed(std::string_view(field, static_cast<std::size_t>(end - field))));
    const std::string_view rest = trimmed(end);
    if (rest.empty()) return value;
    std::string rest_text(rest);
    const char* rest_end = nullptr;
    read_number(rest_text.c_str(), rest_end);
    two_numbers = rest_end != rest_text.c_str();
    if (two_numbers) {
        add(cat("a missing separator between ", quoted(shown), " and ", quoted(rest)));
    } else {
        add(cat(quoted(trimmed(field)), " is more than a number: only ", quoted(shown), " is read"));
    }
    return value;
}

// The data lines from here to the end of the data, as the reading would count them.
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

PointFileText parse(TextReader& reader, std::size_t limit) {
    PointFileText out;
    char line[PIECE_CHARS + 1];
    char original[PIECE_CHARS + 1];
    bool in_data = false;
    long line_number = 1;
    std::vector<LineNote> this_line;  // the data pieces of the line being read
    int nonblank_pieces = 0;
    const auto end_line = [&] {
        for (LineNote& n : this_line) {
            if (nonblank_pieces > 1) {
                add_reason(n.why, "the line is longer than 79 characters: each piece of 80 is read as a line of its own");
            }
            if (!n.why.empty()) out.notes.push_back(std::move(n));
        }
        this_line.clear();
        nonblank_pieces = 0;
    };

    while (reader.read_piece(line)) {
        const std::size_t length = std::strlen(line);
        const bool ends_line = length > 0 && line[length - 1] == '\n';
        trim_line(line);
        if (line[0] != '\0') ++nonblank_pieces;
        const long piece_line = line_number;
        if (ends_line) ++line_number;

        // The start marker is tested first: a line holding both markers opens the data
        // section, and a repeated start marker inside it is no point.
        const std::string_view text(line);
        if (text.find("STARTOFDATA") != std::string_view::npos) {
            in_data = true;
        } else if (!in_data) {
            if (!text.empty() && out.heading.size() < MAX_HEADING_LINES) {
                out.heading.emplace_back(text);
            } else if (!text.empty()) {
                ++out.more_heading;
            }
        } else {
            // Before the comment test, so that a comment holding the end marker ends the data.
            if (text.find("ENDOFDATA") != std::string_view::npos) break;
            if (line[0] != '\0' && line[0] != ';') {
                if (out.points.size() >= limit) {
                    out.too_many = true;
                    out.notes.clear();
                    out.data_lines = static_cast<long long>(limit) + 1 + data_lines_left(reader);
                    return out;
                }
                std::memcpy(original, line, text.size() + 1);
                LineNote note;
                char* cursor = line;
                const char* x_field = next_field(cursor);
                const char* y_field = next_field(cursor);
                bool two_in_x = false, two_in_y = false;
                note.x = field_value(x_field, note.why, note.x_text, two_in_x);
                note.y = field_value(y_field, note.why, note.y_text, two_in_y);
                int more = 0;
                while (next_field(cursor) != nullptr) ++more;
                const auto add = [&note](const std::string& reason) { add_reason(note.why, reason); };
                if (x_field == nullptr) {
                    add("no field: x and y are 0");
                } else if (y_field == nullptr) {
                    // A missing separator says why already.
                    if (!two_in_x) add("one field only: y is 0");
                } else if (more > 0) {
                    // Whole numbers as long long: the page's module then has one formatter for them.
                    add(cat(std::to_string(static_cast<long long>(2 + more)), " fields: only the first two are read"));
                }
                out.points.push_back({note.x, note.y});
                note.line = piece_line;
                note.row = static_cast<int>(out.points.size());
                // Its text only where a note may need it: a reason already, or a line
                // that may turn out to be cut.
                if (!note.why.empty() || !ends_line || nonblank_pieces > 1) note.text = original;
                this_line.push_back(std::move(note));
            }
        }
        if (ends_line) end_line();
    }
    end_line();
    return out;
}

}  // namespace

// Kept out of its caller: the reader never waits, and the page makes every function
// that can wait, the program's main loop among them, able to unwind and resume, at a
// cost for each of its locals.
[[gnu::noinline]] PointFileText parse_point_file(std::FILE* file, std::size_t limit) {
    TextReader reader(file);
    return parse(reader, limit);
}

PointFileText parse_point_text(std::string_view bytes, std::size_t limit) {
    TextReader reader(bytes);
    return parse(reader, limit);
}

std::string escaped(std::string_view s) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7F) {
            out += "\\x";
            out += HEX[u >> 4];
            out += HEX[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string failed_to_open_message(std::string_view file_name) {
    // Written as it is, whatever it holds: the name is no format.
    return "FAILED TO OPEN DATA FILE: " + std::string(file_name) + "\n";
}

std::string too_many_message(std::size_t limit) {
    return "More than maximum (" + std::to_string(static_cast<long long>(limit)) + ") data items in data file\n";
}

std::string note_text(const LineNote& note) {
    // Whole numbers as long long: the page's module then has one formatter for them.
    const std::string row = std::to_string(static_cast<long long>(note.row));
    return cat(quoted(note.text), " read as x ", note.x_text, ", y ", note.y_text, " (row ", row, "): ", note.why);
}

void trim_line(char* line) {
    std::size_t len = std::strlen(line);
    while (len > 0 && is_white(line[len - 1])) line[--len] = '\0';
    std::size_t lead = 0;
    while (lead < len && is_white(line[lead])) ++lead;
    if (lead > 0) std::memmove(line, line + lead, len - lead + 1);
}

double string_to_double(const char* text) {
    const char* end = nullptr;
    return read_number(text, end);
}

}  // namespace vemra
