// Stand-in for the layout engine's side of annotation text until the layout engine exists: the
// converter of annotation text into a flow of paragraphs, the laying out of that flow onto an
// appearance, and the walk over the laid-out lines. Every paragraph (rich text read as its
// plain text) is one line in the style's font and size, set from the top of the box; a line is
// 1.2 font sizes high.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/UString.h"
#include "PDF/Annots/FreeTextLayout.h"

namespace qel {
namespace SDF {
class SDFDoc;
}

namespace PDF {
class ElementBuilder;
class ElementWriter;
}  // namespace PDF

namespace PDF {

class RC2Flow {
public:
    // The paragraphs of the text: rich text (beginning with "<") as its plain text; else the
    // style's wrapped text when it has one, else the text; split at CR, LF and CR LF.
    RC2Flow(const UString& text, const PDF::Annots::TextAppearanceStyle& style);

    // The converter's two flags: the first starts set, the second clear.
    bool FirstFlag() const { return m_first_flag; }
    bool SecondFlag() const { return m_second_flag; }

    const std::vector<UString>& GetParagraphs() const { return m_paragraphs; }
    const PDF::Annots::TextAppearanceStyle& GetStyle() const { return m_style; }
    // The largest font size of the flow's runs.
    double GetLargestFontSize() const { return m_style.m_font_size; }

private:
    std::vector<UString> m_paragraphs;
    PDF::Annots::TextAppearanceStyle m_style;
    bool m_first_flag = true;
    bool m_second_flag = false;
};

// Whether the first paragraph has the alignment (3 centred, 2 right).
bool IsParagraphAlignment(const RC2Flow& flow, std::int32_t alignment);

// Lays the flow out as one page of the width and height (points) into the writer: each
// paragraph one line in a standard font named like the style's font (Helvetica for any
// other), aligned as the style says; the lines laid out are kept in the flow's line walk.
void LayoutTextAppearance(const RC2Flow& flow, SDF::SDFDoc& doc, double width, double height,
                          PDF::ElementWriter& writer, PDF::ElementBuilder& builder);

// The height of the first laid-out line that is higher than 0, or -1 when there is none.
double FirstLineHeight(const RC2Flow& flow);

}  // namespace PDF
}  // namespace qel
