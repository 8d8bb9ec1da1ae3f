// Stand-in for what the path, text-placement, painting and text routines need of the content
// elements until they exist: an element's kind, its path flags, its text position adjustment,
// its text run and font, and the graphics state's font size and text rendering mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PDF/TextFontStandIn.h"
#include "PDF/TextRunCodeIterator.h"

namespace qel {
namespace PDF {

class GState {
public:
    // The text rendering modes ("Tr").
    enum TextRenderingMode : std::int32_t {
        e_fill_text = 0,
        e_stroke_text = 1,
        e_fill_stroke_text = 2,
        e_invisible_text = 3,
        e_fill_clip_text = 4,
        e_stroke_clip_text = 5,
        e_fill_stroke_clip_text = 6,
        e_clip_text = 7,
    };

    double GetFontSize() const { return m_font_size; }
    void SetFontSize(double size) { m_font_size = size; }
    TextRenderingMode GetTextRenderMode() const { return m_text_render_mode; }
    void SetTextRenderMode(TextRenderingMode mode) { m_text_render_mode = mode; }

private:
    double m_font_size = 0;
    TextRenderingMode m_text_render_mode = e_fill_text;
};

class Element {
public:
    enum Type : std::int32_t {
        e_null = 0,
        e_path = 1,
        e_text_begin = 2,
        e_text = 3,
        e_text_new_line = 4,
        e_text_end = 5,
        e_image = 6,
        e_inline_image = 7,
        e_shading = 8,
        e_form = 9,
        e_group_begin = 10,
        e_group_end = 11,
        e_marked_content_begin = 12,
        e_marked_content_end = 13,
        e_marked_content_point = 14,
    };

    explicit Element(Type type = e_null) : m_type(type) {}

    Type GetType() const { return m_type; }
    GState& GetGState() { return m_gstate; }
    const GState& GetGState() const { return m_gstate; }

    // A path's flags: whether it is stroked, filled, and adds to the clipping path.
    bool IsStroked() const { return m_stroked; }
    bool IsFilled() const { return m_filled; }
    bool IsClippingPath() const { return m_clipping; }
    void SetPathFlags(bool stroked, bool filled, bool clipping) {
        m_stroked = stroked;
        m_filled = filled;
        m_clipping = clipping;
    }

    // A text element's position adjustment: the number before its text in a TJ array, in
    // thousandths of text space (0 without one).
    double GetPosAdjustment() const { return m_pos_adjustment; }
    void SetPosAdjustment(double adjustment) { m_pos_adjustment = adjustment; }

    // A text element's run: its bytes, one glyph record per code, and the font's code widths
    // (256 by first byte, or none for one-byte codes), which the caller keeps alive.
    void SetTextRun(std::string bytes, std::vector<TextRunCodeIterator::GlyphRecord> glyphs,
                    const std::uint8_t* code_widths) {
        m_text = std::move(bytes);
        m_glyphs = std::move(glyphs);
        mp_code_widths = code_widths;
    }
    // On the first character code of the run.
    TextRunCodeIterator GetCharCodeIterator() const {
        return TextRunCodeIterator(m_glyphs.data(), static_cast<std::int32_t>(m_glyphs.size()),
                                   mp_code_widths,
                                   reinterpret_cast<const std::uint8_t*>(m_text.data()),
                                   static_cast<std::uint32_t>(m_text.size()));
    }
    const TextFont& GetFont() const { return m_font; }
    void SetFont(const TextFont& font) { m_font = font; }

private:
    Type m_type;
    std::string m_text;
    std::vector<TextRunCodeIterator::GlyphRecord> m_glyphs;
    const std::uint8_t* mp_code_widths = nullptr;
    TextFont m_font;
    GState m_gstate;
    bool m_stroked = false;
    bool m_filled = false;
    bool m_clipping = false;
    double m_pos_adjustment = 0;
};

}  // namespace PDF
}  // namespace qel
