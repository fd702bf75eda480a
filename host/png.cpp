// PNG output through libpng (GMDRV_PNG; host/no_png.cpp stands in without it).
#include "host/picture.h"

#include <png.h>

#include <vector>

namespace host {

namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

}  // namespace

std::string encodePng(const Picture& picture) {
    // Rows of 1-bit grey, bit 7 the leftmost pixel: 0 black (lit), 1 white.
    const std::size_t stride = (std::size_t(picture.width) + 7) / 8;
    std::vector<png_byte> rows(stride * picture.height, 0xFF);
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x)
            if (picture.at(x, y)) rows[y * stride + x / 8] &= png_byte(~(0x80 >> (x % 8)));
    std::vector<png_bytep> rowPointers(picture.height);
    for (unsigned y = 0; y < picture.height; ++y) rowPointers[y] = rows.data() + y * stride;

    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw FileError("cannot encode PNG: out of memory");
    }
    // libpng reports failure by a long jump back here; nothing above needs unwinding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw FileError("cannot encode PNG");
    }
    png_set_write_fn(png, &out, appendToString, noFlush);
    png_set_IHDR(png, info, picture.width, picture.height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace host
