// The layout-time group: the state it keeps while its children are placed (their directions
// and series placements, forcing, the children saved for positioning after sizing, the child
// that overflowed the page) and the hooks on that state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Layout/FlowDocument/impl/MutableElement.h"
#include "Layout/FlowDocument/impl/ObjectPools.h"
#include "Layout/FlowDocument/impl/ResultBox.h"

namespace qel {
namespace Layout {

class DocumentSection;
class iContentNodeBase;

// Series placements of a group's children along an axis.
enum SeriesPlacement : std::uint8_t {
    eSeriesPlacementStart = 1,
    eSeriesPlacementCentered = 2,
    eSeriesPlacementEnd = 4,
    eSeriesPlacementNextTo = 5,
    eSeriesPlacementOverlay = 6,
};

// It has no type bit of its own.
class MutableElementGroup final : public iMutableElement {
public:
    static constexpr std::int32_t kPoolPosition = eElementGroupPool;

    // A child saved for positioning after the group is sized: its box, the index of its block,
    // and the element that follows the element it placed (none when the box names none).
    struct SavedChild {
        ResultBox m_box;
        std::int32_t m_block_index = 0;
        const iConstElement* m_following = nullptr;
    };

    // A group over the children of `node` (none for a group without children of a node) that
    // runs along `primary` and then `secondary`.
    MutableElementGroup(ObjectPool& pool, PlacementContext& context, const iContentNodeBase* node,
                        std::uint8_t primary, std::uint8_t secondary,
                        iConstElement* previous = nullptr);

    const iConstElement* FirstChild() const override;
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    // Whether the children are positioned after the group is sized along the axis: every
    // series placement but next-to; another value fails.
    bool CanPostPosition(std::uint8_t axis) const;
    // Positions the saved children once the group's block in `box` is sized: across (right),
    // then down, on each axis that allows it, with the block's width and height. Gives the
    // result of the last positioning made; false when no axis allows one.
    bool CanPostPosition(PlacementContext& context, ResultBox& box);
    // Saves the child's box at `index`, padding the list with empty entries up to it; the
    // entry must be empty and the saved box valid. Gives the saved block.
    ContentBlock& SaveChildBox(ResultBox& box, std::uint32_t index);
    // Drops the saved entries from the last, discarding their blocks; an entry whose box is
    // still valid stops it with a failure.
    void Clear();
    // Hands the child that overflowed the page on: it becomes the flushed node, and its id
    // (-1 for a document element) is answered; 0 without one.
    std::int32_t FlushPage();
    // The saved box of a child, which must still hold its block.
    ResultBox& GetSavedChild(std::uint32_t index);

    std::uint8_t m_directions[2];
    std::uint8_t m_align[2] = {eSeriesPlacementStart, eSeriesPlacementStart};
    // Whether the document's layout mode was 1 when the group was made.
    bool m_document_mode = false;
    // Per axis: a child must be placed even when it does not fit.
    bool m_should_force_placement[2] = {false, false};
    std::vector<std::unique_ptr<SavedChild>> m_elements;
    // The saves made.
    std::int32_t m_save_count = 0;
    // Per axis: what positioning after sizing has accumulated; reset before each.
    std::int32_t m_post_position_accumulators[2] = {0, 0};
    const iConstElement* m_flushed_node = nullptr;
    const iConstElement* m_overstack_node = nullptr;
    std::int32_t m_flushed_node_id = -1;

private:
    const iContentNodeBase* m_node;
};

// The group that holds a section's content: start placement across, next-to placement down,
// the document mode flag from the document's layout mode.
MutableElementGroup* MakeSectionGroup(const DocumentSection& section, PlacementContext& context);

// The last layout-time element reached from `element` along its next siblings, each document
// element on the way made layout-time after the one before it; without a context the walk
// stops at the first document element. None for none.
iMutableElement* MaterializeFollowing(iMutableElement* element, PlacementContext* context);

}  // namespace Layout
}  // namespace qel
