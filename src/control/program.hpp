// Program entry: start-up, then the command loop, which ends the program itself.
#pragma once

#include "control/point_file.hpp"

namespace vemra {

// point_file is read and named in the messages and the log; it must last as long as the
// program runs.
[[noreturn]] void program_main(const char* point_file = POINT_FILE_NAME);

}  // namespace vemra
