// The flow of free-text and redaction text, made by the rich-text converter of the layout engine.
#include "PDF/Private/FreeTextLayoutFlow.h"

#include <algorithm>
#include <vector>

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "PDF/Annots/FreeTextLayout.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// Calls `visit` with every element of the flow's section, each before its children.
template <typename Visit>
void WalkFlow(const Layout::RC2Flow& flow, Visit visit) {
    // The section itself is never visited, only what lies beneath it; an empty section ends the
    // walk with no call to `visit`.
    const Layout::iContentNodeBase& section = flow.GetFlowDocument().GetCurrentSection();
    std::vector<const Layout::iContentElement*> pending;
    if (section.FirstChild() != nullptr) {
        pending.push_back(section.FirstChild());
    }
    while (!pending.empty()) {
        const Layout::iContentElement* element = pending.back();
        pending.pop_back();
        // The sibling goes on the stack before the child, so the child is popped first and a
        // subtree is finished before the walk moves on. With paragraphs P1 (runs a, b) and P2 the
        // order is P1, a, b, P2. The explicit stack keeps deep nesting off the call stack.
        if (element->NextElement() != nullptr) {
            pending.push_back(element->NextElement());
        }
        // A false result ends the whole walk, not just the descent into this element.
        if (!visit(*element)) {
            return;
        }
        const Layout::iContentNode* node = element->AsNode();
        if (node != nullptr && node->FirstChild() != nullptr) {
            pending.push_back(node->FirstChild());
        }
    }
}

}  // namespace

// Copies the style value for value, so the -1 defaults for spacing, leading, scale and alignment
// reach the converter unchanged.
Layout::RichTextDefaults MakeRichTextDefaults(const TextAppearanceStyle& style,
                                              const std::string& contents) {
    Layout::RichTextDefaults defaults;
    defaults.m_default_style = style.m_default_style;
    defaults.m_default_font_name = style.m_font_name;
    defaults.m_font_size = style.m_font_size;
    defaults.m_char_spacing = style.m_char_spacing;
    defaults.m_line_height = style.m_leading;
    defaults.m_horizontal_scaling = style.m_horizontal_scale;
    defaults.m_color_given = style.m_color_set;
    defaults.m_font_given = style.m_base_font_set;
    defaults.m_size_given = style.m_size_set;
    defaults.m_descriptor_present = style.m_has_descriptor;
    // The names cross here: the family goes into the descriptor's font name, and the descriptor's
    // own font name into its base name.
    defaults.m_descriptor_font_name = style.m_font_family;
    defaults.m_descriptor_base_name = style.m_descriptor_font_name;
    defaults.m_descriptor_weight = style.m_font_weight;
    defaults.m_descriptor_italic = style.m_italic;
    defaults.m_color = style.m_color;
    defaults.m_contents = contents;
    defaults.m_alignment = style.m_alignment;
    defaults.m_opacity = style.m_opacity;
    defaults.m_caller_flag = style.m_wrapped_text_set;
    return defaults;
}

// Text whose first byte is '<' is taken as markup and paired with the plain text of /Contents;
// other text, even with a space before the '<', is paired with the style's wrapped text.
std::unique_ptr<Layout::RC2Flow> MakeTextFlow(SDF::Obj* annot, const UString& text,
                                              const TextAppearanceStyle& style) {
    const std::string utf8 = text.ConvertToUtf8();
    std::string contents = style.m_wrapped_text;
    if (!utf8.empty() && utf8.front() == '<') {
        // Cleared first, so that markup without a string /Contents, or with a null `annot`, gets
        // empty contents and not the wrapped text.
        contents.clear();
        SDF::Obj* plain = annot != nullptr ? annot->FindObj(SDF::Name("Contents")) : nullptr;
        if (SDF::ObjIsString(plain)) {
            UString plain_text;
            plain->GetAsPDFText(plain_text);
            contents = plain_text.ConvertToUtf8();
        }
    }
    return std::make_unique<Layout::RC2Flow>(StringRef(utf8),
                                             MakeRichTextDefaults(style, contents));
}

// Only text runs that have a style count, so runs of 9 and 14 points give 14. The result is 0 when
// there are none, which a caller must not take for a real size.
double LargestFontSize(const Layout::RC2Flow& flow) {
    double largest = 0;
    WalkFlow(flow, [&largest](const Layout::iContentElement& element) {
        if (element.AsConst<Layout::SimpleTextRun>() != nullptr) {
            if (const Layout::iTextStyle* style = element.GetTextStyle()) {
                largest = std::max(largest, style->GetFontSize());
            }
        }
        return true;
    });
    return largest;
}

// The first paragraph in document order decides alone: with justifications 1 then 2, asking for 2
// gives false. A flow without paragraphs gives false for every alignment.
bool IsParagraphAlignment(const Layout::RC2Flow& flow, std::int32_t alignment) {
    bool found = false;
    WalkFlow(flow, [&](const Layout::iContentElement& element) {
        const Layout::SimpleParagraph* paragraph = element.AsConst<Layout::SimpleParagraph>();
        if (paragraph == nullptr) {
            return true;
        }
        found = paragraph->GetStyle().GetJustification() == alignment;
        return false;
    });
    return found;
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
