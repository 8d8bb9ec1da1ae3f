// The layout-time element of what the layout leaves out, and the empty placeholder of layout
// code: placing it only hands on to its next sibling.
#pragma once

#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"

namespace qel {
namespace Layout {

// Its mask is its own bit alone, so that no cast, not even to iMutableElement, accepts it.
class NullElement final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kNullElement;
    static constexpr std::int32_t kPoolPosition = eNullElementPool;

    using iMutableElement::iMutableElement;

    // A null element in the context's pool, after `previous`, running on into `next`.
    static NullElement* Make(PlacementContext& context, iMutableElement* previous,
                             const iConstElement* next);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLineNeutral() const override { return true; }
    bool IsBlank() const override { return true; }
    const iConstElement* FirstChild() const override { return nullptr; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Last element the null element, flags exactly 0x4, next element its next sibling.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;
    // "Type" = "NullElement".
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
};

}  // namespace Layout
}  // namespace qel
