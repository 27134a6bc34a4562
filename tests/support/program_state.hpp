// Everything the program keeps from its start to its end, put back as before a first
// start: the emulated PC at power-on and every global of the program. Tests and fuzz
// targets run many sessions in one process.
#pragma once

#include <string>
#include <vector>

namespace pc {
class Host;
}

namespace testing_support {

void reset_program();

// The globals reset_program puts back, by their qualified names ("vemra::points").
std::vector<std::string> program_globals();

// The whole program on `host` (a ThrowingReplayHost, or a host made from one), from its
// start to its end: the status it ended with, -1 if it returned without ending.
int run_program(pc::Host& host);

}  // namespace testing_support
