// The PC the program was written for, in software: mouse driver, keyboard, I/O ports,
// clock and program exit. The graphics services are in gfx.hpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace pc {

// Registers of a mouse driver call (software interrupt 33h).
struct Regs {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
};

// The mouse driver's functions, the number in ax.
inline constexpr std::uint16_t MOUSE_RESET = 0x00;    // cursor hidden, visibility counter -1
inline constexpr std::uint16_t MOUSE_SHOW = 0x01;     // counter up by one, never above 0
inline constexpr std::uint16_t MOUSE_HIDE = 0x02;     // counter down by one
inline constexpr std::uint16_t MOUSE_STATE = 0x03;    // bx buttons, cx and dx the cursor's pixel
inline constexpr std::uint16_t MOUSE_MOVE = 0x04;     // cursor to cx, dx
inline constexpr std::uint16_t MOUSE_X_RANGE = 0x07;  // least and greatest x in cx, dx
inline constexpr std::uint16_t MOUSE_Y_RANGE = 0x08;  // least and greatest y in cx, dx
inline constexpr std::uint16_t MOUSE_SPEED = 0x0F;    // mickeys per 8 pixels in cx, dx

// Issues the mouse driver's interrupt: function number in ax, results back in regs.
void int33(Regs& regs);

// Console keyboard.
inline constexpr int ESC_KEY = 27;
bool key_waiting();  // is a key waiting?
int read_key();      // one key, no echo; waits for it

// The timer chip's input clock; a channel divides it by its 16-bit count.
inline constexpr std::int32_t TIMER_CLOCK_HZ = 1193180;

// I/O ports: timer channel 2 and the system control port, whose bit 0 gates the channel
// and whose bit 1 puts its output on the speaker.
inline constexpr std::uint16_t TIMER2_DATA_PORT = 0x42;
inline constexpr std::uint16_t TIMER_COMMAND_PORT = 0x43;
inline constexpr std::uint16_t SYSTEM_CONTROL_PORT = 0x61;
inline constexpr std::uint8_t TIMER2_GATE_BIT = 0x01;
inline constexpr std::uint8_t SPEAKER_DATA_BIT = 0x02;
inline constexpr std::uint8_t SPEAKER_BITS = TIMER2_GATE_BIT | SPEAKER_DATA_BIT;
// Channel 2, low byte then high byte, mode 3 (square wave), binary count.
inline constexpr std::uint8_t TIMER2_SQUARE_WAVE = 0xB6;
void outp(std::uint16_t port, std::uint8_t value);
std::uint8_t inp(std::uint16_t port);

// Milliseconds since the program started.
std::int32_t clock_ms();

// The local time's offset from UTC at t, in seconds east: the host's, else the C
// library's. false when neither knows it.
bool utc_offset(std::time_t t, long& seconds);

// Opens a file for reading, its bytes as they are: the host's own file of that name if it
// holds one (the page's), else the file system's, where only a regular file is a file.
// nullptr when there is none.
std::FILE* open_for_reading(const char* name);

// Standard output while the text screen is up: the bytes go to standard output as they
// are, and onto the text screen from its cursor (a line feed starts the next row, a row
// full at 80 characters goes on in the next, past the last row the screen scrolls).
void print_text(std::string_view text);

// Standard error: what the program says beside its messages, none of the text screen's
// (the notes on point file lines read as something else). The page shows them beside
// its messages. Each line goes to the host as well, which shows it where a person
// without a terminal sees it (the window's title).
void print_error_text(std::string_view text);

// A line of the session's log, as its host keeps it: a result as it is shown, a change
// of frame. Without a line end.
void session_log(std::string_view line);

// Closes every open C stream's buffers, as the runtime's close-all does.
void close_all_files();

// Ends the program: flushes output, leaves the terminal usable, closes the screen.
[[noreturn]] void exit_program(int status);

}  // namespace pc
