/*
 * Measures glyph runs and finds how far along the line the separator for a decimal tab lies. The
 * search state is updated in place: each call scans one run's text, then uses the run's known
 * extent or shapes just the prefix. Runs must come in line order, since a digit seen in one
 * decides where the scan of the next ends.
 */
#include "Layout/FlowDocument/impl/RunMeasurement.h"

#include "FontSupport/FreeTypeFace.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/impl/FontState.h"
#include "Layout/FlowDocument/impl/GlyphShaping.h"
#include "Layout/FlowDocument/impl/PaginationContext.h"
#include "Layout/FlowDocument/impl/SpanShaping.h"
#include "Layout/FlowDocument/impl/TextStyle.h"

namespace qel {
namespace Layout {

namespace {

// The extent of `extents` along both sides of the axis of `direction`.
std::int64_t AlongAxis(const PaddingX4& extents, std::uint8_t direction) {
    // Opposite sides are two apart and the mask wraps them: direction 3 adds sides 3 and 1.
    return std::int64_t(extents.At(direction & 3)) + extents.At((direction + 2) & 3);
}

}  // namespace

std::int32_t GlyphRunWidth(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                           const iTextStyle& style) {
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        sum += glyphs[i].advance;
    }
    // Rounding once, over the sum, keeps errors from adding up: advances 100 and 101 at scale 0.5
    // give 100.5, thus 100.
    return RoundUnits(style.GetXScaling() * static_cast<double>(sum));
}

std::uint32_t DecimalTabPrefix(std::uint8_t& state, StringRef text) {
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const char c = text.Data()[i];
        const bool digit = c >= '0' && c <= '9';
        // From a fresh search, "1,234.5" ends at 5, "Total 12 kg" at 8, and "No. 5" at 2, since a
        // period needs no digit before it.
        if (c == '.' || (!digit && c != ',' && state == eDecimalTabDigitsSeen)) {
            state = eDecimalTabDone;
            return i;
        }
        if (digit) {
            state = eDecimalTabDigitsSeen;
        }
    }
    return text.Length();
}

std::optional<std::int32_t> DecimalTabPosition(std::uint8_t& state, PaginationContext& context,
                                               StringRef text, const iTextStyle& style,
                                               std::uint8_t direction, const PaddingX4& run,
                                               const PaddingX4& before) {
    if (state == eDecimalTabOff || state == eDecimalTabDone) {
        return std::nullopt;
    }
    const std::uint32_t prefix = DecimalTabPrefix(state, text);
    std::int64_t width = 0;
    // Also taken for empty text. The result is then the run's end and the state is not done, which
    // tells the caller that the search goes on.
    if (prefix == text.Length()) {
        // A prefix of 0 needs no shaping and leaves the width at 0.
        width = AlongAxis(run, direction);
    } else if (prefix > 0) {
        FontState& fonts = context.GetFontState();
        fonts.LoadFontForStyle(style, false);
        const ShapedGlyphRun glyphs =
            ShapeText(context, StringRef(text.Data(), prefix), fonts.CurrentFontFace()->GetShaper(),
                      style, 0, true, false);
        width = GlyphRunWidth(glyphs.m_glyphs, glyphs.m_count, style);
    }
    return SaturateUnits(AlongAxis(before, direction) + width);
}

}  // namespace Layout
}  // namespace qel
