// The layout-time frame of an indirect content stream: placing it pours the stream's content
// into every frame whose turn has come, in frame order, and leaves a promise in its block when
// an earlier frame of the stream has not been met yet.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Model/IndirectContentStream.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/TypeMask.h"

namespace qel {
namespace Layout {

class MutableIndirectContentStream final : public COWElement<IndirectContentStream> {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableIndirectContentStream;
    static constexpr std::int32_t kPoolPosition = eIndirectStreamPool;

    MutableIndirectContentStream(ObjectPool& pool, PlacementContext& context,
                                 IndirectContentStream& node, iConstElement* previous = nullptr)
        : COWElement<IndirectContentStream>(pool, context, node, previous) {}

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // The node itself.
    const iConstElement* FirstChild() const override { return &GetNode(); }
    // A new frame of the same node after `previous`; its next stays none.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Fills the frames of the stream whose turn has come. A stream whose source is gone or
    // holds no group places as empty: nothing is written and the next element follows.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    // The layout-time chain of the stream's content, made on first use and kept by the
    // pagination until every frame is filled; none without a group to pour.
    const iConstElement* StreamContent(PlacementContext& context) const;
};

}  // namespace Layout
}  // namespace qel
