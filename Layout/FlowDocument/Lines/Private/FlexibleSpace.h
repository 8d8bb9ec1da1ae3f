// The flexible space: a layout-time element that the line builder puts into a line to take up a
// width (the gap before a left tab stop, a separator rule), filled with a repeated text such as a
// tab leader, with an optional link and the decoration of its style.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"

namespace qel {
namespace Layout {

class iParagraphStyle;

// What a flexible space is made with: its fill text (empty for none), the style it is drawn in
// (copied), the paragraph style its line metrics are measured against (which must outlive it),
// the width it takes when the room allows (also the least it accepts), whether it keeps its
// stored extents (zero) instead of measuring its style, whether it draws the tab mark, and its
// link target (empty for none; "@..." for a target inside the document).
struct FlexibleSpaceSetup {
    StringRef m_fill;
    const iTextStyle& m_style;
    const iParagraphStyle& m_paragraph;
    std::int32_t m_width;
    bool m_stored_extents = false;
    bool m_tab_mark = false;
    StringRef m_link{};
};

class FlexibleSpace final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = iMutableElement::kTypeMask | TypeBit::kFlexibleSpace;
    static constexpr std::int32_t kPoolPosition = eFlexibleSpacePool;
    // A fill makes at most this many glyphs, however wide the space.
    static constexpr std::uint32_t kMaxFillGlyphs = 65536;

    FlexibleSpace(ObjectPool& pool, PlacementContext& context, const FlexibleSpaceSetup& setup,
                  iConstElement* previous = nullptr);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsInlineContent() const override { return true; }
    const iTextStyle* GetTextStyle() const override { return &m_style; }
    const iConstElement* FirstChild() const override { return nullptr; }
    // A space with the same fill, styles, widths, flags and link after `previous`; its stored
    // extents are zero.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // Takes its width, or what room is left when the context's inline flag word has bit 3 (else
    // refuses with flags 0x208 when the room is short), and writes its link markers and fill.
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    StringRef GetFill() const { return m_fill; }
    std::int32_t GetMinimumWidth() const { return m_minimum_width; }
    std::int32_t GetWidth() const { return m_width; }
    StringRef GetLinkTarget() const { return m_link; }

private:
    FlexibleSpaceSetup Setup() const;
    // The fill text repeated over `width` units, or the white-space signal of that width.
    void Fill(PlacementContext& context, ResultBox& box, std::int32_t width) const;

    std::string m_fill;
    SimpleTextStyle m_style;
    const iParagraphStyle* m_paragraph;
    std::int32_t m_minimum_width;
    std::int32_t m_width;
    bool m_stored_extents;
    PaddingX4 m_stored_hard;
    PaddingX4 m_stored_soft;
    bool m_tab_mark;
    std::string m_link;
};

// A new flexible space from the context's pool, followed by `next` (taken from its previous
// element first).
FlexibleSpace* MakeFlexibleSpace(PlacementContext& context, const FlexibleSpaceSetup& setup,
                                 const iConstElement* next);

}  // namespace Layout
}  // namespace qel
