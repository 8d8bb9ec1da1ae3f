// The rich-text converter: the rich text of a free-text annotation (XHTML-like XML with CSS-like
// "style" attributes, or plain text) becomes a flow document in the annotation's defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/FlowDocumentProvider.h"

namespace qel {
namespace Layout {

class RCToFlowImpl;
class SimpleFlowDocument;

// What the annotation gives the converter.
struct RichTextDefaults {
    // Declarations for the default text style; when empty, the spacing, line height and scaling
    // below and the colour, font and size apply unconditionally.
    std::string m_default_style;
    std::string m_default_font_name;
    double m_font_size = 12;
    double m_char_spacing = 0;        // points, applied when positive
    double m_line_height = 0;         // points, applied when positive
    double m_horizontal_scaling = 0;  // percent, applied when positive
    bool m_color_given = false;
    bool m_font_given = false;
    bool m_size_given = false;
    bool m_descriptor_present = false;
    std::string m_descriptor_font_name;
    std::string m_descriptor_base_name;
    std::int32_t m_descriptor_weight = 400;
    bool m_descriptor_italic = false;
    std::uint32_t m_color = 0;      // 0xAARRGGBB; the alpha comes from the opacity
    std::string m_contents;         // the plain text: line breaks, and the text when not XML
    std::int32_t m_alignment = -1;  // -1 none, 0 left, 1 centre, 2 right
    double m_opacity = 1;
    bool m_caller_flag = false;
};

// The provider of the converted document; it owns the converter, which holds its share of the
// document.
class RC2Flow final : public iFlowDocumentProvider {
public:
    // Builds the document; XML that does not parse raises the parser's error.
    RC2Flow(StringRef rich_text, const RichTextDefaults& defaults);
    ~RC2Flow() override;
    RC2Flow(const RC2Flow&) = delete;
    RC2Flow& operator=(const RC2Flow&) = delete;

    // Forwarded to the converter.
    SimpleFlowDocument& GetFlowDocument() const override;
    std::shared_ptr<SimpleFlowDocument> ShareFlowDocument() const override;
    // False once a vertical alignment other than "top" put the content into a floating box.
    bool IsTopAligned() const;
    bool IsVerticallyCentred() const;

private:
    std::unique_ptr<RCToFlowImpl> m_impl;
};

}  // namespace Layout
}  // namespace qel
