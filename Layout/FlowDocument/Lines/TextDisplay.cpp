/*
 * Turns text into capitals and measures how far positioned glyphs reach along a line. ApplyAllCaps
 * looks at the style and hands over to ToCapitals, which maps one code point at a time with the
 * French or the general mapping. RunExtent works on glyph positions alone and shares no state with
 * the capitals.
 */
#include "Layout/FlowDocument/Lines/Private/TextDisplay.h"

#include <cmath>

#include "Common/BufferStream.h"
#include "Common/CaseMapping.h"
#include "Common/IntegerPart.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {

namespace {

// French capitals drop the grave, acute and circumflex accents of a, e, i, o and u.
std::uint32_t FrenchUpper(std::uint32_t c) {
    // The range stops at 226, so 227 (a with tilde) goes on to ToUpperCodePoint.
    if (c >= 224 && c <= 226) {
        return 'A';
    }
    if (c >= 232 && c <= 234) {
        return 'E';
    }
    if (c >= 236 && c <= 238) {
        return 'I';
    }
    if (c >= 242 && c <= 244) {
        return 'O';
    }
    if (c >= 249 && c <= 251) {
        return 'U';
    }
    return ToUpperCodePoint(c);
}

// The unit vectors of the writing directions 0 left, 1 up, 2 right and 3 down.
constexpr std::int32_t kDirectionX[4] = {-1, 0, 1, 0};
constexpr std::int32_t kDirectionY[4] = {0, -1, 0, 1};

}  // namespace

StringRef ApplyAllCaps(StringRef text, iBufferStream& output, const iTextStyle& style,
                       const SimpleFlowDocument& document) {
    // Without all caps the input view itself comes back and `output` is not even cleared.
    if (!style.GetAllCaps()) {
        return text;
    }
    return ToCapitals(text, output, style, document);
}

StringRef ToCapitals(StringRef text, iBufferStream& output, const iTextStyle& style,
                     const SimpleFlowDocument& document) {
    output.Clear();
    const bool french = document.GetLayoutMode() == 1 && style.GetLocale() == StringRef("fr-FR");
    return text.MapCodePoints(output, french ? FrenchUpper : ToUpperCodePoint);
}

std::int32_t RunExtent(GlyphSpan glyphs, char direction_letter, const iTextStyle& style,
                       const PlacementContext& context) {
    const PositionedGlyph* last = nullptr;
    for (std::uint32_t i = glyphs.GetCount(); i-- > 0;) {
        if (glyphs[i].m_glyph != -1) {
            last = &glyphs[i];
            break;
        }
    }
    if (last == nullptr) {
        return 0;
    }
    // 'L' measures from zero, any other letter from the first glyph, which exists because `last`
    // was found.
    const PositionedGlyph origin =
        direction_letter == 'L' ? PositionedGlyph{0, 0, 0, 0, 0, 0} : glyphs[0];
    const std::uint8_t direction = context.m_line_direction & 3;
    // With direction 2, an origin at x 100 and a last glyph at x 700 with advance 50, this gives
    // 600 + 50 = 650; an x scaling of 0.5 makes it 325.
    const double along = (static_cast<double>(last->m_x) - origin.m_x) * kDirectionX[direction] +
                         (static_cast<double>(last->m_y) - origin.m_y) * kDirectionY[direction] +
                         last->m_advance;
    // The volatile store forces the product to double precision before it is rounded.
    volatile double scaled = style.GetXScaling() * along;
    return IntegerPart(std::nearbyint(scaled));
}

}  // namespace Layout
}  // namespace qel
