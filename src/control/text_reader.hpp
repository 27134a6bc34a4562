// The point file's bytes as the DOS runtime's text mode gave them to the reader: CR
// before LF dropped, Ctrl-Z, end of file and read errors all ending the text, and the
// text handed out in pieces as fgets with a buffer of 81 gave it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace vemra {

inline constexpr int PIECE_CHARS = 80;  // a line end counts as one of them

// Over a file opened in binary, or over bytes in memory. It takes the file a block at a
// time rather than a character at a time: a point file may be any size, and the pieces
// of a long one should cost no more than copying them.
class TextReader {
public:
    explicit TextReader(std::FILE* file) : file_(file) {}
    explicit TextReader(std::string_view bytes) : bytes_(bytes) {}

    // Like fgets with room for PIECE_CHARS characters: reads up to and including a line
    // end, or PIECE_CHARS characters. False at the end of the text or on a read error.
    bool read_piece(char (&piece)[PIECE_CHARS + 1]);

private:
    // True when the character after a CR just taken is a LF, which is left at pos_. A CR
    // that ends the block makes it read the next one; a CR that ends the text stands.
    bool next_is_line_feed();
    bool refill();
    void end_text();

    std::FILE* file_ = nullptr;
    std::string_view bytes_;
    char buf_[4096];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace vemra
