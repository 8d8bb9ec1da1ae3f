// The JBIG2 encoder: a bilevel page coded losslessly as an embedded JBIG2 stream, the form a
// JBIG2Decode filter without JBIG2Globals reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qel {
namespace Filters {

// The JBIG2 segments of the page of `width` x `height` pixels whose rows start every `stride`
// bytes at `rows`: a page information segment, one immediate lossless generic region segment
// coded with the MQ arithmetic coder (template 0 with its standard adaptive pixels, typical
// prediction on) and an end-of-page segment, without file header or end-of-file segment.
//
// Rows are 1 bit per pixel, most significant bit first, 0 black and 1 white, the sense in which
// JBIG2Decode gives them back (JBIG2 itself codes 1 for black: the encoder inverts); padding bits
// past the width are not coded.
//
// Raises "JBIG2Encode size" when width or height is below 1 or the stride is shorter than a row.
std::vector<std::uint8_t> EncodeJBIG2Page(const std::uint8_t* rows, std::int32_t width,
                                          std::int32_t height, std::size_t stride);

}  // namespace Filters
}  // namespace qel
