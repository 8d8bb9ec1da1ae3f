// The layout-time group: the state it keeps while its children are placed (their directions
// and series placements, forcing, the children saved for positioning after sizing, the child
// that overflowed the page) and the hooks on that state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

struct BreakFeed;
class DocumentSection;
class iContentNodeBase;

// Series placements of a group's children along an axis.
enum SeriesPlacement : std::uint8_t {
    eSeriesPlacementStart = 1,
    eSeriesPlacementCentered = 2,
    eSeriesPlacementBaseline = 3,
    eSeriesPlacementEnd = 4,
    eSeriesPlacementNextTo = 5,
    eSeriesPlacementOverlay = 6,
};

// It has no type bit of its own. Its children are placed one after another along its vertical
// direction (its first) and its horizontal one, in one column or several, and what does not fit
// continues from its out-of-band list on the next attempt.
class MutableElementGroup final : public iMutableElement, public iPostSizer {
public:
    static constexpr std::int32_t kPoolPosition = eElementGroupPool;

    // A child saved for positioning after the group is sized: its box, the index of its block,
    // and the element that follows the element it placed (none when the box names none).
    struct SavedChild {
        ResultBox m_box;
        std::int32_t m_block_index = 0;
        const iConstElement* m_following = nullptr;
    };
    struct Wrapper {};

    // A group over the children of `node` (none for a group without children of a node) that
    // runs along `primary` and then `secondary`.
    MutableElementGroup(ObjectPool& pool, PlacementContext& context, const iContentNodeBase* node,
                        std::uint8_t primary, std::uint8_t secondary,
                        iConstElement* previous = nullptr);
    // A group made around `first_child` and its successors (for a box or a cell holding several
    // children): the context's directions, one column, no advanced breaking.
    MutableElementGroup(ObjectPool& pool, PlacementContext& context, Wrapper,
                        std::uint8_t horizontal_placement, std::uint8_t vertical_placement,
                        const iConstElement* first_child);
    // A copy of `other` for Clone: settings, advance, forcing and restart state copied; the
    // first child and the out-of-band list copied as chains; nothing saved.
    MutableElementGroup(ObjectPool& pool, PlacementContext& context,
                        const MutableElementGroup& other, iConstElement* previous);

    const iConstElement* FirstChild() const override { return m_first_child; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Makes the child's successor layout-time and sends it out of band; none without one, and
    // none when the area ends with this placement.
    const iConstElement* HandleNonPlacement(PlacementState& state, ResultBox& child) override;
    // Appends the child's out-of-band element to the group's list and gives the next child.
    const iConstElement* HandleOOBContent(PlacementState& state, ResultBox& parent,
                                          ResultBox& child, std::int32_t index) override;
    void KeepChildrenAlive() override;
    // The column loop; with several columns in a scratch box, retried once with more room
    // below when the columns came out longer than the room.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;
    // Clears the block's extents along the axis and positions the saved children in the room.
    ResultBox& PostResizeNode(std::uint8_t direction, PlacementContext& context,
                              ResultBox& box) override;

    // Whether the children are positioned after the group is sized along the axis: every
    // series placement but next-to; another value fails.
    bool CanPostPosition(std::uint8_t axis) const;
    // Positions the saved children once the group's block in `box` is sized: across (right),
    // then down, on each axis that allows it, with the block's width and height. Whether an
    // axis allowed one.
    bool CanPostPosition(PlacementContext& context, ResultBox& box);
    // Saves the child's box at `index`, padding the list with empty entries up to it; the
    // entry must be empty and the saved box valid. Gives the saved block.
    ContentBlock& SaveChildBox(ResultBox& box, std::uint32_t index);
    // Drops the saved entries from the last, discarding their blocks; an entry whose box is
    // still valid stops it with a failure.
    void Clear();
    // Appends `element` to the out-of-band list and makes the group its parent's out-of-band
    // element (its last element when the area ends with this placement); a group that ends the
    // page with it flushes at once and answers true: no further child follows.
    bool SendOutOfBand(PlacementState& state, ResultBox& parent, const iConstElement* element);
    // Makes the head of the out-of-band list the first child and empties the list; gives the
    // head's id (-1 for a document element), 0 without a list.
    std::int32_t FlushPage();
    // The saved box of a child, which must still hold its block.
    ResultBox& GetSavedChild(std::uint32_t index);

    // The vertical direction, then the horizontal one.
    std::uint8_t m_directions[2];
    // Per axis (horizontal, vertical): a SeriesPlacement value.
    std::uint8_t m_align[2] = {eSeriesPlacementStart, eSeriesPlacementStart};
    // A count below 1 counts as 1.
    std::int32_t m_num_columns = 1;
    std::int32_t m_column_index = 0;
    std::int32_t m_column_spacing = 0;
    bool m_advanced_breaking = false;
    // Whether the document's layout mode was 1 when the group was made.
    bool m_document_mode = false;
    std::vector<std::unique_ptr<SavedChild>> m_elements;
    // The saves made since the column began.
    std::int32_t m_save_count = 0;
    // Per axis: the distance the children positioned next to one another have covered; the
    // block moves back by it after each column.
    std::int32_t m_column_advance[2] = {0, 0};
    const iConstElement* m_first_child = nullptr;
    // What continues out of band after this group: head and tail.
    const iConstElement* m_overstack_node = nullptr;
    const iConstElement* m_overstack_tail = nullptr;
    const iDrawableBox* m_decoration = nullptr;
    // The id of the element the last page flush made the first child.
    std::int32_t m_restart_id = -1;
    // Content went out of band.
    bool m_oob = false;
    // An overlaid first child passes its padding on too.
    bool m_take_padding = false;
    // The break records of the enclosing group that places this one with break rules and
    // decides for both, during this group's placement in it; none when this group decides for
    // itself. The path gives the child indices from that group down to this one.
    BreakFeed* m_shared_records = nullptr;
    std::vector<std::int32_t> m_feed_path;
    // Where the enclosing group's break choice stops this group's next placement: the child
    // indices down to the child that is limited to `m_stop_lines` lines (0: that child moves
    // whole to the next page); the children after it follow out of band. Empty: no stop.
    std::vector<std::int32_t> m_stop_path;
    std::uint32_t m_stop_lines = 0;

private:
    void PlaceColumns(PlacementContext& context, ResultBox& box);
    void PlaceColumnContent(PlacementContext& context, ResultBox& box);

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
