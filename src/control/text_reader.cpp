// The text mode's reading, a block of the file at a time.
#include "control/text_reader.hpp"

#include <cstring>
#include <initializer_list>

namespace vemra {
namespace {

constexpr int CTRL_Z = 0x1A;

// Length of the leading run of characters that are taken as they are.
std::size_t plain_run(const char* p, std::size_t n) {
    for (const char special : {'\n', '\r', static_cast<char>(CTRL_Z)}) {
        if (const void* hit = std::memchr(p, special, n)) n = static_cast<std::size_t>(static_cast<const char*>(hit) - p);
    }
    return n;
}

}  // namespace

bool TextReader::read_piece(char (&piece)[PIECE_CHARS + 1]) {
    int n = 0;
    while (n < PIECE_CHARS) {
        if (pos_ == len_ && !refill()) break;
        // Plain characters in one sweep, up to the next one that needs a look.
        const std::size_t room = static_cast<std::size_t>(PIECE_CHARS - n);
        const std::size_t avail = len_ - pos_;
        const std::size_t take = plain_run(buf_ + pos_, avail < room ? avail : room);
        std::memcpy(piece + n, buf_ + pos_, take);
        n += static_cast<int>(take);
        pos_ += take;
        if (take == room || pos_ == len_) continue;

        const char c = buf_[pos_++];
        if (c == CTRL_Z) {
            end_text();
            break;
        }
        if (c == '\r' && next_is_line_feed()) {
            piece[n++] = '\n';
            ++pos_;
            break;
        }
        piece[n++] = c;
        if (c == '\n') break;
    }
    piece[n] = '\0';
    if (failed_) return false;
    return n > 0;
}

bool TextReader::next_is_line_feed() {
    if (pos_ == len_ && !refill()) return false;
    return buf_[pos_] == '\n';
}

bool TextReader::refill() {
    if (ended_) return false;
    pos_ = 0;
    if (file_ != nullptr) {
        len_ = std::fread(buf_, 1, sizeof buf_, file_);
    } else {
        len_ = bytes_.size() < sizeof buf_ ? bytes_.size() : sizeof buf_;
        std::memcpy(buf_, bytes_.data(), len_);
        bytes_.remove_prefix(len_);
    }
    if (len_ == 0) {
        end_text();
        failed_ = file_ != nullptr && std::ferror(file_) != 0;
        return false;
    }
    return true;
}

void TextReader::end_text() {
    ended_ = true;
    pos_ = len_ = 0;
}

}  // namespace vemra
