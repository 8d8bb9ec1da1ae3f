/*
 * Turns annotation text into paragraphs and draws each one as a single line of a text object. The
 * RC2Flow constructor settles the paragraphs once and keeps a copy of the style, so the later
 * functions read only the flow. LayoutTextAppearance then works down from the top of the box, and
 * nothing here wraps, clips or stops at the bottom edge.
 */
#include "PDF/FreeTextLayoutStandIn.h"

#include <memory>
#include <string>

#include "PDF/Annots/RichText.h"
#include "PDF/Annots/TextBlock.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/StandardFontNames.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {

namespace {

// The standard font of Helvetica.
constexpr std::int32_t kHelvetica = 4;
// Lookup results from this value up count as no match; 0 to 13 are usable fonts.
constexpr std::int32_t kNoStandardFont = 14;
constexpr double kLineHeight = 1.2;

// Splits at CR, LF and CR LF.
std::vector<UString> SplitParagraphs(const UString& text) {
    std::vector<UString> paragraphs;
    UString current;
    const std::uint32_t length = text.GetLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint16_t unit = text.GetAt(i);
        if (unit == '\r' || unit == '\n') {
            paragraphs.push_back(current);
            current = UString();
            if (unit == '\r' && i + 1 < length && text.GetAt(i + 1) == '\n') {
                ++i;
            }
            continue;
        }
        current.Append(UString(unit));
    }
    paragraphs.push_back(current);
    return paragraphs;
}

}  // namespace

RC2Flow::RC2Flow(const UString& text, const PDF::Annots::TextAppearanceStyle& style)
    : m_style(style) {
    if (text.GetLength() > 0 && text.GetAt(0) == '<') {
        const std::unique_ptr<SDF::Obj> rich =
            std::make_unique<SDF::Str>(StringRef(text.ConvertToUtf8()));
        m_paragraphs = SplitParagraphs(PDF::RichTextToPlainText(rich.get()));
    } else if (!style.m_wrapped_text.empty()) {
        m_paragraphs = SplitParagraphs(UString(StringRef(style.m_wrapped_text)));
    } else {
        m_paragraphs = SplitParagraphs(text);
    }
}

// The two numberings differ: centred is 3 here but 1 in the style, while right is 2 in both. Any
// other pairing is false, which the layout treats as left aligned.
bool IsParagraphAlignment(const RC2Flow& flow, std::int32_t alignment) {
    const std::int32_t q = flow.GetStyle().m_alignment;
    return (alignment == 3 && q == 1) || (alignment == 2 && q == 2);
}

void LayoutTextAppearance(const RC2Flow& flow, SDF::SDFDoc& doc, double width, double height,
                          PDF::ElementWriter& writer, PDF::ElementBuilder& builder) {
    const PDF::Annots::TextAppearanceStyle& style = flow.GetStyle();
    std::int32_t standard = PDF::Fnt::GetBase14TypeFromNameLoose(style.m_font_name.c_str());
    if (standard >= kNoStandardFont) {
        standard = kHelvetica;
    }
    const PDF::Font font = PDF::Annots::CreateBase14Font(doc, standard, false);
    const double size = style.m_font_size > 0 ? style.m_font_size : 12;
    PDF::Element* begin = builder.CreateTextBeginWithFont(font, size);
    PDF::GState& gs = *begin->GetGState();
    gs.SetFillColorSpace(PDF::ColorSpace::CreateDeviceRGB());
    const std::uint32_t colour = style.m_color;
    // The colour is packed as 0xRRGGBB: 0xFF8000 becomes 1, about 0.502 and 0.
    gs.SetFillColor(ColorComponents(((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                    (colour & 0xFF) / 255.0, 0));
    writer.WriteElement(*begin);
    double baseline = height;
    for (const UString& paragraph : flow.GetParagraphs()) {
        // Moved before the empty check, so a blank paragraph still takes up a line.
        baseline -= kLineHeight * size;
        if (paragraph.GetLength() == 0) {
            continue;
        }
        const double line = PDF::Annots::MeasureTextBlock(font, size, paragraph).Width();
        double x = 0;
        if (IsParagraphAlignment(flow, 3)) {
            x = (width - line) / 2;
        } else if (IsParagraphAlignment(flow, 2)) {
            x = width - line;
        }
        PDF::Element* run = builder.CreateUnicodeTextRun(paragraph, font);
        // With height 100 and size 10, the first line's bottom is 88 and its text sits at 90, the
        // next at 78.
        run->SetTextMatrix(1, 0, 0, 1, x, baseline + 0.2 * size);
        writer.WriteElement(*run);
    }
    writer.WriteElement(*builder.CreateTextEnd());
}

double FirstLineHeight(const RC2Flow& flow) {
    const double size = flow.GetStyle().m_font_size;
    // The negated test also sends a NaN size to -1.
    return flow.GetParagraphs().empty() || !(size > 0) ? -1 : kLineHeight * size;
}

}  // namespace PDF
}  // namespace qel
