// JPEG 2000 encoding of image rows into a JP2 file in memory, by OpenJPEG.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/FilterReader.h"
#include "Filters/MemoryFilter.h"

namespace qel {
namespace Filters {

// Encodes `height` rows of `width` pixels of `components` unsigned 8-bit samples (interleaved)
// read from `reader`, each row `row_bytes` bytes long (of which the first width x components
// count; missing rows are black), losslessly in 12 quality layers. The colour code names the
// file's colour space: 0 or 1 grey, 2 or 3 sRGB, 4 CMYK; any other code names none. OpenJPEG
// writes no JPX files, so the result is a JP2 file with or without `jp2`. The returned memory
// filter holds the file, ready to be read.
//
// Raises "JPXEncode: bad image parameters" for sizes below 1, components outside 1 to 4 or rows
// too short for their samples, and "JPXDecode: An error occurred reading the image" when
// OpenJPEG fails.
std::unique_ptr<MemoryFilter> JPXEncodeRows(FilterReader& reader, std::int32_t width,
                                            std::int32_t height, std::uint32_t row_bytes,
                                            std::int32_t color_code, std::int32_t components,
                                            bool jp2);

}  // namespace Filters
}  // namespace qel
