// The layout-time box: a rectangle of declared size, margin and inner padding that holds one
// child (several are wrapped in a group), sizes itself along each axis by its scalability,
// positions its child by its justification, and settles an axis that depends on its parent in
// a second pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Matrix2D.h"
#include "Common/StringRef.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"

namespace qel {
namespace Layout {

class iTransformation;
class iBox;
class SimpleBox;

// Scalability values of an axis.
enum BoxScalability : std::uint8_t {
    eBoxSizeFixed = 1,
    eBoxScaleContentToBoxSize = 2,
    eBoxShrinkContentToBoxSize = 3,
    eBoxShrinkToContents = 4,
    eBoxExpandToFillStrict = 5,
    eBoxExpandToFill = 6,
    eBoxExpandToContents = 7,
    eBoxExpandToNeighbours = 8,
    eBoxDistribute = 9,
};

// The box's border is the node's, which outlives the box; the box does not own it, and takes a
// copy of its own before anything changes it.
class MutableBox final : public iMutableElement, public iPostSizer, public iDrawableBox {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableBox;
    static constexpr std::int32_t kPoolPosition = eBoxPool;

    // Box flags.
    static constexpr std::uint32_t kIndirectContent = 0x1;
    static constexpr std::uint32_t kMeasureRoom = 0x8;
    static constexpr std::uint32_t kKeepChildState = 0x10;
    static constexpr std::uint32_t kCommentBounds = 0x20;
    static constexpr std::uint32_t kNoChildPadding = 0x40;
    static constexpr std::uint32_t kDecorative = 0x80;
    static constexpr std::uint32_t kChildStateBit = 0x100;
    static constexpr std::uint32_t kReleaseBorderRecord = 0x400;
    static constexpr std::uint32_t kChildContextBit = 0x800;

    // A bare box: no extents, justification 1, 1, scalability 1, 1, gravity 3, 1, no child.
    MutableBox(ObjectPool& pool, PlacementContext& context, iConstElement* previous = nullptr);
    // A box of the node's settings, transformation and content (a box node or a table cell), and
    // the border of a box node.
    MutableBox(ObjectPool& pool, PlacementContext& context, const iBox& node,
               iConstElement* previous = nullptr);
    // Every field copied but the saved child box.
    MutableBox(ObjectPool& pool, PlacementContext& context, const MutableBox& other,
               iConstElement* previous);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    const iConstElement* FirstChild() const override { return m_child; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // A box scaled to its size swallows the refusal; otherwise a box at the area's start along
    // the axis the child fell short on cannot be placed, and one further on goes out of band.
    const iConstElement* HandleNonPlacement(PlacementState& state, ResultBox& child) override;
    // The child's out-of-band element becomes the box's child, and the box goes out of band.
    const iConstElement* HandleOOBContent(PlacementState& state, ResultBox& parent,
                                          ResultBox& child, std::int32_t index) override;
    void KeepChildrenAlive() override;
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;
    ResultBox& PostResizeNode(std::uint8_t direction, PlacementContext& context,
                              ResultBox& box) override;
    // The border around the extents, under the box's transformation when it has one.
    void Draw(const PaddingX4& box, iContentHandler& foreground,
              iContentHandler& background) const override;

    // The box's own border, which may change without touching the node's: a copy of the node's
    // border, or a border without edges when it has none. The box is drawn with it from then on.
    iBoxBorder& OwnBorder();

    // |left + right| of the declared extent, in points.
    double DeclaredWidth() const;
    // The box's extents for a room: the declared ones along an axis whose scalability keeps
    // them, else the room split around the origin by the gravity.
    PaddingX4 ExtentForRoom(std::int32_t width, std::int32_t height) const;
    // The room split by gravity less the inner padding.
    PaddingX4 ChildBoundsForRoom(std::int32_t width, std::int32_t height) const;
    // Run once its content is placed: fits the content to the box along the axes whose
    // scalability asks for it (2 and 3 always, 4 when it is too large), measuring what the block
    // draws, and sets the content transform, the transformation's matrix about the centre its
    // alignments choose (measured for scalability 5 and 8, else from the extents). The fitting
    // matrix and the depth level go to the placement attributes of the box's own border; with
    // "affects result box" the block's extents become the transformed ones.
    void TransformContent(ResultBox& box);
    // Whether the matrix turns the x axis by an angle within [45, 135) or [225, 315) degrees:
    // the room's width and height exchange.
    static bool TurnsQuarter(const Matrix2D& matrix);
    // The box's content and padding extents in the context.
    FixedExtent OwnExtents(const PlacementContext& context) const;
    // Grows or shrinks the box's block by a placed child's size, by scalability and gravity.
    void FitToChild(ResultBox& box, const ResultBox& child) const;
    // Keeps the placement of the box's one child, taking the box over: raises
    // Layout::LayoutAssertException "(index == 0)" for any other child index.
    void SaveChildBox(ResultBox& child, std::int32_t index);

    PaddingX4 m_declared;
    PaddingX4 m_inner_padding;
    PaddingX4 m_margin;
    // Per axis (horizontal, vertical).
    std::uint8_t m_justification[2] = {1, 1};
    std::uint8_t m_scalability[2] = {1, 1};
    std::uint8_t m_gravity[2] = {3, 1};
    const iBoxBorder* m_border = nullptr;
    std::unique_ptr<SimpleBoxBorder> m_own_border;
    const iConstElement* m_child = nullptr;
    ResultBox m_saved_child;
    PaddingX4 m_child_content;
    PaddingX4 m_child_padding;
    std::int32_t m_offset[2] = {0, 0};
    std::uint32_t m_box_flags = 0;
    // Written around the child as a structure mark when not empty.
    std::string m_struct_mark;
    std::uint32_t m_placement_word = 0;
    const iTransformation* m_transformation = nullptr;
    bool m_has_transformation = false;
    Matrix2D m_matrix;

private:
    void PlaceContentInner(PlacementContext& context, ResultBox& box, StringRef mark);
    // With box flag kReleaseBorderRecord, drops the clipping record of the box's own copy of its
    // border (the node's stays) when the declared size holds the child's content and padding
    // extents along both axes and no value of the record is negative: the content needs no clip.
    void ReleaseBorderRecord();
    // Whether the axis is left to the second pass in the context.
    bool IsPostSized(const PlacementContext& context, std::uint8_t axis) const;
    // Writes "{{comment_bb}}" and the id, with the box's region of kind 16, for every pending
    // comment to report; one asked to leave takes every entry of its id with it.
    void ReportCommentBounds(PlacementContext& context, ResultBox& box) const;
    void FinishAxis(std::uint8_t direction, PlacementContext& context, ResultBox& box,
                    std::int32_t width, std::int32_t height);

    // The centring of horizontal justification 2 for the current placement.
    std::int32_t m_centring = 0;
};

}  // namespace Layout
}  // namespace qel
