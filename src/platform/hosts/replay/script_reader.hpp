// The replay's script: one step a line, read one step at a time.
#pragma once

#include <deque>
#include <istream>
#include <string>
#include <vector>

namespace pc::replay {

struct Step {
    // Pick: a move to where row `row` is plotted, found when the step is taken.
    enum class Kind { Move, Down, Up, Key, Capture, Pick };
    Kind kind = Kind::Move;
    int x = 0;
    int y = 0;
    int row = 0;
    int line = 0;  // the script line it comes from
    unsigned mask = 0;
    int key = 0;
    std::string name;
};

// Script lines, one step each, '#' starts a comment:
//   move X Y | down MASK | up | click X Y [MASK] | pick ROW [MASK] | key C | key esc|space|enter
//   | capture NAME
// pick clicks where the latest redraw plotted the row of that number (from 1), so that a
// script need not know where the points fall on the screen.
// Reads a script one step at a time, so that a script of any length takes no more memory
// than its longest line.
class ScriptReader {
public:
    explicit ScriptReader(std::istream& in) : in_(in) {}
    // The next step; false at the end of the script or at a line it cannot read, which
    // error() then names ("line N: ...").
    bool next(Step& step);
    const std::string& error() const { return error_; }

private:
    std::istream& in_;
    int line_ = 0;
    std::deque<Step> pending_;  // the rest of a click
    std::string error_;
};

// The whole script at once, for tests; false and error ("line N: ...") at a bad line.
bool parse_script(std::istream& in, std::vector<Step>& steps, std::string& error);

}  // namespace pc::replay
