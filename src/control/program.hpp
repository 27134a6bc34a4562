// Program entry: start-up, then the command loop, which ends the program itself.
#pragma once

namespace vemra {

[[noreturn]] void program_main();

}  // namespace vemra
