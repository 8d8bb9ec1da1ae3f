// Copying a pooled buffer's elements, with its nested buffers expanded in place, into one flat
// array of units.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/ContentStream/NestableContentBufferSink.h"

namespace qel {
namespace Layout {

// Units with room for 128 inline, then a heap block of at least 256 that doubles.
using FlatUnits = FlexVector<uStreamContent, 128>;

// Appends the buffer's elements to `out`, each eNestedBuffer element replaced by the flattened
// pool buffer it names (nothing for -1), and gives the units appended. Growth beyond
// 536,870,400 units raises Common::BadAllocException; `out` keeps what was appended before. An
// element of no units raises "num_els > 0", one that runs past the buffer's end
// "index == els.size()".
std::uint32_t FlattenBuffer(const NestableContentBufferSink& buffer, const BufferPool& pool,
                            FlatUnits& out);

}  // namespace Layout
}  // namespace qel
