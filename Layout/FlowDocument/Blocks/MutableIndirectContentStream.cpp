/*
 * Places the content of one stream into several frames, in frame order, even when the elements for
 * those frames are reached in another order. Each element records its frame's bounds and margins
 * in the IndirectStreamState held by the pagination context, then fills whatever frames can be
 * filled by now. A frame reached too early gets a saved box and leaves a promise in its block; a
 * later element fills that box. When all frames are filled, the stream's state is reset.
 */
#include "Layout/FlowDocument/Blocks/Private/MutableIndirectContentStream.h"

#include <vector>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "Layout/FlowDocument/Model/IndirectContentStream.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/IndirectStreamState.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

// The promise of a saved box: a replacement point whose word B carries the index in its upper
// half (and, as word A, in both halves).
InternalStreamData Promise(std::int32_t index) {
    // Going through 32 unsigned bits keeps a negative index from spreading its sign into the upper
    // half. Index 3 gives 0x0000000300000003.
    const std::uint64_t value = static_cast<std::uint32_t>(index);
    InternalStreamData data;
    data.m_word_a = (value << 32) | value;
    data.m_word_b = (value << 32) | value;
    data.m_data_type = InternalStreamData::kReplacementPoint;
    return data;
}

}  // namespace

iMutableElement* MutableIndirectContentStream::Clone(PlacementContext& context,
                                                     iMutableElement* previous) {
    return context.GetPools().Make<MutableIndirectContentStream>(context, GetNode(), previous);
}

// Builds the stream's content on first use and shares it among all elements with the same content
// identity. chain is a reference into the shared state, so assigning it below is what stores the
// result. A source that is missing, has no child or does not start with a SimpleGroup gives null
// and is looked up again next time.
const iConstElement* MutableIndirectContentStream::StreamContent(PlacementContext& context) const {
    const iConstElement*& chain = context.GetPaginationContext().m_indirect_streams.ContentChain(
        GetNode().GetContentIdentity());
    if (chain != nullptr) {
        return chain;
    }
    IndirectContentStream* source = GetNode().GetSource();
    iContentElement* first = source != nullptr ? source->FirstChild() : nullptr;
    SimpleGroup* group = first != nullptr ? first->As<SimpleGroup>() : nullptr;
    if (group == nullptr) {
        return nullptr;
    }
    chain = group->AsMutable(nullptr, &context);
    return chain;
}

ResultBox& MutableIndirectContentStream::PlaceContentImpl(PlacementContext& context,
                                                          ResultBox& box) {
    // Set before the early returns below, so the chain goes on even when nothing is placed here.
    box.m_last_element = this;
    // The chain goes on with the node's sibling where the element names none.
    box.m_next_element = Next() != nullptr ? Next() : GetNode().Next();
    iMutableElement* content = MutableOf(StreamContent(context));
    const IndirectContentStream* source = GetNode().GetSource();
    if (content == nullptr || source == nullptr) {
        return box;
    }
    IndirectStreamState& streams = context.GetPaginationContext().m_indirect_streams;
    const std::uint32_t stream = GetNode().GetContentIdentity();
    std::vector<FrameRecord>& frames = streams.Frames(stream);
    if (frames.empty()) {
        // Sized once per round, by the first element to arrive; a counter of 0 or less still gives
        // one frame.
        frames.resize(static_cast<std::size_t>(std::max(source->GetCounter(), 1)));
    }
    const std::size_t k = GetNode().IsContinuation() ? GetNode().GetCounter() : 0;
    if (k >= frames.size()) {
        return box;
    }
    // Kept because the frame may be filled later, while another element with other bounds is being
    // placed.
    if (!frames[k].m_filled) {
        frames[k].m_bounds = context.m_bounds;
        frames[k].m_margins = context.m_margins;
    }
    // With three frames reached in the order 0, 2, 1: element 0 fills frame 0 and stops at 1;
    // element 2 finds frame 1 open, reserves a saved box and leaves; element 1 fills frame 1
    // directly, then frame 2 through its saved box, and the loop runs out.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].m_filled) {
            continue;
        }
        // A copy, so the frame's bounds, margins and greater depth do not reach the caller's
        // context.
        PlacementContext frame = context;
        frame.m_bounds = frames[i].m_bounds;
        frame.m_margins = frames[i].m_margins;
        ++frame.m_depth;
        if (frames[i].m_saved_box != -1) {
            ResultBox opened(box, ResultBox::Detached{});
            ResultBox& saved = streams.SavedBox(frames[i].m_saved_box);
            // Puts the fresh detached box under the saved index, while opened takes over what
            // stood there and is discarded below if incomplete.
            saved.Swap(opened);
            PlaceOrSkip(*content, frame, saved);
            saved.FinalizeContent();
            opened.DiscardIfIncomplete();
            frames[i].m_filled = true;
        } else if (i < k) {
            const std::int32_t index = streams.AddSavedBox();
            frames[k].m_saved_box = index;
            box.Block().AddInternalData(Promise(index));
            // Stops here because the content must go through the earlier frame first.
            return box;
        } else if (i > k) {
            return box;
        } else {
            ResultBox child(box, ResultBox::Detached{});
            PlaceOrSkip(*content, frame, child);
            child.FinalizeContent();
            box.AddChildContent(child);
            frames[i].m_filled = true;
        }
    }
    // Reached only when no frame is left open; the next element of this stream starts a new round.
    streams.Reset(stream);
    return box;
}

iMutableElement* IndirectContentStream::AsMutable(iMutableElement* previous,
                                                  PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    return context->GetPools().Make<MutableIndirectContentStream>(*context, *this, previous);
}

}  // namespace Layout
}  // namespace qel
