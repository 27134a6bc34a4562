#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/frame_bytes.hpp"
#include "platform/hosts/replay/replay_host.hpp"

namespace pc::replay {

bool write_frame_png(const std::string& path, const Frame& frame) {
    if (frame.pixels == nullptr) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    std::vector<png_byte> rgb(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * RGB_BYTES);
    frame_bytes(frame, RGB_BYTES, rgb);
    std::vector<png_bytep> rows(SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) rows[static_cast<std::size_t>(y)] = &rgb[static_cast<std::size_t>(y) * SCREEN_WIDTH * 3];
    volatile bool ok = false;  // set after setjmp, read after a possible longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, SCREEN_WIDTH, SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

}  // namespace pc::replay
