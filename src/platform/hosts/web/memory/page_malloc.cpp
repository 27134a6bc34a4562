// The C library's allocation functions for the page's module, over SizeClasses and the
// memory the module has past its data and stack (the linker's __heap_base on): the page
// gives it a fixed memory, which never grows.
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "size_classes.hpp"

extern "C" unsigned char __heap_base;

namespace {

constexpr std::uintptr_t WASM_PAGE = 65536;

void* more_memory(std::size_t n) {
    // The first block starts aligned, and every block is a power of two of 32 bytes or
    // more: each one after it is aligned too.
    static std::uintptr_t next = (reinterpret_cast<std::uintptr_t>(&__heap_base) + pc::web::SizeClasses::HEADER - 1) /
                                 pc::web::SizeClasses::HEADER * pc::web::SizeClasses::HEADER;
    const std::uintptr_t end = __builtin_wasm_memory_size(0) * WASM_PAGE;
    if (next > end || n > end - next) return nullptr;
    void* p = reinterpret_cast<void*>(next);
    next += n;
    return p;
}

constinit pc::web::SizeClasses heap(&more_memory);

}  // namespace

extern "C" {

void* malloc(std::size_t n) { return heap.allocate(n); }
void free(void* p) { heap.release(p); }
void* realloc(void* p, std::size_t n) { return heap.resize(p, n); }
void* calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* p = heap.allocate(count * size);
    if (p != nullptr) std::memset(p, 0, count * size);
    return p;
}
void* aligned_alloc(std::size_t align, std::size_t n) { return heap.aligned(align, n); }
void* memalign(std::size_t align, std::size_t n) { return heap.aligned(align, n); }
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = heap.aligned(align, n);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

}
