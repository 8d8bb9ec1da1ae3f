// The layout-time element of a reference node: it places what the reference shows in the text,
// numbers the reference and records it in the content, so that the page can collect its notes.
#pragma once

#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"

namespace qel {
namespace Layout {

class MutableReference final : public COWElement<SimpleReference> {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableReference;
    static constexpr std::int32_t kPoolPosition = eReferencePool;

    using COWElement<SimpleReference>::COWElement;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsInlineContent() const override { return GetNode().IsInlineContent(); }
    const iConstElement* FirstChild() const override { return nullptr; }
    // A reference for the same node after `previous`, running on into the node's next sibling.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Counts the reference; places the node's children (the reference's text), numbered by a
    // new note counter, into this box; counts the reference like a line and records (node id,
    // note counter) in the box's block. Content that cannot be placed leaves the counters as
    // they were and asks for the whole reference again.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;
};

}  // namespace Layout
}  // namespace qel
