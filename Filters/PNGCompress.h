// Writing rows of image samples as a PNG file through libpng.
#pragma once

#include <cstdint>

#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"

namespace qel {
namespace Filters {

// The colour kinds of PNGCompress; any other value is written as grey.
enum PNGColorKind : std::int32_t {
    e_png_gray = 0,
    e_png_gray_alpha = 1,
    e_png_rgb = 2,
    e_png_rgba = 3,
    e_png_palette = 4,
};

// Writes a whole PNG file into `writer`: the header, a pHYs chunk (pixels per metre from `dpi`,
// or 0 and 0 with the unit unspecified when dpi is not above 0), for the palette kind the
// transparency bytes (tRNS, when given) and the palette of palette_length RGB triples (PLTE),
// then `rows` rows of row_length bytes read from `reader` (a row the reader ends early is
// completed with zeros), the end chunk; then commits the writer and flushes the output chain.
// `level` -1 is the process-wide default compression level. Raises "Failed to initialize PNG
// module" when libpng cannot start and "Error in PNG module" for a header libpng refuses or any
// other libpng failure; errors of the writer pass.
void PNGCompress(FilterWriter& writer, FilterReader& reader, std::uint32_t rows,
                 std::uint32_t width, std::uint32_t row_length, std::int32_t color_kind,
                 std::int32_t bits_per_component, const std::uint8_t* palette, double dpi,
                 const std::uint8_t* transparency, std::int32_t palette_length, std::int32_t level);

}  // namespace Filters
}  // namespace qel
