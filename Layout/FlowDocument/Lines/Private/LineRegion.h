// The rectangle a committed line reports to its paragraph's block.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

// The rectangle of a line's hard extents around its origin, its extent in `inline_direction`
// first raised to at least 720 units (18 pt), so that an empty line still spans a width that
// can be pointed at.
IntBox LineRegion(const PaddingX4& hard, std::uint8_t inline_direction);

}  // namespace Layout
}  // namespace qel
