// The character data of a text run: where each glyph's origin lies and how far the pen moves,
// from the text state and the font's widths, vertical metrics and CMap.
#include "PDF/Content/Element.h"
#include "PDF/Font/Font.h"

namespace qel {
namespace PDF {

// Walks the run's bytes code by code, records one origin per code and returns the sum of the
// advances. That sum leaves out the start point and the position adjustment, whereas `x` and `y`
// end at the pen position after the last glyph. `code_lengths` is filled only for composite fonts;
// for the others it stays empty, since each code is one byte.
double Element::BuildCharData(const Element& element,
                              std::vector<CharCodeIterator::GlyphRecord>& positions,
                              std::vector<std::int32_t>& code_lengths, double& x, double& y,
                              double start_x, double start_y, std::uint32_t* consumed,
                              const double* widths, std::size_t width_count) {
    x = start_x;
    y = start_y;
    positions.clear();
    code_lengths.clear();
    const GState& gstate = *element.GetGState();
    const Font& font = gstate.GetFont();
    const Font::Type type = font.GetType();
    const double size = gstate.GetFontSize();
    const double tc = gstate.GetCharSpacing();
    const double tw = gstate.GetWordSpacing();
    const double th = gstate.GetHorizontalScale() / 100;
    const double rise = gstate.GetTextRise();
    // Scales a glyph width to text space: at size 12 a width of 500 gives 500 * 0.012 = 6. Type 3
    // widths are in the font's own glyph units, so the x scale of its matrix replaces the 0.001.
    const double s = type == Font::e_Type3 ? size * font.GetType3FontMatrix().m_a : size * 0.001;
    const bool composite = type == Font::e_Type0;
    const bool horizontal = !composite || font.IsHorizontalMode();
    const double adjustment = element.GetType() == e_text ? element.GetPosAdjustment() : 0;
    // The adjustment is subtracted, in thousandths of the size: -250 at size 12 moves the pen
    // forward by 3. Horizontal scaling applies only along a horizontal baseline.
    if (adjustment != 0) {
        if (horizontal) {
            x -= adjustment * 0.001 * size * th;
        } else {
            y -= adjustment * 0.001 * size;
        }
    }
    const std::uint8_t* const bytes = element.GetTextData();
    const std::int32_t count = bytes != nullptr ? element.GetTextDataSize() : 0;
    const Font descendant = composite && !horizontal ? font.GetDescendant() : Font();
    // The font's width of the code at `index` among the run's codes.
    const auto font_width = [&](std::size_t index, std::uint32_t code) {
        // The caller's widths override the font's for the first `width_count` codes. The index is
        // positions.size(), so the width must be fetched before the code's origin is pushed.
        return index < width_count ? widths[index] : font.GetWidth(code);
    };
    double total = 0;
    std::int32_t at = 0;
    while (at < count) {
        if (!composite) {
            const std::uint32_t code = bytes[at];
            double w = font_width(positions.size(), code) * s + tc;
            if (code == 32) {
                w += tw;
            }
            // Scaling comes after both spacings are added, so they are stretched with the glyph:
            // (6 + 1) at 50 percent advances 3.5.
            w *= th;
            positions.push_back({x, y + rise});
            total += w;
            x += w;
            ++at;
            continue;
        }
        std::uint32_t code = 0;
        std::uint32_t cid = 0;
        std::int32_t n =
            static_cast<std::int32_t>(font.MapToCID(bytes + at, count - at, code, cid));
        // A code reported with no length still takes one byte; otherwise `at` would not move and
        // the loop would not end.
        if (n < 1) {
            n = 1;
        }
        code_lengths.push_back(n);
        if (horizontal) {
            double w = font_width(positions.size(), code) * s + tc;
            // Word spacing belongs to the single-byte code 32; a two-byte code of the same value
            // gets none.
            if (code == 32 && n == 1) {
                w += tw;
            }
            w *= th;
            positions.push_back({x, y + rise});
            total += w;
            x += w;
        } else {
            double vx = 0;
            double vy = 0;
            const double w1 = descendant.GetVerticalAdvance(cid, vx, vy);
            double w = w1 * s + tc;
            if (code == 32 && n == 1) {
                w += tw;
            }
            // The pen stands at the vertical origin, so the displacement to it is taken off to
            // reach the glyph's own origin. At size 10, (500, 880) gives x - 5 and y - 8.8.
            positions.push_back({x - s * vx, y - s * vy});
            total += w;
            y += w;
        }
        at += n;
    }
    if (consumed != nullptr) {
        *consumed = static_cast<std::uint32_t>(at);
    }
    return total;
}

}  // namespace PDF
}  // namespace qel
