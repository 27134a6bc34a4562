// Everything the program keeps from its start to its end, put back as before a first
// start: the emulated PC at power-on and every global of the program. Tests and fuzz
// targets run many sessions in one process.
#pragma once

namespace testing_support {

void reset_program();

}  // namespace testing_support
