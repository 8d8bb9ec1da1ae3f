// What the placement of one layout-time element gives its parent: the content block it wrote
// into, and its report: extent beyond the box, shortfall, the last and next elements, the
// out-of-band element and flags.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/ContentStream/PoolHandle.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class ContentBlock;
class iConstElement;
class iContentHandler;
class iDrawableBox;
class iMutableElement;
class PlacementContext;
class PromiseStream;
class ResultBox;

// An element whose extent along an axis is settled only once its parent is sized.
class iPostSizer {
public:
    virtual ~iPostSizer() = default;
    // Called with eRightDir or eDownDir once the parent's size on that axis is known.
    virtual ResultBox& PostResizeNode(std::uint8_t direction, PlacementContext& context,
                                      ResultBox& box) = 0;
};

// The extents of an element of fixed size: its content and the spacing beyond it.
struct FixedExtent {
    PaddingX4 m_content;
    PaddingX4 m_padding;
};

// Holds at most one content block of a promise stream by handle and drives its life: opened,
// attached under the parent's block, finalised, released or discarded. Moves pass the handle on;
// a box that goes out of scope discards a block short of complete and releases a complete one.
// Broken rules raise Layout::LayoutAssertException.
class ResultBox {
public:
    // Flag bits.
    static constexpr std::uint32_t kDiscardable = 0x1;
    static constexpr std::uint32_t kCannotPlace = 0x2;
    static constexpr std::uint32_t kPassedOver = 0x4;
    static constexpr std::uint32_t kOOBContent = 0x10;
    static constexpr std::uint32_t kNoExtentReport = 0x40;
    static constexpr std::uint32_t kAcceptedOverflow = 0x80;
    static constexpr std::uint32_t kAreaEnds = 0x100;

    struct Detached {};

    // A box without stream or block.
    ResultBox() = default;
    // A box whose block writes to `downstream` (the stream itself when none): page areas,
    // headers, footers, table cells.
    explicit ResultBox(PromiseStream& stream, iContentHandler* downstream = nullptr);
    // A child box whose block is attached under the parent's at once.
    explicit ResultBox(ResultBox& parent);
    // A child box not attached yet; its block writes to where the parent's block writes.
    ResultBox(ResultBox& parent, Detached);
    ResultBox(const ResultBox&) = delete;
    ResultBox& operator=(const ResultBox&) = delete;
    // DiscardIfIncomplete.
    ~ResultBox();

    // Opens a top-level block, which holds its content, on the box's stream.
    void InitTopLevel();
    // Opens a fresh block under `parent` on a box whose block was discarded.
    void Reset(ResultBox* parent);
    ContentBlock& Block() const;
    // Whether the box holds a block that is not vacant.
    bool IsValid() const;
    bool HoldsHandle() const { return m_content.IsValid(); }
    BlockHandle GetHandle() const { return m_content; }
    PromiseStream* GetStream() const { return m_stream; }

    // The element cannot be placed for want of the room given (at least one value positive).
    void SetCannotPlace(std::int32_t horizontal, std::int32_t vertical);
    void SetPreMove(std::int32_t x, std::int32_t y);
    // The pre-move to (x, y), and the post-move back by as much: the pen leaves the block where it
    // was before it, as a box placed at a position of its parent must.
    void SetPreMoveAndReturn(std::int32_t x, std::int32_t y);
    // The pre-move along one direction, given as a distance in that direction.
    void SetPreMoveOnAxis(std::uint8_t direction, std::int32_t position);
    void ResetPreMove() { SetPreMove(0, 0); }

    // Reports the content extent as a region (unless flag 0x40) and draws the decoration when
    // `report`, then completes the block.
    void FinalizeContent(bool report = true);
    // Attaches the complete block of the child under this box's block.
    void AddChildContent(ResultBox& child);
    // Attaches the child's block whatever its state; an unfinished one holds this block back.
    void AttachChild(ResultBox& child);
    // Completes a placed child whose position is known: discarded when it cannot be placed (or
    // has flag 0x1) and has no decoration, else finalised, attached and released.
    void CompleteChild(ResultBox& child);
    void DiscardContentBlock();
    void ReleaseBlock();
    void DiscardIfIncomplete();
    ResultBox& DoPostResize(std::uint8_t direction, PlacementContext& context);
    // Exchange every field but the shortfall.
    void Swap(ResultBox& other);
    // Takes over every field of the other but the shortfall, its block included; an out-of-band
    // chain that comes with it is kept alive.
    void CopyFrom(ResultBox& other);

    bool HasOverstackNext() const { return m_overstack_next != nullptr; }
    bool HasOOBContent() const { return (m_flags & kOOBContent) != 0; }
    bool NeedsPostResize(std::uint8_t direction) const {
        return m_second_pass_acceptor[direction & 1] != nullptr;
    }

    iPostSizer* m_second_pass_acceptor[2] = {nullptr, nullptr};
    iMutableElement* m_last_element = nullptr;
    const iConstElement* m_next_element = nullptr;
    const iConstElement* m_overstack_next = nullptr;
    const iDrawableBox* m_decoration = nullptr;
    std::int32_t m_shortfall[2] = {0, 0};
    std::uint32_t m_flags = 0;
    PaddingX4 m_extra_extent;
    std::int32_t m_horizontal_reserve = 0;

private:
    // Clears the report; the box must hold no block and have a stream.
    void InitBase();
    // A block taken into use whose output goes to the stream itself.
    BlockHandle OpenBlock();
    // Opens a block that writes where the parent's block writes and attaches it under it.
    void OpenUnder(ResultBox* parent, bool attach);
    void MoveFieldsFrom(ResultBox& other);

    PromiseStream* m_stream = nullptr;
    BlockHandle m_content;
};

// Whether an element of fixed extent fits the room of the context; writes the extents into the
// box's block (an element without extent, `extent` none, clears them and always fits). The low
// byte of `refusal` allows a refusal along the horizontal axis, the high byte along the
// vertical. Overflow is accepted with flag 0x80 where the axis is forced or it is below one per
// cent of the extents; a refusal marks the box not placeable and the element as its last and
// next element.
bool CheckFit(iMutableElement& element, const PlacementContext& context, const FixedExtent* extent,
              std::uint16_t refusal, ResultBox& box);

// Replays the held content of a block into a handler: its pre buffers, then its post buffers;
// gives the number of units replayed.
std::uint32_t ReplayContent(ContentBlock& block, iContentHandler& handler);

}  // namespace Layout
}  // namespace qel
