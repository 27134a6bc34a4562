// Memory in blocks of powers of two, each class's blocks reused once let go of: the page's
// malloc. A block never changes class, so nothing is ever split or joined; what is let
// go of in one class serves only that class again. The program's heap holds one large
// buffer (the frame's colours) and small strings and lists that come and go, for which
// this is enough, in a sixth of the code of emscripten's smallest allocator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::web {

class SizeClasses {
public:
    // Every block starts with this many bytes of its own: what the caller gets is aligned
    // to it.
    static constexpr std::size_t HEADER = 16;
    static constexpr int SMALLEST = 5;  // 32 bytes, the header and 16 for the caller
    static constexpr int CLASSES = 32;  // up to 2^31 bytes, past the whole of wasm32's memory

    // more(n): n more bytes, contiguous with the last ones, or nullptr; its first answer
    // aligned to HEADER.
    using More = void* (*)(std::size_t n);
    explicit constexpr SizeClasses(More more) : more_(more) {}

    // n bytes aligned to HEADER, or nullptr when no memory is left.
    void* allocate(std::size_t n) { return aligned(HEADER, n); }
    // n bytes aligned to align (a power of two), or nullptr.
    void* aligned(std::size_t align, std::size_t n);
    // A block from allocate, aligned or resize back to its class's list; nullptr is nothing.
    void release(void* p);
    // p's contents in a block of n bytes: p itself where its block holds them.
    void* resize(void* p, std::size_t n);
    // The bytes p's block holds for its caller from p on.
    static std::size_t capacity(const void* p);

private:
    struct Header {
        std::uint32_t size_class;
        std::uint32_t offset;  // from the block's header to the caller's header
    };
    static Header& header_of(const void* p);
    // The smallest class whose blocks hold n bytes and their header, or -1.
    static int class_for(std::size_t n);

    More more_;
    void* lists_[CLASSES] = {};  // each class's blocks let go of, linked through their first bytes
};

}  // namespace pc::web
