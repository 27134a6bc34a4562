// A frame's pixels as image bytes, row by row from the top left: each pixel's palette
// colour, and an opaque alpha byte where the image has one.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/frame_bytes.hpp"

namespace {

constexpr std::size_t WIDTH = 640, HEIGHT = 480;

// Colour index 0..15 at (x, y): a pattern that puts every index in every byte position.
std::uint8_t index_at(std::size_t x, std::size_t y) { return static_cast<std::uint8_t>((x * 7 + y * 3) % 16); }

// Palette entry k as the three components it must give, all three different.
std::array<std::uint8_t, 3> colour_of(std::size_t k) {
    return {static_cast<std::uint8_t>(0x10 * k + 1), static_cast<std::uint8_t>(0xF0 - 0x0F * k),
            static_cast<std::uint8_t>(k * k)};
}

class FrameBytes : public ::testing::Test {
protected:
    FrameBytes() : pixels_(WIDTH * HEIGHT) {
        for (std::size_t y = 0; y < HEIGHT; ++y)
            for (std::size_t x = 0; x < WIDTH; ++x) pixels_[y * WIDTH + x] = index_at(x, y);
        frame_.pixels = pixels_.data();
        for (std::size_t k = 0; k < 16; ++k) {
            const auto c = colour_of(k);
            frame_.rgb[k] = (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | c[2];
        }
    }
    std::vector<std::uint8_t> pixels_;
    pc::Frame frame_;
};

TEST_F(FrameBytes, GiveEachPixelsPaletteColourInRowOrderWithOrWithoutAlpha) {
    for (const std::size_t n : {pc::RGB_BYTES, pc::RGBA_BYTES}) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> out(WIDTH * HEIGHT * n, 0x5A);
        ASSERT_TRUE(pc::frame_bytes(frame_, n, out));
        std::size_t wrong = 0;
        for (std::size_t y = 0; y < HEIGHT; ++y) {
            for (std::size_t x = 0; x < WIDTH; ++x) {
                const std::uint8_t* p = &out[(y * WIDTH + x) * n];
                const auto c = colour_of(index_at(x, y));
                const bool ok = p[0] == c[0] && p[1] == c[1] && p[2] == c[2] && (n == 3 || p[3] == 255);
                if (!ok && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(FrameBytes, TakeOnlyTheLowFourBitsOfAnIndex) {
    pixels_[0] = 0x10 | 9;
    pixels_[WIDTH * HEIGHT - 1] = 0xF0 | 2;
    std::vector<std::uint8_t> out(WIDTH * HEIGHT * pc::RGB_BYTES);
    ASSERT_TRUE(pc::frame_bytes(frame_, pc::RGB_BYTES, out));
    EXPECT_EQ((std::array<std::uint8_t, 3>{out[0], out[1], out[2]}), colour_of(9));
    const std::size_t last = out.size() - 3;
    EXPECT_EQ((std::array<std::uint8_t, 3>{out[last], out[last + 1], out[last + 2]}), colour_of(2));
}

TEST_F(FrameBytes, AreRefusedForNoPixelsTooSmallABufferOrAnotherPixelSize) {
    std::vector<std::uint8_t> out(WIDTH * HEIGHT * pc::RGBA_BYTES, 0x5A);
    std::vector<std::uint8_t> short_by_one(WIDTH * HEIGHT * pc::RGB_BYTES - 1, 0x5A);
    EXPECT_FALSE(pc::frame_bytes(frame_, pc::RGB_BYTES, short_by_one));
    EXPECT_FALSE(pc::frame_bytes(frame_, 2, out));
    pc::Frame empty;
    EXPECT_FALSE(pc::frame_bytes(empty, pc::RGB_BYTES, out));
    for (const std::uint8_t b : short_by_one) ASSERT_EQ(b, 0x5A);
    for (const std::uint8_t b : out) ASSERT_EQ(b, 0x5A);
}

}  // namespace
