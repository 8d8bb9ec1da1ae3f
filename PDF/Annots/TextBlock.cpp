// Text block measurement on a scratch element builder.
#include "PDF/Annots/TextBlock.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Font/CharCodeIterator.h"
#include "PDF/Font/Font.h"
#include "PDF/Text/TextElementBBox.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// There is at least one line in the result, so empty text still measures one line high. A CR LF
// pair cuts twice: "a\r\nb" gives "a", "" and "b", which count as three lines.
std::vector<UString> CutLines(const UString& text) {
    std::vector<UString> lines(1);
    for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
        const Unicode u = text.GetAt(i);
        if (u == '\n' || u == '\r') {
            lines.emplace_back();
        } else {
            lines.back().PushBack(u);
        }
    }
    return lines;
}

// How far the run's glyph outlines reach below the baseline, in text space. Outlines come with
// y pointing down; their points are turned back to y up before they are measured.
double RunDepth(Element& run, const Font& font) {
    // Starting from a zero rectangle keeps the baseline itself in the box, so glyphs that lie
    // wholly above it give no negative reach. Glyph advances are not added, since only the
    // vertical reach is used.
    Rect outline(0, 0, 0, 0);
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    for (CharCodeIterator it = run.CharactersBegin(); !it.AtEnd(); it.Next()) {
        operators.clear();
        points.clear();
        font.GetGlyphPathWithMatrix(it.GetCode(), operators, points, nullptr, false);
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            outline.IncludePointAt({points[i], -points[i + 1]});
        }
    }
    const GState* gs = run.GetGState();
    if (gs == nullptr) {
        return 0;
    }
    outline = outline.Transform(Matrix2D::Product(run.GetCTM(), run.GetTextMatrix()));
    const double units = font.GetUnitsPerEm();
    // Font units become text units here. With identity matrices, size 12, a lowest point of -200
    // and 1000 units per em, the depth is 12 × 200 / 1000 = 2.4. A font that reports no units
    // gives 0 and avoids the division.
    return units > 0 ? gs->GetFontSize() * -outline.m_y1 / units : 0;
}

Rect Measure(const Font& font, double size, const UString& text, double* depth, bool ascii) {
    const std::vector<UString> lines = CutLines(text);
    // The height depends on the line count alone, so three lines at size 10 give 36 whatever they
    // hold. The width starts at 0 and grows in the loop.
    Rect result(0, 0, 0, static_cast<double>(lines.size()) * size * 1.2);
    if (depth != nullptr) {
        *depth = 0;
    }
    ElementBuilder builder;
    ElementBuilderImpl& impl = builder.GetImpl();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        impl.PrepareNewElement();
        builder.CreateTextBegin();
        impl.SetTextFont(font, size);
        Element* run = nullptr;
        if (ascii) {
            const std::string bytes = lines[i].ConvertToAscii(false);
            run = builder.CreateTextRun(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        static_cast<std::int32_t>(bytes.size()), font, size);
        } else {
            run = builder.CreateUnicodeTextRun(lines[i], font);
        }
        const Rect box = GetTextElementBox(*run);
        result.m_x2 = std::max(result.m_x2, box.Width());
        if (depth != nullptr) {
            // Outlines are read for the first line only. A later line counts through the top of
            // its box: a top of 10 gives 8.
            if (i > 0) {
                *depth = std::max(*depth, 0.8 * box.m_y2);
            } else {
                try {
                    *depth = std::max(*depth, RunDepth(*run, font));
                } catch (const Common::Exception&) {
                    // Unreadable outlines leave the depth as it is.
                }
            }
        }
        // Each line has its own text begin and end on the shared builder. No element is written to
        // a stream; they serve only to be measured.
        impl.PrepareNewElement();
        builder.CreateTextEnd();
    }
    return result;
}

}  // namespace

Rect MeasureTextBlock(const Font& font, double size, const UString& text, double* depth) {
    return Measure(font, size, text, depth, false);
}

Rect MeasureAsciiTextBlock(const Font& font, double size, const UString& text) {
    return Measure(font, size, text, nullptr, true);
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
