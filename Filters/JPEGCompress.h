// Compressing image rows to JPEG (DCT) data in memory with libjpeg-turbo, for image XObjects.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/MemoryFilter.h"

namespace qel {
namespace Filters {

// The JPEG bytes of `height` rows of `width` × `components` bytes each, read from `rows` one
// row at a time, as an input filter over them; none when libjpeg fails (a component count
// other than 1, 3 or 4, a size it refuses, an output it cannot write). The input colour space
// is RGB for 3 components, CMYK for 4, gray otherwise; a `quality` of 0 or more is applied
// with baseline tables forced, a negative one leaves libjpeg's default. A row cut short by the
// end of `rows` is reported as the warning "Insufficent image data" and written with what the
// row buffer holds (zeros, or the bytes of the row before). libjpeg's messages are not shown.
// Errors of `rows` and of the memory (a Common::BadAllocException) pass once libjpeg has let go.
std::unique_ptr<MemoryFilter> JPEGCompressRows(Filter& rows, std::uint32_t width,
                                               std::uint32_t height, std::int32_t components,
                                               std::int32_t quality);

}  // namespace Filters
}  // namespace qel
