// Text from outside the program (a path, an argument) as it may stand in a message on a
// terminal: a control byte in a name must not reach the terminal as a command, nor break
// the message's one line.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// text with every control byte (below 32, and 127) written as '?'; a line feed stays one
// when keep_line_feeds is set.
std::string terminal_safe(std::string_view text, bool keep_line_feeds = false);

// The same in single quotes, as the messages name their arguments and files: 'name'.
std::string shown(std::string_view text);

}  // namespace pc
