// The PC the program was written for, in software: mouse driver, keyboard, I/O ports,
// clock and program exit. The graphics services are in screen/gfx.hpp.
#pragma once

#include <cstdint>

namespace pc {

// Registers of a mouse driver call (software interrupt 33h).
struct Regs {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
};

// Issues the mouse driver's interrupt: function number in ax, results back in regs.
void int33(Regs& regs);

// Console keyboard.
bool key_waiting();  // is a key waiting?
int read_key();      // one key, no echo; waits for it. Esc is 27.

// I/O ports: timer channel 2 (0x42, 0x43) and the system control port (0x61).
void outp(std::uint16_t port, std::uint8_t value);
std::uint8_t inp(std::uint16_t port);

// Milliseconds since the program started.
std::int32_t clock_ms();

// Closes every open C stream's buffers, as the runtime's close-all does.
void close_all_files();

// Ends the program: flushes output, leaves the terminal usable, closes the screen.
[[noreturn]] void exit_program(int status);

}  // namespace pc
