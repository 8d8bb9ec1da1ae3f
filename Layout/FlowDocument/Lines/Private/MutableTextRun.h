// The layout-time text run: a stretch of text in one text style inside a paragraph, placed onto
// the lines that it reaches span by span (shaped, broken where the room ends, collected as one
// pending glyph run per line) and written as a glyph run with its text and markers; and the text
// buffer that a run, its copies and its pieces share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"
#include "FontSupport/ShapedGlyph.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "Layout/FlowDocument/Lines/LineBreaking.h"
#include "Layout/FlowDocument/Lines/LineJustification.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"
#include "Layout/FlowDocument/Text/GlyphShaping.h"
#include "Layout/FlowDocument/Text/SpanReader.h"

namespace qel {
namespace Layout {

class iParagraphStyle;
class iTextStyle;

// The text of the runs made from one merge of document runs: the first 512 bytes held in place,
// the spans of the whole text made on first use, five values of the runs, 0 at first, and the
// style that tracked changes give the text, when they give it one (kept while the runs live).
struct SharedTextBuffer {
    FlexVector<char, 512> m_text;
    std::unique_ptr<RunSpanCache> m_spans;
    std::int32_t m_values[5] = {0, 0, 0, 0, 0};
    StyleHandle m_display_style;
    // The styles the split of the text made for its pieces (font fallback, reduced small
    // capitals), kept while the runs live.
    std::vector<StyleHandle> m_piece_styles;

    StringRef GetText() const { return StringRef(m_text.GetData(), m_text.GetCount()); }
};
using SharedText = std::shared_ptr<SharedTextBuffer>;

// A new buffer holding a copy of the text.
SharedText MakeSharedTextBuffer(StringRef text);

// The text state that glyphs in the style are written with at the font size (units); a CJK start
// writes it in the line direction.
TextStyleRecord TextStateOf(const iTextStyle& style, std::int32_t font_size, bool cjk_start);

// What limits the width that the continuation of a run's last word may take while the run's
// hyphenation zone is open: the continuation may take (measured + lead) / 3 more, at most a
// quarter of the zone width, or any width with `m_no_limit`.
struct HyphenationRecord {
    std::int32_t m_lead = 0;
    std::int32_t m_zone_width = 0;
    bool m_zone_on = false;
    bool m_zone_closed = false;
    bool m_no_limit = false;
};

class MutableTextRun final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableTextRun;
    static constexpr std::int32_t kPoolPosition = eTextRunPool;
    // Element flag of a run that draws the symbol of a list item.
    static constexpr std::uint32_t kListSymbol = 0x8;

    // A run without text, linked to nothing (the paragraph-end run, separators); the styles
    // must outlive it.
    MutableTextRun(ObjectPool& pool, PlacementContext& context, const iTextStyle& text_style,
                   const iParagraphStyle& paragraph_style);
    // The same, linked after `previous`.
    MutableTextRun(ObjectPool& pool, PlacementContext& context, const iTextStyle& text_style,
                   const iParagraphStyle& paragraph_style, iConstElement* previous);
    ~MutableTextRun() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsInlineContent() const override { return true; }
    const iTextStyle* GetTextStyle() const override { return m_text_style; }
    const iParagraphStyle& GetParagraphStyle() const { return *m_paragraph_style; }
    const iConstElement* FirstChild() const override { return nullptr; }
    // A run from the run pool after `previous` with the same styles and buffer, whose text is
    // what this run has not placed yet; it takes the link target, the justify mark, the piece
    // flags, the bookkeeping values and this run's element flags.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    // A run like Clone's whose text is `length` bytes from byte `start` of this run's remaining
    // text (both cut to it), with both piece flags `piece`: set for a piece of a right-to-left
    // visual run, whose span reader then gives the spans from the last.
    MutableTextRun* SplitRun(PlacementContext& context, iMutableElement* previous,
                             std::uint32_t start, std::uint32_t length, bool piece);
    // Places what fits of the remaining text on the line that the context's room describes and
    // reports it: placed whole (next element the run's next), or continued on the next line
    // (next element the run itself, flag 0x1000; 0x2 when nothing was written).
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    // Gives the run `length` bytes of the buffer from byte `start` as its text (cut to the
    // buffer).
    void Setup(SharedText buffer, std::uint32_t start, std::uint32_t length);
    const SharedText& GetTextBuffer() const { return m_buffer; }
    // The text not placed yet.
    StringRef GetRemainingText() const;

    // The line builder hands the run its line's justification record before placing it and
    // takes it back (none) afterwards.
    void SetJustificationRecord(JustificationRecord* record) { m_justification = record; }
    JustificationRecord* GetJustificationRecord() const { return m_justification; }

    // Set only by the tests of the continuation limit: the line builder fills no record (see the
    // room's README).
    void SetHyphenationRecord(const std::optional<HyphenationRecord>& record) {
        m_hyphenation = record;
    }
    const std::optional<HyphenationRecord>& GetHyphenationRecord() const { return m_hyphenation; }
    // The length the run's placement has taken in a direction of the line so far.
    std::int32_t PlacedAlong(std::uint8_t direction) const { return m_hard_extents.At(direction); }

