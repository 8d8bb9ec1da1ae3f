// Playing pooled buffers with their nested buffers expanded in place, and a content block's
// whole held content.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/ContentStream/NestableContentBufferSink.h"

namespace qel {
namespace Layout {

class ContentBlock;

// Plays the buffer's elements into the handler; an eNestedBuffer element plays the pool's
// buffer it names (none for -1) in its place, to any depth. Gives the units played (the
// nested-buffer units themselves not counted). An element that runs past the buffer's end
// raises "index == els.size()" before it is played.
std::uint32_t ReplayBuffer(const NestableContentBufferSink& buffer, const BufferPool& pool,
                           iContentHandler& handler);

// Plays every buffer of the block's pre-buffer list, then of its post-buffer list, in list
// order, from its promise stream's pool; gives the units played. The block is not changed.
std::uint32_t ReplayBlock(ContentBlock& block, iContentHandler& handler);

}  // namespace Layout
}  // namespace qel
