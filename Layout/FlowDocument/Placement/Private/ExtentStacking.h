// How the extents of placed content join the extents of what holds it: merged in place with an
// offset (pieces into a line), or stacked after it along a direction (lines into a paragraph).
// Extents are a block's hard extents (how far its content reaches from the origin) and soft
// extents (the spacing beyond them), per direction.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

// Merges the child's extents, whose origin lies at (dx, dy) from the record's, into the record
// direction by direction (MergeExtentPair).
void MergeExtentsWithOffset(PaddingX4& hard, PaddingX4& soft, const PaddingX4& child_hard,
                            const PaddingX4& child_soft, std::int32_t dx, std::int32_t dy);

// Stacks the child after the record along `direction`: across it the two merge; along it the
// record's hard extent grows by the child's whole hard extent and the larger of the record's
// soft extent there and the child's soft extent behind, and the child's soft extent ahead
// becomes the record's.
void StackExtents(PaddingX4& hard, PaddingX4& soft, const PaddingX4& child_hard,
                  const PaddingX4& child_soft, std::uint8_t direction);

// The part of StackExtents along `direction` only; the extents across it stay as they are.
void StackExtentsAlong(PaddingX4& hard, PaddingX4& soft, const PaddingX4& child_hard,
                       const PaddingX4& child_soft, std::uint8_t direction);

}  // namespace Layout
}  // namespace qel
