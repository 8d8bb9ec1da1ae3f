// The layout-time element that runs a placement callback at its place in the flow: where the
// body of a footnote starts, so that its number is current while the body is placed.
#pragma once

#include <cstdint>
#include <memory>

#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"

namespace qel {
namespace Layout {

// Called by placement when the element that holds it is placed.
class iContentPlacementCallback {
public:
    virtual ~iContentPlacementCallback() = default;
    virtual ResultBox& OnPlace(PlacementContext& context, const iConstElement* next,
                               ResultBox& box) = 0;
};

// Marks the start of a footnote's body.
class FootnoteStartCallback final : public iContentPlacementCallback {
public:
    explicit FootnoteStartCallback(std::int32_t footnote) : m_footnote(footnote) {}

    // Counts one more reference, makes this footnote's number the note counter and sets the
    // box's flags to exactly 0x4.
    ResultBox& OnPlace(PlacementContext& context, const iConstElement* next,
                       ResultBox& box) override;

    std::int32_t GetFootnote() const { return m_footnote; }

private:
    std::int32_t m_footnote;
};

// Shares its callback with its clones; the last of them to go deletes it. It has no type bit of
// its own.
class MutableCallbackElement final : public iMutableElement {
public:
    static constexpr std::int32_t kPoolPosition = eCallbackElementPool;

    MutableCallbackElement(ObjectPool& pool, PlacementContext& context,
                           std::shared_ptr<iContentPlacementCallback> callback,
                           iConstElement* previous = nullptr)
        : iMutableElement(pool, context, previous), m_callback(std::move(callback)) {}

    const std::shared_ptr<iContentPlacementCallback>& GetCallback() const { return m_callback; }

    const iConstElement* FirstChild() const override { return nullptr; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Without callback nothing; else the element is the box's last element, its next sibling
    // the next one, and the callback decides the rest.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

private:
    std::shared_ptr<iContentPlacementCallback> m_callback;
};

}  // namespace Layout
}  // namespace qel
