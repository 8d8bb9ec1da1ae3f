// The content of a table cell that holds floating boxes, laid out as a page of its own: its
// floats register with, are avoided in and are bounded by a float manager that belongs to the
// cell, and the cell's block then takes them in.
#pragma once

#include <cstdint>
#include <memory>

#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"

namespace qel {
namespace Layout {

class FloatManager;
class PageAreaPlacer;

class MutableTableCellWithFloats final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableTableCellWithFloats;
    static constexpr std::int32_t kPoolPosition = eTableCellWithFloatsPool;
    // Area retries of one placement; floats that never settle cannot hold the cell.
    static constexpr std::int32_t kMaxAttempts = 32;

    // Over the cell's content with its insets (left, up, right, down).
    MutableTableCellWithFloats(ObjectPool& pool, PlacementContext& context,
                               const iConstElement* content, const PaddingX4& insets);
    // The copy slot's form: the own float manager starts with a copy of the floats that
    // `source` still has to place.
    MutableTableCellWithFloats(ObjectPool& pool, PlacementContext& context,
                               const iConstElement* content, const PaddingX4& insets,
                               iConstElement* previous, const FloatManager* source);
    ~MutableTableCellWithFloats() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    const iConstElement* FirstChild() const override { return m_content; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    void KeepChildrenAlive() override;
    // Places the content in the cell's inner area with the cell's float manager in place of the
    // page's (put back on every exit, throws included): floats still pending from the last area
    // first, then the content, each again from a copy while the area asks for a retry. The block
    // takes in the floats, and the overhang of floats below the content becomes its bottom
    // margin. What is left (content or floats) continues out of band with the cell.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    FloatManager& GetOwnContext() const { return *m_own; }
    const iConstElement* m_content = nullptr;
    PaddingX4 m_insets;
    bool m_wrapped = false;
    // Set for the trial that measures a cell: the content keeps the trial's state bits, the
    // mark under which it is measured without a width limit (and makes no floats) among them.
    bool m_measuring = false;

private:
    // Places `content` in the area, again from a copy while the area asks for a retry (at most
    // kMaxAttempts times), each retry rolled back by `placer` to the state the placement began
    // in (counters, notes, references); `box` takes the result and grows to the placed block.
    // Gives the element placed last, the copy after a retry.
    const iConstElement* PlaceCellContent(const iConstElement* content, PlacementContext& cell,
                                          PageAreaPlacer& placer, ResultBox& box,
                                          std::int32_t inner_width, std::int32_t inner_height);

    std::unique_ptr<FloatManager> m_own;
};

}  // namespace Layout
}  // namespace qel
