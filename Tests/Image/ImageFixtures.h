// Tiny image files written at test time: JPEG through libjpeg, PNG through libpng, GIF through
// giflib and JP2 through opj_compress, and helpers that read filters and open image bytes.
#pragma once

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Image/Image.h"

namespace qel {
namespace TestFixtures {

inline std::string ReadAll(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    char piece[4096];
    // Only a read of 0 bytes ends the loop; a piece shorter than the buffer doesn't. The count is
    // passed to append, so zero bytes in the data are kept.
    for (std::uint32_t n = reader.Read(piece, sizeof piece); n != 0;
         n = reader.Read(piece, sizeof piece)) {
        bytes.append(piece, n);
    }
    return bytes;
}

// The image of the bytes (which the filter borrows), or none for an unknown format.
inline std::unique_ptr<Img::Image> Open(const std::string& bytes) {
    Img::FilterHolder input = std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()),
        static_cast<std::uint32_t>(bytes.size()));
    // The second input stays empty, so no replacement profile is given.
    Img::FilterHolder second;
    return Img::Image::Create(input, second, Img::TIFFOptions());
}

// What a JPEG fixture holds besides its samples.
struct JpegOptions {
    // The colour space of the samples handed to libjpeg, which also fixes their number per pixel;
    // libjpeg converts them to the stored one.
    J_COLOR_SPACE input = JCS_RGB;
    J_COLOR_SPACE stored = JCS_YCbCr;
    bool adobe = true;
    bool jfif = true;
    // Unit 0 means that the densities give only an aspect ratio. The one density serves both
    // directions, so the fixture's pixels are always square.
    std::uint8_t density_unit = 0;
    std::uint16_t density = 1;
    // Whole markers (FF xx, length, data) written after the JFIF marker.
    std::vector<std::pair<int, std::string>> markers;
    // Empty for no profile.
    std::string icc;
};

// A JPEG file of width × height pixels of a ramp.
inline std::string Jpeg(std::uint32_t width, std::uint32_t height, const JpegOptions& options) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // The error manager has to be in place before the compressor is created. The standard one ends
    // the process on an error, so no call below checks for failure.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed; the caller
    // has to free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = options.input == JCS_GRAYSCALE ? 1 : options.input == JCS_CMYK ? 4 : 3;
    cinfo.in_color_space = options.input;
    // The order matters: the defaults depend on the input colour space, and both this call and
    // jpeg_set_colorspace set the marker flags, so the options are written over them afterwards.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, options.stored);
    cinfo.write_Adobe_marker = options.adobe ? TRUE : FALSE;
    cinfo.write_JFIF_header = options.jfif ? TRUE : FALSE;
    cinfo.density_unit = options.density_unit;
    cinfo.X_density = options.density;
    cinfo.Y_density = options.density;
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers are allowed only between the start of compression and the first row. The pair
    // holds the marker's code and its payload; libjpeg writes the length.
    for (const auto& marker : options.markers) {
        jpeg_write_marker(&cinfo, marker.first,
                          reinterpret_cast<const JOCTET*>(marker.second.data()),
                          static_cast<unsigned int>(marker.second.size()));
    }
    if (!options.icc.empty()) {
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(options.icc.data()),
                               static_cast<unsigned int>(options.icc.size()));
    }
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * cinfo.input_components);
    while (cinfo.next_scanline < height) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // The ramp wraps at 256: byte 1 of row 2 is 7 + 26 = 33. Jpeg_write_scanlines advances
            // next_scanline, which ends the loop.
            row[i] = static_cast<JSAMPLE>((i * 7 + cinfo.next_scanline * 13) & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and its size are final only after jpeg_finish_compress. The bytes are copied,
    // since destroying the compressor doesn't free them.
    std::string file(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return file;
}

// What a PNG fixture holds besides its rows.
struct PngOptions {
    int color_type = PNG_COLOR_TYPE_RGB;
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    // Alpha values for the palette entries, from the first on; empty for none.
    std::vector<png_byte> trans_alpha;
    bool trans_color = false;
    // Used only when trans_color is set.
    png_color_16 trans_value{};
    bool phys = false;
    png_uint_32 phys_x = 0;
    png_uint_32 phys_y = 0;
    int phys_unit = PNG_RESOLUTION_METER;
    int compression_level = 6;
};

inline void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// The string needs no flushing, but the function must exist: given a null pointer, libpng would
// fall back to its default, which treats the output pointer as a FILE.
inline void FlushPng(png_structp) {}

// A PNG file of `rows` (each the row bytes of the file's layout).
inline std::string Png(std::uint32_t width, std::uint32_t height,
                       const std::vector<std::string>& rows, const PngOptions& options) {
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, AppendPngBytes, FlushPng);
    png_set_compression_level(png, options.compression_level);
    png_set_IHDR(png, info, width, height, options.bit_depth, options.color_type,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The optional chunks have to be set before png_write_info, which writes them out.
    if (!options.palette.empty()) {
        png_set_PLTE(png, info, options.palette.data(), static_cast<int>(options.palette.size()));
    }
    if (!options.trans_alpha.empty()) {
        png_set_tRNS(png, info, options.trans_alpha.data(),
                     static_cast<int>(options.trans_alpha.size()), nullptr);
    }
    if (options.trans_color) {
        png_color_16 value = options.trans_value;
        png_set_tRNS(png, info, nullptr, 0, &value);
    }
    if (options.phys) {
        png_set_pHYs(png, info, options.phys_x, options.phys_y, options.phys_unit);
    }
    png_write_info(png, info);
    // Adam7 gives 7 passes and a plain image 1. Each pass is handed all full rows, and libpng
    // picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (const std::string& row : rows) {
            png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

inline int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    // Giflib takes a smaller count than it asked for as a write error.
    return length;
}

// One frame of a GIF fixture: its place, indices and transparent index (-1 for none).
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // One index per pixel, width × height of them, in rows from top to bottom even for an
    // interlaced frame.
    std::vector<GifPixelType> indices;
    int transparent = NO_TRANSPARENT_COLOR;
    bool interlaced = false;
};

