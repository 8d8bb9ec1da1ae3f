// The layout-time element of recorded drawing: content elements recorded once, with a fixed
// extent, placed as one figure, and followed by the layout-time chain of the node's own
// children placed under it.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"

namespace qel {
namespace Layout {

// It has no type bit of its own. The recorded elements, the marker text and the children's chain
// are not owned: the node that made the element keeps them.
class MutableFixedContentElement final : public iMutableElement {
public:
    static constexpr std::int32_t kPoolPosition = eFixedContentPool;

    // `extent` reaches from the drawing's origin, which moves by the offset before the drawing;
    // `content` is the head of the children's chain or none.
    MutableFixedContentElement(ObjectPool& pool, PlacementContext& context, ElementSpan recorded,
                               const PaddingX4& extent, std::int32_t offset_x,
                               std::int32_t offset_y, iMutableElement* content,
                               iConstElement* previous, StringRef marker);

    ElementSpan GetRecordedElements() const { return m_recorded; }
    const PaddingX4& GetExtent() const { return m_extent; }
    std::int32_t GetOffsetX() const { return m_offset[0]; }
    std::int32_t GetOffsetY() const { return m_offset[1]; }
    StringRef GetMarker() const { return m_marker; }
    // The element's own buffer, empty when made and fresh in every copy.
    const ContentBufferSink& GetOwnBuffer() const { return m_buffer; }

    const iConstElement* FirstChild() const override { return m_content; }
    // Shares the recorded elements and the marker; copies the children's chain.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    void KeepChildrenAlive() override;
    // Whether the extent fits the room (refusals as CheckFit's `refusal`).
    bool FitTest(PlacementContext& context, std::uint16_t refusal, ResultBox& box);
    // Inside a "<<Figure::" marker tag: the drawing when it fits, then the children in a child
    // box whether or not it did. The box's last element is the element and its next element the
    // element's next sibling, after a refusal too (which keeps flag 0x2).
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

private:
    ContentBufferSink m_buffer;
    iMutableElement* m_content;
    ElementSpan m_recorded;
    PaddingX4 m_extent;
    std::int32_t m_offset[2];
    StringRef m_marker;
};

}  // namespace Layout
}  // namespace qel
