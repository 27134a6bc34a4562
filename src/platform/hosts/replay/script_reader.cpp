#include "platform/hosts/replay/script_reader.hpp"

#include <cstdlib>
#include <sstream>

#include "platform/host_core.hpp"

namespace pc::replay {
namespace {

// The whole word must be a number: "12x" leaves end at the x and is refused. A number too large
// for long needs no check of its own, as strtol then returns the type's limit, which the range
// test rejects. out is untouched on failure.
bool parse_int(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse_mask(const std::string& s, unsigned& out) {
    int v = 0;
    if (!parse_int(s, v) || v < 1 || v > 7) return false;
    out = static_cast<unsigned>(v);
    return true;
}

// One script line's steps (none for a blank or comment line); why, if it cannot be read.
const char* parse_line(std::string line, std::deque<Step>& out) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) return nullptr;
    Step s;
    if (w[0] == "move" && w.size() == 3) {
        s.kind = Step::Kind::Move;
        if (!parse_int(w[1], s.x) || !parse_int(w[2], s.y)) return "move wants two pixel numbers";
        out.push_back(s);
    } else if (w[0] == "down" && w.size() == 2) {
        s.kind = Step::Kind::Down;
        if (!parse_mask(w[1], s.mask)) return "down wants a button mask from 1 to 7";
        out.push_back(s);
    } else if (w[0] == "up" && w.size() == 1) {
        s.kind = Step::Kind::Up;
        out.push_back(s);
    } else if (w[0] == "click" && (w.size() == 3 || w.size() == 4)) {
        Step move;
        move.kind = Step::Kind::Move;
        if (!parse_int(w[1], move.x) || !parse_int(w[2], move.y)) return "click wants two pixel numbers";
        Step down;
        down.kind = Step::Kind::Down;
        down.mask = 1;
        if (w.size() == 4 && !parse_mask(w[3], down.mask)) return "click's mask must be 1 to 7";
        Step up;
        up.kind = Step::Kind::Up;
        out.push_back(move);
        out.push_back(down);
        out.push_back(up);
    } else if (w[0] == "pick" && (w.size() == 2 || w.size() == 3)) {
        Step pick;
        pick.kind = Step::Kind::Pick;
        if (!parse_int(w[1], pick.row) || pick.row < 1) return "pick wants a row number from 1";
        Step down;
        down.kind = Step::Kind::Down;
        down.mask = 1;
        if (w.size() == 3 && !parse_mask(w[2], down.mask)) return "pick's mask must be 1 to 7";
        Step up;
        up.kind = Step::Kind::Up;
        out.push_back(pick);
        out.push_back(down);
        out.push_back(up);
    } else if (w[0] == "key" && w.size() == 2) {
        s.kind = Step::Kind::Key;
        if (w[1] == "esc") {
            s.key = pc_key_code({"Escape"});
        } else if (w[1] == "space") {
            s.key = pc_key_code({" "});
        } else if (w[1] == "enter") {
            s.key = pc_key_code({"Enter"});
        } else if (w[1].size() == 1) {
            s.key = static_cast<unsigned char>(w[1][0]);
        } else {
            return "key wants one character or esc, space, enter";
        }
        out.push_back(s);
    } else if (w[0] == "capture" && w.size() == 2) {
        s.kind = Step::Kind::Capture;
        s.name = w[1];
        if (s.name.find('/') != std::string::npos || s.name == "." || s.name == "..")
            return "a capture name is a plain file name";
        out.push_back(s);
    } else {
        return "unknown step";
    }
    return nullptr;
}

}  // namespace

// The longest script line read; a longer one is refused before more of it is read (a
// script from /dev/zero would otherwise fill the memory with its first line).
constexpr std::streamsize MAX_LINE = 4096;

bool ScriptReader::next(Step& step) {
    char buf[MAX_LINE + 1];
    while (pending_.empty()) {
        if (!error_.empty()) return false;
        in_.getline(buf, sizeof buf);
        const std::streamsize got = in_.gcount();
        if (in_.fail() && got < MAX_LINE) return false;  // the end of the script
        ++line_;
        if (in_.fail()) {
            error_ = "line " + std::to_string(line_) + ": longer than " + std::to_string(MAX_LINE) + " characters";
            return false;
        }
        // The newline counts in gcount, unless the script ended without one.
        const std::string line(buf, static_cast<std::size_t>(in_.eof() ? got : got - 1));
        if (const char* why = parse_line(line, pending_)) {
            error_ = "line " + std::to_string(line_) + ": " + why;
            return false;
        }
        for (Step& s : pending_) s.line = line_;
    }
    step = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

// Steps are appended, and those read before a bad line stay in steps.
bool parse_script(std::istream& in, std::vector<Step>& steps, std::string& error) {
    ScriptReader reader(in);
    for (Step s; reader.next(s);) steps.push_back(std::move(s));
    error = reader.error();
    return error.empty();
}

}  // namespace pc::replay
