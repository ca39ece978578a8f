// Test support: whole pictures as a camera or an editor writes them, for
// the tests of what a player's picture may be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

#include "platform/base/variant.h"

namespace corvane::test {

// A backdrop shaded from top to bottom with a lighter square in its middle.
inline std::vector<std::uint8_t> picturePixels(int width, int height) {
    // Three bytes per pixel with no padding between rows, the layout both encoders below depend
    // on. The cast comes first so that the product is computed in size_t and not in int.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x > width / 4 && x < width * 3 / 4 && y > height / 4 && y < height * 3 / 4;
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // Red runs from 40 in the top row to at most 139, since y * 100 / height stays below
            // 100, so it fits a byte.
            p[0] = inside ? 205 : static_cast<std::uint8_t>(40 + y * 100 / height);
            p[1] = inside ? 150 : 90;
            p[2] = inside ? 120 : 160;
        }
    }
    return rgb;
}

inline corvane::Bytes jpegPicture(int width, int height, bool progressive = false) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which reports its own
    // failures through it.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and progression follow,
    // as this call would overwrite them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> rgb = picturePixels(width, height);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(c.next_scanline) * width * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The library may replace the buffer as it grows, so out and size are final only after
    // jpeg_finish_compress. The caller owns the buffer and frees it once copied.
    corvane::Bytes bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

inline corvane::Bytes pngPicture(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const std::vector<std::uint8_t> rgb = picturePixels(width, height);
    png_alloc_size_t size = 0;
    // Without a buffer this call only reports the size needed; the second one encodes and sets
    // size to the bytes written.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    corvane::Bytes bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

}  // namespace corvane::test
