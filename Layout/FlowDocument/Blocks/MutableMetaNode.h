// The meta node: a layout-time element that takes no room and draws nothing, and hands its meta
// text to the content as a signal where content was taken out of a chain.
#pragma once

#include "Common/StringRef.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"

namespace qel {
namespace Layout {

class MutableMetaNode final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableMetaNode;
    static constexpr std::int32_t kPoolPosition = eMetaNodePool;

    // The text is not owned: it must outlive the element.
    MutableMetaNode(ObjectPool& pool, PlacementContext& context, StringRef text,
                    iConstElement* previous = nullptr)
        : iMutableElement(pool, context, previous), m_text(text) {}

    StringRef GetText() const { return m_text; }

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLineNeutral() const override { return true; }
    bool IsBlankSelf() const override { return true; }
    const iConstElement* FirstChild() const override { return nullptr; }
    // A meta node with the same text, after `previous`.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Emits the text as a signal unless either axis state has 0x400000; then reports itself
    // passed over (flags exactly 0x4) with its next sibling next.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

private:
    StringRef m_text;
};

}  // namespace Layout
}  // namespace qel
