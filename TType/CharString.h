// The Type 2 charstring of one glyph, written from its outline into the CFF writer's
// charstring data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TType/CFFWriter.h"

namespace qel {
namespace TType {

// Appends one glyph's charstring to the writer's charstring data: the advance width
// (width * scale + 0.5, as it is), then per code 1 (move-to, one point, rmoveto), 2 (line-to,
// one point, rlineto) and 3 (curve-to, three points, rrcurveto) the points relative to the
// point before, with y turned over; other codes write nothing and take no points. Ends with
// endchar, records the charstring end and counts the glyph. Every point also widens the
// writer's box by (x, -y) in outline units. `points` holds x, y pairs. Raises "The outline has
// fewer points than its codes take" before writing anything when the points run out.
void WriteGlyphCharString(CFFWriter& writer, double advance_width, const std::uint8_t* codes,
                          std::size_t code_count, const double* points, std::size_t point_count);

}  // namespace TType
}  // namespace qel
