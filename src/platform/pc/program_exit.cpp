// The end of the program: the speaker silenced, output flushed, the terminal given back,
// the host released.
#include <cstdio>
#include <cstdlib>

#include "platform/machine.hpp"
#include "platform/pc.hpp"

namespace pc {

void close_all_files() { std::fflush(nullptr); }

void exit_program(int status) {
    detail::silence_speaker();
    close_all_files();
    detail::text_screen_at_exit();
    host().quit(status);
    std::exit(status);
}

}  // namespace pc
