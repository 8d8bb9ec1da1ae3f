// PNG files written by libpng, for the tests of image data in documents.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {
namespace PDF {
namespace testing {

// A PNG file of 8-bit RGB rows written by libpng.
inline std::string WritePNG(std::uint32_t width, const std::vector<std::string>& rows,
                            bool interlaced) {
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to here, so the target must be set before the
    // writing calls below.
    if (setjmp(png_jmpbuf(png)) != 0) {
        ADD_FAILURE() << "libpng failed";
        png_destroy_write_struct(&png, &info);
        return file;
    }
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, png_size_t length) {
            // The lambda captures nothing, as it must to convert to the C callback libpng takes;
            // the string reaches it through the io pointer.
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(rows.size()), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Adam7 gives 7 passes, no interlacing gives 1. Each pass takes all the full rows again, and
    // libpng picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (const std::string& row : rows) {
            // A row must hold at least 3 * width bytes: libpng reads that many and does not know
            // the string's length.
            png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel
