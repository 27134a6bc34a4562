// The page's allocator over an arena of its own: what it hands out is aligned, apart and
// kept; what is let go of serves again; it says no, rather than overrunning, when the
// arena is used up or a size cannot be met.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "memory/size_classes.hpp"

namespace {

using pc::web::SizeClasses;

constexpr std::size_t ARENA = std::size_t{64} << 20;
alignas(64) unsigned char arena[ARENA];
std::size_t used = 0;
std::size_t asked = 0;  // how many times the allocator asked for more

void* more(std::size_t n) {
    ++asked;
    if (n > ARENA - used) return nullptr;
    void* p = arena + used;
    used += n;
    return p;
}

class SizeClassesTest : public testing::Test {
protected:
    void SetUp() override { used = asked = 0; }
    SizeClasses heap{&more};

    static bool in_arena(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        return b >= arena && b + n <= arena + ARENA;
    }
};

// Random allocations, resizes and releases against a record of what each block must
// still hold: every block aligned, inside the arena, apart from every other live one, and
// holding what was written into it.
TEST_F(SizeClassesTest, BlocksAreAlignedApartAndKeepTheirBytes) {
    std::mt19937 random(20270102);
    struct Live {
        std::size_t size;
        unsigned char fill;
    };
    std::map<unsigned char*, Live> live;
    const std::size_t sizes[] = {0, 1, 15, 16, 17, 31, 32, 100, 1000, 4096, 65536, 1228800};
    const auto check = [](unsigned char* p, const Live& l) {
        for (std::size_t i = 0; i < l.size; ++i)
            if (p[i] != static_cast<unsigned char>(l.fill + i)) return false;
        return true;
    };
    for (int step = 0; step < 4000; ++step) {
        const unsigned op = random() % 3;
        if (op == 0 || live.empty()) {
            const std::size_t n = sizes[random() % std::size(sizes)] + random() % 3;
            auto* p = static_cast<unsigned char*>(heap.allocate(n));
            ASSERT_NE(p, nullptr) << "step " << step << ", " << n << " bytes";
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % SizeClasses::HEADER, 0u);
            ASSERT_TRUE(in_arena(p, n));
            ASSERT_GE(SizeClasses::capacity(p), n);
            // Apart from its neighbours in address order.
            const auto after = live.lower_bound(p);
            if (after != live.end()) {
                ASSERT_LE(p + n, after->first) << "step " << step;
            }
            if (after != live.begin()) {
                const auto before = std::prev(after);
                ASSERT_LE(before->first + before->second.size, p) << "step " << step;
            }
            const auto fill = static_cast<unsigned char>(random());
            for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(fill + i);
            live[p] = {n, fill};
        } else {
            auto it = live.begin();
            std::advance(it, static_cast<long>(random() % live.size()));
            ASSERT_TRUE(check(it->first, it->second)) << "step " << step;
            if (op == 1) {
                heap.release(it->first);
                live.erase(it);
            } else {
                const std::size_t n = it->second.size + 1 + random() % 200;
                auto* q = static_cast<unsigned char*>(heap.resize(it->first, n));
                ASSERT_NE(q, nullptr);
                Live l = it->second;
                live.erase(it);
                ASSERT_TRUE(check(q, l)) << "resize lost the bytes at step " << step;
                for (std::size_t i = l.size; i < n; ++i) q[i] = static_cast<unsigned char>(l.fill + i);
                l.size = n;
                live[q] = l;
            }
        }
    }
    for (auto& [p, l] : live) EXPECT_TRUE(check(p, l));
}

// A block let go of serves the next request of its class, and no other class.
TEST_F(SizeClassesTest, ReleasedBlocksServeTheirClassAgain) {
    void* a = heap.allocate(100);  // a 128-byte block
    void* b = heap.allocate(100);
    heap.release(a);
    const std::size_t asked_before = asked;
    EXPECT_EQ(heap.allocate(90), a);
    EXPECT_EQ(asked, asked_before);
    heap.release(b);
    void* c = heap.allocate(200);  // a 256-byte block: new memory, not b
    EXPECT_NE(c, b);
    EXPECT_EQ(asked, asked_before + 1);
    EXPECT_NE(heap.allocate(1), b);  // a 32-byte block
    EXPECT_EQ(heap.allocate(100), b);
}

// Blocks of a stated alignment: aligned, whole, and taken back like the others.
TEST_F(SizeClassesTest, AlignedBlocks) {
    for (const std::size_t align : {1, 8, 16, 32, 64, 256, 4096}) {
        for (const std::size_t n : {1, 48, 5000}) {
            void* p = heap.aligned(align, n);
            ASSERT_NE(p, nullptr) << align << " " << n;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % std::max<std::size_t>(align, SizeClasses::HEADER), 0u)
                << align;
            EXPECT_GE(SizeClasses::capacity(p), n);
            EXPECT_TRUE(in_arena(p, n));
            std::memset(p, 0xA5, n);
            heap.release(p);
            // Its block serves the same request again.
            EXPECT_EQ(heap.aligned(align, n), p) << align << " " << n;
        }
    }
    EXPECT_EQ(heap.aligned(48, 8), nullptr);  // no power of two
}

// Growing a block keeps its bytes; within its capacity it stays where it is.
TEST_F(SizeClassesTest, ResizeKeepsTheBytes) {
    auto* p = static_cast<unsigned char*>(heap.resize(nullptr, 10));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 10; ++i) p[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(heap.resize(p, SizeClasses::capacity(p)), p);
    auto* q = static_cast<unsigned char*>(heap.resize(p, 1000));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(q[i], i + 1);
}

// Out of memory, and sizes no block can hold: nullptr, and nothing asked for that would
// wrap around.
TEST_F(SizeClassesTest, SaysNoWhenMemoryOrSizeRunsOut) {
    std::vector<void*> all;
    while (void* p = heap.allocate(1 << 20)) all.push_back(p);
    EXPECT_EQ(all.size(), ARENA / (std::size_t{2} << 20));  // 1 MiB and its header take a 2 MiB block
    heap.release(all.back());
    EXPECT_EQ(heap.allocate(1 << 20), all.back());
    used = 0;
    for (const std::size_t n : {SIZE_MAX, SIZE_MAX - 8, SIZE_MAX - SizeClasses::HEADER, SIZE_MAX / 2 + 1}) {
        EXPECT_EQ(heap.allocate(n), nullptr) << n;
        EXPECT_EQ(heap.aligned(4096, n), nullptr) << n;
    }
    EXPECT_EQ(used, 0u);
}

}  // namespace