// A GIF file of a screen with a global colour map of `colours` (RGB triples) and `frames`.
inline std::string Gif(int width, int height, const std::vector<GifColorType>& colours,
                       const std::vector<GifFrame>& frames) {
    std::string file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, AppendGifBytes, &error);
    // GIF89a is the version that knows the graphics control extension written for each frame.
    EGifSetGifVersion(gif, true);
    // Giflib makes a map only for a power of two of colours. The screen gets its own copy, so this
    // one is freed separately at the end.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    for (const GifFrame& frame : frames) {
        GraphicsControlBlock block{};
        block.TransparentColor = frame.transparent;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&block, extension);
        // The control block applies to the image that follows it, so it has to come before the
        // image descriptor.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                         nullptr);
        // Interlaced frames are stored in their pass order.
        std::vector<int> order;
        if (frame.interlaced) {
            // Each pair is a first row and a step. Ten rows come out as 0, 8, then 4, then 2, 6,
            // then 1, 3, 5, 7, 9.
            for (const auto& pass : {std::pair<int, int>{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
                for (int y = pass.first; y < frame.height; y += pass.second) {
                    order.push_back(y);
                }
            }
        } else {
            for (int y = 0; y < frame.height; ++y) {
                order.push_back(y);
            }
        }
        for (const int y : order) {
            // The row is copied because EGifPutLine takes a buffer that it may write to, while the
            // frame is const.
            std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                           frame.indices.begin() + (y + 1) * frame.width);
            EGifPutLine(gif, line.data(), frame.width);
        }
    }
    // Closing writes the trailer, so the string is complete only after this call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return file;
}

// A JP2 file that opj_compress makes of a binary PPM (3 components) or PGM (1 component) of a
// ramp; empty when the tool fails.
inline std::string Jp2(int width, int height, int components) {
    const char* const folder = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    // The process number keeps test processes that run side by side from using the same files.
    const std::string base = std::string(folder) + "/imagetest-" + std::to_string(getpid());
    const std::string source = base + (components == 1 ? ".pgm" : ".ppm");
    const std::string target = base + ".jp2";
    {
        // The stream is closed at the end of the block, so the whole image is on disk before the
        // tool starts.
        std::ofstream out(source, std::ios::binary);
        out << (components == 1 ? "P5\n" : "P6\n") << width << " " << height << "\n255\n";
        for (int i = 0; i < width * height * components; ++i) {
            out.put(static_cast<char>(i * 9));
        }
    }
    // A single resolution (-n 1) means no wavelet step, which suits images of only a few pixels.
    const std::string command =
        "opj_compress -n 1 -i '" + source + "' -o '" + target + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(target, std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(source.c_str());
    std::remove(target.c_str());
    return status == 0 ? file : std::string();
}

}  // namespace TestFixtures
}  // namespace qel
