// The layout-time paragraph: the placement state of one paragraph node, whose line builder lays
// its inline content out line by line into the room of a page or column, and resumes where it
// stopped when the paragraph is placed again on the next one.
#pragma once

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Blocks/GroupBreakRules.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Styles/SimpleDrawnBox.h"

namespace qel {
namespace Layout {

class iParagraphStyle;

class MutableParagraph final : public COWElement<SimpleParagraph>,
                               public iLineParagraph,
                               public iBreakRecordSource {
public:
    static constexpr std::uint64_t kTypeMask =
        iMutableElement::kTypeMask | TypeBit::kMutableParagraph;
    static constexpr std::int32_t kPoolPosition = eParagraphPool;

    // The paragraph of `node`, whose line builder starts at `first` (the node's first child when
    // none is given elsewhere); the paragraph before it, when `previous` is one, gives its style,
    // border offset, structure path and whether it ended at a column break.
    MutableParagraph(ObjectPool& pool, PlacementContext& context, SimpleParagraph& node,
                     const iConstElement* first, iConstElement* previous = nullptr);
    // The line builder goes with the pool's sweep, not with the paragraph.
    ~MutableParagraph() override = default;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    const iConstElement* FirstChild() const override;
    // A copy in a fresh slot with a copy of the line builder's chain. Raises
    // Layout::LayoutAssertException "(m_line_builder)" when that copy comes back empty.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    void KeepChildrenAlive() override;
    // Lays out as many lines as the room and the line limit allow, decorates the box and
    // reports whether the paragraph is finished, goes on in the next area (itself as the box's
    // overstack next) or placed nothing. Deeper than 256 placements the box gets flags exactly
    // 0x100 and nothing is placed.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    // The paragraph style of the node.
    const iParagraphStyle& GetStyle() const;
    LineBuilder* GetLineBuilder() const { return m_line_builder; }
    const SimpleDrawnBox& GetOwnBorder() const { return m_own_border; }

    SimpleParagraph& GetParagraphNode() const override { return GetNode(); }
    ParagraphLineState& GetLineState() override { return m_line_state; }
    const ParagraphLineState& GetLineState() const { return m_line_state; }
    // The space before the first line of the paragraph in `context` (the context of its lines),
    // with the largest font size the line builder met on that line (SpaceBeforeFirstLine of the
    // line metrics).
    std::int32_t SpaceBeforeFirstLine(PlacementContext& context, double font_size,
                                      std::int32_t& previous_space_after) override;
    // The lines of the last placement with the style's limits; its break line is its last line
    // when content is left, else -1. Its lines keep together with KeepLinesTogether, and in
    // documents of an emulation version below 15 also when it is not the last child and did
    // not break.
    BreakRecord GetBreakRecord() const override;
    // Whether no content is left after the last placement.
    bool IsFinal() const override { return !HasContentLeft(); }
    void SetLineLimit(std::uint32_t lines) override;

    // The space after the previous paragraph against its own line height; 0 when the element
    // before is no paragraph.
    std::int32_t PreviousSpaceAfter(PaginationContext& context) const override;

    // Own placement flags, ORed into both axis words of the context of the lines.
    std::uint32_t m_own_flags = 0;
    // The most lines the next placement may commit (-1 no limit); set by the enclosing group,
    // -1 again after every placement.
    std::int32_t m_line_limit = -1;
    // Lines committed in the current placement at the line builder's possible early stop; -1
    // when none.
    std::int32_t m_early_stop_line = -1;
    // The last placement ended with content left, and not at a page or column break.
    bool m_continued = false;

    std::int32_t GetPreviousBorderOffset() const { return m_previous_border_offset; }
    const iParagraphStyle* GetPreviousStyle() const { return m_previous_style; }
    std::int32_t GetHeadingPage() const { return m_heading_page; }
    // Whether every inline element is blank (or there is none) and the paragraph-end run that
    // gives such a paragraph its line has not been put in front of them yet.
    bool IsEmptyParagraph() const { return m_empty; }

    // The copy of `source` that Clone makes, before it takes a copy of the line builder.
    MutableParagraph(ObjectPool& pool, PlacementContext& context, const MutableParagraph& source,
                     iConstElement* previous);

private:
    // Whether the first element left to place, past those that take no room, is a page or
    // column break.
    bool StartsWithBreak() const;
    // Whether the line builder has content left to place.
    bool HasContentLeft() const;
    // Points the pagination's captures of running-header texts at the entries of the paragraph's
    // style and, for a list item, of its outline level (heading levels 0 to 9 only).
    void CaptureHeadingText(const PlacementContext& context, std::int32_t level);
    // The line builder's rotation record for rotated text, the room of `lines` widened for it.
    void PrepareRotation(PlacementContext& lines);
    // The box's outcome when content is left: resume here, give the rest up, or hand the next
    // element on as the overstack next.
    void ContinueLater(PlacementContext& lines, ResultBox& box);
    // Shifts the lines back, sets the flags of an empty placement, decorates the box and adds the
    // space after a finished paragraph.
    void FinishBox(PlacementContext& lines, ResultBox& box);
    // The structure path of the element after this paragraph.
    const std::vector<ElementStructureProps>* NextStructurePath() const;

    LineBuilder* m_line_builder = nullptr;
    const iParagraphStyle* m_previous_style = nullptr;
    std::int32_t m_previous_border_offset = 0;
    const std::vector<ElementStructureProps>* m_previous_path = nullptr;
    bool m_follows_column_break = false;
    // Whether an earlier placement of the paragraph (or of what it was copied from) committed a
    // line: the break before the paragraph is taken only before its first line.
    bool m_committed_a_line = false;
    std::int32_t m_heading_page = -1;
    std::int32_t m_current_page = -1;
    SimpleDrawnBox m_own_border{PaddingX4()};
    // What the commit of lines keeps: the extent and number of the lines of the current
    // placement, the lines of the current page, and the spacing base (the largest font size
    // the line builder met, after each placement).
    ParagraphLineState m_line_state;
    bool m_empty = false;
    // The document's emulation version, which the break record reads.
    double m_emulation_version = 0;
};

// The bottom offset of a border plus half the drawn width of its bottom edge: where a paragraph's
// border ends below its content.
std::int32_t BorderBottomReach(const iBoxBorder& border);

}  // namespace Layout
}  // namespace qel
