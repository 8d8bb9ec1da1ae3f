#include "Filters/PNGCompress.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <exception>

#include "Common/Exception.h"
#include "Filters/FlateEncode.h"
#include "Filters/LibPNG.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/PNGCompress";

// What the libpng callbacks share with the call. An exception of the writer is kept here and
// raised again once libpng has given control back (it never crosses libpng's C frames).
struct WriteState {
    FilterWriter* writer;
    std::exception_ptr failure;
    // One row as libpng takes it (at least the caller's row length), from libpng's allocator.
    std::uint8_t* row;
    // Set once the header chunks are written: a failure before is the PNG module's.
    bool header_written;
};

void WriteData(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(LibPNG().png_get_io_ptr(png));
    try {
        state->writer->WriteBuffer(data, length);
    } catch (...) {
        state->failure = std::current_exception();
        LibPNG().png_error(png, "write failed");
    }
}

void FlushData(png_structp png) {
    auto* state = static_cast<WriteState*>(LibPNG().png_get_io_ptr(png));
    try {
        state->writer->FlushBuffer();
    } catch (...) {
        state->failure = std::current_exception();
        LibPNG().png_error(png, "flush failed");
    }
}

// libpng's failures come back to the call's setjmp point (png_longjmp does not return); nothing
// is printed.
void OnError(png_structp png, png_const_charp) {
    LibPNG().png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

int PngColorType(std::int32_t kind) {
    switch (kind) {
        case e_png_gray_alpha:
            return PNG_COLOR_TYPE_GRAY_ALPHA;
        case e_png_rgb:
            return PNG_COLOR_TYPE_RGB;
        case e_png_rgba:
            return PNG_COLOR_TYPE_RGB_ALPHA;
        case e_png_palette:
            return PNG_COLOR_TYPE_PALETTE;
        default:
            return PNG_COLOR_TYPE_GRAY;
    }
}

// The steps under libpng's control; false when libpng failed (the state may hold the writer's
// exception). Kept apart from the raising caller so that no C++ object lives across setjmp.
bool WritePng(png_structp png, png_infop info, WriteState& state, FilterReader& reader,
              std::uint32_t rows, std::uint32_t width, std::uint32_t row_length,
              std::int32_t color_kind, std::int32_t bits_per_component, const std::uint8_t* palette,
              double dpi, const std::uint8_t* transparency, std::int32_t palette_length,
              std::int32_t level) {
    if (setjmp(*LibPNG().png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf))) != 0) {
        return false;
    }
    LibPNG().png_set_write_fn(png, &state, WriteData, FlushData);
    LibPNG().png_set_IHDR(png, info, width, rows, bits_per_component, PngColorType(color_kind),
                          PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                          PNG_FILTER_TYPE_DEFAULT);
    if (dpi > 0) {
        const auto per_metre = static_cast<png_uint_32>(dpi * 39.37 + 0.5);
        LibPNG().png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
    } else {
        LibPNG().png_set_pHYs(png, info, 0, 0, PNG_RESOLUTION_UNKNOWN);
    }
    if (color_kind == e_png_palette) {
        if (transparency != nullptr) {
            LibPNG().png_set_tRNS(png, info, transparency, palette_length, nullptr);
        }
        if (palette != nullptr) {
            LibPNG().png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette),
                                  palette_length);
        }
    }
    LibPNG().png_write_info(png, info);
    state.header_written = true;
    LibPNG().png_set_compression_level(
        png, level == -1 ? FlateEncode::GetDefaultCompressionLevel() : level);
    const png_size_t row_bytes =
        std::max<png_size_t>(LibPNG().png_get_rowbytes(png, info), row_length);
    state.row = static_cast<std::uint8_t*>(LibPNG().png_malloc(png, row_bytes));
    for (std::uint32_t r = 0; r < rows; ++r) {
        std::memset(state.row, 0, row_bytes);
        try {
            reader.Read(state.row, row_length);
        } catch (...) {
            state.failure = std::current_exception();
            return false;
        }
        LibPNG().png_write_row(png, state.row);
    }
    LibPNG().png_write_end(png, info);
    return true;
}

}  // namespace

void PNGCompress(FilterWriter& writer, FilterReader& reader, std::uint32_t rows,
                 std::uint32_t width, std::uint32_t row_length, std::int32_t color_kind,
                 std::int32_t bits_per_component, const std::uint8_t* palette, double dpi,
                 const std::uint8_t* transparency, std::int32_t palette_length,
                 std::int32_t level) {
    png_structp png = LibPNG().png_create_write_struct("1.6.37", nullptr, OnError, OnWarning);
    if (png == nullptr) {
        throw Common::FormatException("png_ptr", 52, kFile, "PNGCompress",
                                      "Failed to initialize PNG module");
    }
    png_infop info = LibPNG().png_create_info_struct(png);
    if (info == nullptr) {
        LibPNG().png_destroy_write_struct(&png, nullptr);
        throw Common::FormatException("false", 58, kFile, "PNGCompress", "Error in PNG module");
    }
    WriteState state{&writer, nullptr, nullptr, false};
    const bool written =
        WritePng(png, info, state, reader, rows, width, row_length, color_kind, bits_per_component,
                 palette, dpi, transparency, palette_length, level);
    LibPNG().png_free(png, state.row);
    LibPNG().png_destroy_write_struct(&png, &info);
    // A failure while the header is set up and written is the PNG module's error, whatever
    // raised it; a failure of the writer or the reader after it passes.
    if (state.failure && state.header_written) {
        std::rethrow_exception(state.failure);
    }
    if (!written) {
        throw Common::FormatException("false", 88, kFile, "PNGCompress", "Error in PNG module");
    }
    writer.FlushBuffer();
}

}  // namespace Filters
}  // namespace qel
