/*
 * Decodes a PNG with libpng's simplified API: the header gives the size, then the pixels fill a
 * buffer.
 */
#include "support/png_reader.hpp"

#include <png.h>

#include <cstdio>

namespace testing_support {

bool read_png(const std::string& path, RgbImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means rows without padding, which the pixel indexing relies on.
    const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace testing_support
