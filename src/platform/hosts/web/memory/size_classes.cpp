#include "size_classes.hpp"

#include <cstring>

namespace pc::web {

SizeClasses::Header& SizeClasses::header_of(const void* p) {
    return *static_cast<Header*>(static_cast<void*>(static_cast<char*>(const_cast<void*>(p)) - HEADER));
}

int SizeClasses::class_for(std::size_t n) {
    for (int k = SMALLEST; k < CLASSES; ++k)
        if (n <= (std::size_t{1} << k) - HEADER) return k;
    return -1;
}

void* SizeClasses::aligned(std::size_t align, std::size_t n) {
    if (align < HEADER) align = HEADER;
    if ((align & (align - 1)) != 0) return nullptr;
    // Room to move the caller's bytes up to the alignment asked for.
    const std::size_t extra = align - HEADER;
    if (n > SIZE_MAX - extra) return nullptr;
    const int k = class_for(n + extra);
    if (k < 0) return nullptr;
    char* block = static_cast<char*>(lists_[k]);
    if (block != nullptr) {
        std::memcpy(&lists_[k], block, sizeof(void*));
    } else {
        block = static_cast<char*>(more_(std::size_t{1} << k));
        if (block == nullptr) return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(block) + HEADER;
    const std::size_t offset = (align - start % align) % align;
    char* p = block + HEADER + offset;
    header_of(p) = {static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(offset)};
    return p;
}

void SizeClasses::release(void* p) {
    if (p == nullptr) return;
    const Header h = header_of(p);
    char* block = static_cast<char*>(p) - HEADER - h.offset;
    std::memcpy(block, &lists_[h.size_class], sizeof(void*));
    lists_[h.size_class] = block;
}

std::size_t SizeClasses::capacity(const void* p) {
    const Header h = header_of(p);
    return (std::size_t{1} << h.size_class) - HEADER - h.offset;
}

void* SizeClasses::resize(void* p, std::size_t n) {
    if (p == nullptr) return allocate(n);
    if (n <= capacity(p)) return p;
    void* q = allocate(n);
    if (q == nullptr) return nullptr;
    std::memcpy(q, p, capacity(p));
    release(p);
    return q;
}

}  // namespace pc::web