    // The shaped word that goes on in the elements after the run, measured as the run's last
    // span is placed: its glyphs, and the text of the span followed by the continuing words.
    void ClearContinuation();
    void AppendContinuation(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                            StringRef own_text, StringRef word);
    StringRef GetContinuationText() const { return m_continuation_text; }
    std::uint32_t GetContinuationGlyphCount() const { return m_continuation_glyphs.GetCount(); }

    // A link target wraps the run's glyphs in link markers; a template box name marks its box.
    void SetLinkTarget(StringRef target) { m_link_target = target.ToString(); }
    StringRef GetLinkTarget() const { return m_link_target; }
    void SetTemplateBoxName(StringRef name) { m_template_box_name = name.ToString(); }
    StringRef GetTemplateBoxName() const { return m_template_box_name; }
    // Set by the split of a justified paragraph's text into runs.
    void SetJustifyMark(bool mark) { m_justify_mark = mark; }
    bool GetJustifyMark() const { return m_justify_mark; }
    // The size a small-capitals piece had before it was reduced (points; 0 when not).
    void SetNominalFontSize(double size) { m_nominal_font_size = size; }
    double GetNominalFontSize() const { return m_nominal_font_size; }
    bool GetPieceFlag() const { return m_piece_flags[0]; }
    bool IsListSymbol() const { return (GetFlags() & kListSymbol) != 0; }
    bool StartsWithCjk() const { return m_starts_with_cjk; }
    // The glyphs the last placement wrote (page storage), for the spaces that end a line.
    GlyphSpan GetPlacedGlyphs() const { return m_placed; }

    // Places one span of the remaining text: shapes it, keeps what fits of it on the line (with
    // a hyphen after a hyphenation break) and appends that to the pending glyph run; whether the
    // span is done (placed whole, or empty). A span cut by the line is split in the reader, its
    // rest becoming the current span.
    bool PlaceSpan(const TextSpan& span, PlacementContext& line, ResultBox& box);
    // Appends glyphs and their text to the pending glyph run: unless `keep_pen`, moved so that
    // the first sits at the pen; the pen ends after the last, the inline extent with it.
    void AppendGlyphs(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count, StringRef text,
                      bool keep_pen);
    // Moves the pen by an amount of layout units along the inline direction.
    void AdvancePen(std::int32_t amount);

private:
    // Clone's copy of what a run keeps beside its text.
    void CopyAttributesFrom(const MutableTextRun& other);
    SpanReader& Reader(const PlacementContext& context);
    // Empties the pending glyph run for a placement along `direction`.
    void ResetPending(std::uint8_t direction, double scale);
    // Takes the next extra width of the justification queue (0 when there is none), moving the
    // pen by it.
    std::int32_t TakeJustificationAmount(PaginationContext& context);
    // The pen's distance along the inline direction.
    std::int32_t PenAlong() const;
    // Writes the pending glyph run with its text and markers into the box's block; false when
    // there was no text.
    bool EmitGlyphRun(PlacementContext& context, ResultBox& box);
    // The extents of the glyphs' outlines above and below the baseline, for a style that asks
    // for them; the line metrics when the font library fails.
    void MeasurePreciseExtents(PlacementContext& context, ResultBox& box);
    // The ellipsis U+2026 at the pen when the room across the line is less than twice the text.
    void DrawTruncationMark(PlacementContext& context, ResultBox& box);

    const iTextStyle* m_text_style;
    const iParagraphStyle* m_paragraph_style;
    SharedText m_buffer;
    std::uint32_t m_start = 0;
    std::uint32_t m_length = 0;
    // Made on first use, also by the const remaining-text query.
    mutable std::optional<SpanReader> m_reader;

    JustificationRecord* m_justification = nullptr;
    std::int32_t m_start_width = 0;
    std::int32_t m_end_width = 0;
    bool m_starts_with_cjk = false;
    bool m_justify_mark = false;
    bool m_piece_flags[2] = {false, false};
    std::string m_link_target;
    std::string m_template_box_name;
    // What the small-capitals split keeps of a piece.
    std::string m_bookkeeping_text;
    double m_nominal_font_size = 0;
    std::int32_t m_bookkeeping_value = -1;
    // The breaking state of the current line.
    RunBreakState m_break;
    GlyphSpan m_placed;
    std::optional<HyphenationRecord> m_hyphenation;
    FlexVector<FontSupport::ShapedGlyph> m_continuation_glyphs;
    std::string m_continuation_text;

    // The placement of the current line: the pending glyph run and its text, the pen, the
    // inline direction, the scale, the extents record and the mark the span placement sets.
    FlexVector<FontSupport::ShapedGlyph> m_pending_glyphs;
    std::string m_pending_text;
    std::int32_t m_pen[2] = {0, 0};
    std::uint8_t m_direction = eRightDir;
    double m_scale = 1;
    PaddingX4 m_hard_extents;
    PaddingX4 m_soft_extents;
    bool m_placement_mark = false;
};

}  // namespace Layout
}  // namespace qel
