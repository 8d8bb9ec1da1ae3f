/*
 * Turns a rich text string, either XML markup or plain text, into a flow document of paragraphs,
 * styled runs and break signals. All the work happens while the converter is constructed: the
 * defaults go into the document's default style first, then the text is parsed and appended at the
 * end of the current body, and the accessors at the bottom only read the result. For markup, the
 * parser keeps the open style, bold and italic state and hands each piece of text to the
 * converter, matching it against a separate contents string that supplies the line breaks. Both
 * paths share the current paragraph and its character counts, from which the direction is decided
 * when the paragraph is closed by the next one or by the end of the markup. Vertical alignment
 * must be known before the first paragraph, because it moves the body into a floating box.
 */
#include "Layout/FlowDocument/RC/RC2Flow.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "Common/StyleString.h"
#include "Common/XMLUtils.h"
#include "Expat/XMLParser.h"
#include "Filters/ExtBufInputFilter.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {

namespace {

// Tests whole code point ranges, so digits and marks inside them count as right-to-left too, while
// ASCII digits, spaces and punctuation do not.
bool IsRightToLeft(std::uint32_t cp) {
    return (cp >= 0x0590 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x07FF) ||
           (cp >= 0x0870 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) ||
           (cp >= 0xFE70 && cp <= 0xFEFF) || (cp >= 0x10E60 && cp <= 0x10E7F) ||
           (cp >= 0x1EC70 && cp <= 0x1ECBF) || (cp >= 0x1ED00 && cp <= 0x1ED4F) ||
           (cp >= 0x1EE00 && cp <= 0x1EEFF);
}

// A number at the start of the value as strtod reads it; false for none or one out of range.
bool LeadingNumber(const std::string& value, double& out) {
    // strtod sets errno only on failure, so an older ERANGE has to be cleared first. "12pt" gives
    // 12, "pt" gives false, and on false the caller's variable keeps its value.
    errno = 0;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || errno == ERANGE || !std::isfinite(number)) {
        return false;
    }
    out = number;
    return true;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The name without its namespace ("uri@name" arrives for namespaced names).
std::string_view LocalName(const char* name) {
    const std::string_view full(name);
    // The last '@' is the separator, since the namespace in front may hold one itself. The view
    // points into the name passed in and is valid only as long as that is.
    const std::size_t at = full.rfind('@');
    return at == std::string_view::npos ? full : full.substr(at + 1);
}

}  // namespace

// The working state of one conversion. The parser reads and calls it directly, so its fields and
// steps are public. The box, body and paragraph pointers refer to nodes of the document and do not
// own them.
class RCToFlowImpl final : public iFlowDocumentProvider {
public:
    RCToFlowImpl(StringRef rich_text, const RichTextDefaults& defaults);

    SimpleFlowDocument& GetFlowDocument() const override { return *m_document; }
    std::shared_ptr<SimpleFlowDocument> ShareFlowDocument() const override { return m_document; }

    std::shared_ptr<SimpleFlowDocument> m_document;
    SimpleFloatingBox* m_vertical_box = nullptr;
    // Where new paragraphs go: the current section at first, the group inside the floating box
    // once a vertical alignment has created one.
    iContentNode* m_body = nullptr;
    SimpleParagraph* m_paragraph = nullptr;
    // Code points in the current paragraph, and below the right-to-left ones among them; both
    // restart at zero with each new paragraph.
    std::int32_t m_chars = 0;
    std::int32_t m_rtl_chars = 0;
    // Goes into the top byte of every colour set, so it must be settled before any style
    // declaration is applied.
    std::uint8_t m_alpha = 255;
    bool m_top_aligned = true;
    bool m_centred = false;

    void NewRichTextParagraph();
    void DecideDirection();
    // Appends a run of the text with the style declarations; `bold` and `italic` (from the b and
    // i elements around it) come first, so that the declarations may undo them.
    void AppendRichText(std::string_view data, const std::string& style_text, bool bold = false,
                        bool italic = false);
    void ApplyStyleDeclarations(iTextStyle& style, const std::string& text);
    void AddNewLineSignal();

private:
    void ParseRichText(StringRef text, const std::string& contents);
    void ApplyRichTextProperty(iTextStyle& style, const std::string& name,
                               const std::string& value);
    void ApplyVerticalAlignment(const std::string& value);
    void ApplyFontName(iTextStyle& style, const std::string& name);
    iParagraphStyle& CurrentParagraphStyle();
};

namespace {

// Feeds the converter while the XML is parsed.
class RCParser : public XML::XMLParser {
public:
    // Keeps only a view of the contents, so the string must outlive the parser.
    RCParser(Filters::FilterReader& reader, RCToFlowImpl& impl, const std::string& contents)
        : XML::XMLParser(reader, false), m_impl(impl), m_contents(contents) {}

    // An element without a style attribute leaves the pending style as it is, so text in a b
    // inside a styled span still gets the span's declarations.
    void StartElement(const char* name, const char** attributes) override {
        for (const char** a = attributes; a != nullptr && *a != nullptr; a += 2) {
            if (std::string_view(a[0]) == "style") {
                m_style = a[1];
            }
        }
        const std::string_view local = LocalName(name);
        if (local == "b") {
            ++m_bold;
        } else if (local == "i") {
            ++m_italic;
        }
        if (local == "p") {
            // The paragraph is already open, made by the body's start or by the end of the
            // previous p; the p only styles it.
            if (m_impl.m_paragraph != nullptr) {
                m_impl.ApplyStyleDeclarations(m_impl.m_paragraph->GetStyle(), m_style);
            }
            m_style.clear();
        } else if (local == "body") {
            // Applied before the first paragraph is made: paragraph properties then land in the
            // default style, and a vertical alignment still finds the body empty.
            m_impl.ApplyStyleDeclarations(m_impl.m_document->GetDefaultStyle(), m_style);
            m_impl.NewRichTextParagraph();
            m_style.clear();
        }
    }

    void EndElement(const char* name) override {
        const std::string_view local = LocalName(name);
        if (local == "b" && m_bold > 0) {
            --m_bold;
        } else if (local == "i" && m_italic > 0) {
            --m_italic;
        }
        // After a chunk that was a lone line break the new paragraph is already there, and opening
        // another would leave an empty one between.
        if (!m_after_break && local == "p") {
            m_impl.NewRichTextParagraph();
        }
        m_style.clear();
        // The last paragraph has no successor whose creation would settle its direction, so it is
        // settled here.
        if (m_depth == 0) {
            m_impl.DecideDirection();
        }
    }

    void CharacterData(const char* bytes, std::int32_t length) override {
        m_after_break = false;
        std::string_view raw(bytes, static_cast<std::size_t>(length));
        // A chunk of exactly one line break starts a paragraph. The breaks and spaces at the front
        // of the contents are dropped with it, so that the next text chunk lines up with them
        // again.
        if (raw.size() == 1 && (raw[0] == '\n' || raw[0] == '\r')) {
            m_impl.NewRichTextParagraph();
            while (!m_contents.empty() && (m_contents[0] == '\n' || m_contents[0] == ' ')) {
                m_contents.remove_prefix(1);
            }
            m_after_break = true;
            return;
        }
        const std::string decoded = XMLUtils::UnescapeXMLEntities(
            StringRef(raw.data(), static_cast<std::uint32_t>(raw.size())));
        std::string_view data = decoded;
        // Without contents, or once they are used up or given up, the markup's own text is taken
        // as it stands.
        if (m_contents.empty()) {
            m_impl.AppendRichText(data, m_style, m_bold > 0, m_italic > 0);
            return;
        }
        // Walks the chunk and the contents side by side. With data "abcd" and contents "ab\ncd",
        // the first pass appends "ab" and a new line signal, the second appends "cd". Each pass
        // uses up data or a newline, or returns, so the loop ends.
        while (!data.empty()) {
            std::size_t common = 0;
            while (common < data.size() && common < m_contents.size() &&
                   data[common] == m_contents[common]) {
                ++common;
            }
            if (common != 0) {
                m_impl.AppendRichText(data.substr(0, common), m_style, m_bold > 0, m_italic > 0);
            }
            data.remove_prefix(common);
            m_contents.remove_prefix(common);
            if (!m_contents.empty() && m_contents[0] == '\n') {
                m_impl.AddNewLineSignal();
                m_contents.remove_prefix(1);
            } else if (!data.empty()) {
                // The two texts differ here, or the contents ran out. They are dropped for good
                // and the rest of the chunk is appended: "abXY" against "abcd" gives the runs "ab"
                // and "XY".
                m_contents = std::string_view();
                m_impl.AppendRichText(data, m_style, m_bold > 0, m_italic > 0);
                return;
            }
        }
    }

private:
    RCToFlowImpl& m_impl;
    std::string m_style;
    std::string_view m_contents;
    // True from a lone line break chunk until the next chunk of text.
    bool m_after_break = false;
    // The b and i elements open around the text.
    std::uint32_t m_bold = 0;
    std::uint32_t m_italic = 0;
};

}  // namespace

RCToFlowImpl::RCToFlowImpl(StringRef rich_text, const RichTextDefaults& defaults)
    : m_document(std::make_shared<SimpleFlowDocument>()) {
    m_body = &m_document->GetCurrentSection();
    iParagraphStyle& paragraph = m_document->GetDefaultStyle();
    iTextStyle& text = paragraph;
    // -1 leaves the justification alone; 1 maps to 3 and 2 to 2, the values that text-align uses
    // for center and right, and anything else to 1, as for left.
    if (defaults.m_alignment != -1) {
        paragraph.SetJustification(defaults.m_alignment == 1   ? 3
                                   : defaults.m_alignment == 2 ? 2
                                                               : 1);
    }
    // An opacity of 0.5 gives 127.5, cut to 127; a negative one gives 0, and 1 or more keeps 255.
    if (defaults.m_opacity < 1) {
        const double alpha = defaults.m_opacity * 255;
        m_alpha = alpha > 0 ? static_cast<std::uint8_t>(alpha) : 0;
    }
    // A default style string replaces the separate scaling, line height and spacing values.
    // Colour, font and size still apply after it when marked as given, and so override it; without
    // a style string they do not need the mark.
    const bool no_style = defaults.m_default_style.empty();
    if (!no_style) {
        ApplyStyleDeclarations(text, defaults.m_default_style);
    } else {
        if (defaults.m_horizontal_scaling > 0) {
            text.SetXScaling(defaults.m_horizontal_scaling / 100);
        }
        if (defaults.m_line_height > 0) {
            paragraph.SetLineHeightExactly(defaults.m_line_height);
        }
        if (defaults.m_char_spacing > 0) {
            paragraph.SetSpacingAdjustment(UnitsFromPoints(defaults.m_char_spacing));
        }
    }
    if (defaults.m_color_given || no_style) {
        // The low 24 bits are the colour and the top byte the alpha: 0x112233 with alpha 127
        // becomes 0x7F112233.
        text.SetColor((defaults.m_color & 0xFFFFFFu) | static_cast<std::uint32_t>(m_alpha) << 24,
                      false);
    }
    if (defaults.m_font_given || no_style) {
        const std::string& name = !defaults.m_descriptor_font_name.empty()
                                      ? defaults.m_descriptor_font_name
                                      : defaults.m_descriptor_base_name;
        if (defaults.m_descriptor_present && !name.empty()) {
            ApplyFontName(text, name);
            // Weight and slant from the descriptor only add to what the font name already set;
            // they never switch bold or italic off.
            if (defaults.m_descriptor_weight > 699) {
                text.SetBold(true);
            }
            if (defaults.m_descriptor_italic) {
                text.SetItalic(true);
            }
        } else if (!defaults.m_default_font_name.empty()) {
            // No descriptor, or one without a name: the default font.
            ApplyFontName(text, defaults.m_default_font_name);
        }
    }
    if ((defaults.m_size_given || no_style) && defaults.m_font_size > 0) {
        text.SetFontSize(defaults.m_font_size);
    }
    // Comes last, since parsing relies on the alpha, and a body's declarations must override the
    // defaults in the same style.
    ParseRichText(rich_text, defaults.m_contents);
}

void RCToFlowImpl::ParseRichText(StringRef text, const std::string& contents) {
    // The first character alone decides between markup and plain text.
    if (text.Front() == '<') {
        Filters::ExtBufInputFilter filter(reinterpret_cast<const std::uint8_t*>(text.Data()),
                                          text.Length());
        Filters::FilterReader reader(&filter);
        RCParser parser(reader, *this, contents);
        parser.ParseAll();
        return;
    }
    // For plain text the contents, when there are any, replace the text altogether instead of
    // being matched against it.
    const std::string_view plain = !contents.empty() ? std::string_view(contents)
                                                     : std::string_view(text.Data(), text.Length());
    if (plain.empty()) {
        return;
    }
    std::size_t start = 0;
    bool ended_in_break = false;
    // "a\r\nb" gives the run "a", one new paragraph as the pair counts as a single break, and the
    // run "b". Two breaks in a row leave an empty paragraph between them.
    for (std::size_t i = 0; i < plain.size();) {
        if (plain[i] == '\r' || plain[i] == '\n') {
            if (i > start) {
                AppendRichText(plain.substr(start, i - start), std::string());
            }
            i += plain[i] == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n' ? 2 : 1;
            NewRichTextParagraph();
            start = i;
            ended_in_break = true;
        } else {
            ++i;
            ended_in_break = false;
        }
    }
    if (start < plain.size()) {
        AppendRichText(plain.substr(start), std::string());
    } else if (ended_in_break) {
        // Text ending in a break gets an empty run, so that its last paragraph is not left without
        // one.
        AppendRichText(std::string_view(), std::string());
    }
}

void RCToFlowImpl::DecideDirection() {
    // Right-to-left needs more than half of the characters: 3 of 5 qualifies (5 < 6), 2 of 4 does
    // not (4 < 4 fails), nor does an empty paragraph.
    if (m_paragraph != nullptr && m_chars < 2 * m_rtl_chars) {
        m_paragraph->GetStyle().SetDisplayRtl(true);
    }
}

void RCToFlowImpl::NewRichTextParagraph() {
    // Must precede the insertion and the reset below, as it judges the paragraph being closed by
    // its counts.
    DecideDirection();
    m_paragraph = m_body->InsertParagraph(m_body->GetStyleManager().CreateParagraphStyle(),
                                          ChildPosition::AtEnd());
    m_chars = 0;
    m_rtl_chars = 0;
}

// Breaks the line inside the current paragraph, so its style and character counts carry on, unlike
// a new paragraph.
void RCToFlowImpl::AddNewLineSignal() {
    if (m_paragraph == nullptr) {
        NewRichTextParagraph();
    }
    m_paragraph->InsertSignal(3, ChildPosition::AtEnd());
}

void RCToFlowImpl::AppendRichText(std::string_view data, const std::string& style_text, bool bold,
                                  bool italic) {
    if (m_paragraph == nullptr) {
        NewRichTextParagraph();
    }
    SimpleTextRun* run =
        m_paragraph->AddTextRun(StringRef(data.data(), static_cast<std::uint32_t>(data.size())));
    // When the handle does not resolve, the run stays without these styles, but its characters
    // still count below.
    if (iParagraphStyle* style = run->GetStyleHandle().Resolve()) {
        if (bold) {
            style->SetBold(true);
        }
        if (italic) {
            style->SetItalic(true);
        }
        ApplyStyleDeclarations(*style, style_text);
    }
    // Every character of the chunk counts, a byte that is no UTF-8 as one that is not
    // right-to-left.
    const StringRef text(data.data(), static_cast<std::uint32_t>(data.size()));
    for (std::uint32_t at = 0; at < text.Length();) {
        const DecodedCodePoint decoded = DecodeCodePointAt(text, at);
        // The position moves by bytes while the counts go by code point, so a two-byte Hebrew
        // letter counts once.
        at += decoded.m_length;
        ++m_chars;
        if (IsRightToLeft(decoded.m_code_point)) {
            ++m_rtl_chars;
        }
    }
}

// Before the first paragraph exists, paragraph properties go to the document's default style.
iParagraphStyle& RCToFlowImpl::CurrentParagraphStyle() {
    return m_paragraph != nullptr ? m_paragraph->GetStyle() : m_document->GetDefaultStyle();
}

void RCToFlowImpl::ApplyStyleDeclarations(iTextStyle& style, const std::string& text) {
    if (text.empty()) {
        return;
    }
    const StyleMap map = ParseStyleString(text);
    for (const auto& entry : map.declarations) {
        ApplyRichTextProperty(style, entry.first, entry.second);
    }
}

// Splits a style suffix off the name: "Sans-BoldItalic" sets bold and italic and gives the face
// "Sans". A suffix not fully understood stays in the face, so "Sans-BoldWide" sets bold but keeps
// the whole name. Bold and italic are only switched on here.
void RCToFlowImpl::ApplyFontName(iTextStyle& style, const std::string& name) {
    std::string family = name;
    const std::size_t dash = name.rfind('-');
    if (dash != std::string::npos) {
        std::string suffix = name.substr(dash + 1);
        if (suffix.compare(0, 4, "Bold") == 0) {
            style.SetBold(true);
            suffix = suffix.substr(4);
        }
        if (suffix == "Italic" || suffix == "Oblique") {
            style.SetItalic(true);
            suffix.clear();
        }
        if (suffix.empty()) {
            family = name.substr(0, dash);
        }
    }
    // A face may not be empty: a name that is only a style suffix keeps the face.
    if (!family.empty()) {
        style.SetFontFace(family);
    }
}

void RCToFlowImpl::ApplyRichTextProperty(iTextStyle& style, const std::string& name,
                                         const std::string& value) {
    // Alignment and line height belong to the whole paragraph, so even when declared on a run they
    // change the current paragraph and not the style passed in. Names not handled below are
    // ignored.
    iParagraphStyle& paragraph = CurrentParagraphStyle();
    double number = 0;
    if (name == "font-family") {
        std::size_t begin = 0;
        std::size_t end = value.size();
        while (begin < end && value[begin] == '\'') {
            ++begin;
        }
        while (end > begin && value[end - 1] == '\'') {
            --end;
        }
        if (end > begin) {
            ApplyFontName(style, value.substr(begin, end - begin));
        }
    } else if (name == "font-size") {
        if (LeadingNumber(value, number) && number > 0) {
            style.SetFontSize(number);
        }
    } else if (name == "color") {
        const StyleColor color = ParseCSSColor(value);
        // An unreadable colour keeps the earlier one. The alpha comes from the default opacity,
        // not from the declaration.
        if (color.valid) {
            style.SetColor((color.packed & 0xFFFFFFu) | static_cast<std::uint32_t>(m_alpha) << 24,
                           false);
        }
    } else if (name == "text-align") {
        if (value == "left") {
            paragraph.SetJustification(1);
        } else if (value == "center") {
            paragraph.SetJustification(3);
        } else if (value == "right") {
            paragraph.SetJustification(2);
        } else if (value == "justify") {
            paragraph.SetJustification(4);
        }
    } else if (name == "font-weight") {
        if (Contains(value, "bold")) {
            style.SetBold(true);
        } else if (Contains(value, "normal")) {
            // Lets a declaration undo the bold of a surrounding b element, which was set on the
            // run just before.
            style.SetBold(false);
        }
    } else if (name == "font-style") {
        if (Contains(value, "italic")) {
            style.SetItalic(true);
        }
    } else if (name == "line-height") {
        if (LeadingNumber(value, number) && number > 0) {
            paragraph.SetLineHeightExactly(number);
            paragraph.SetSpaceAfter(0);
        }
    } else if (name == "text-decoration") {
        // Separate tests, so that "underline line-through" sets both.
        if (Contains(value, "underline") || Contains(value, "word")) {
            style.SetUnderlineStyle(2);
        }
        if (Contains(value, "line-through")) {
            style.SetStrikethrough(true);
        }
    } else if (name == "text-valign" || name == "text-vertical-align") {
        ApplyVerticalAlignment(value);
    } else if (name == "vertical-align") {
        // Only the sign counts: a raised baseline becomes superscript and a lowered one subscript,
        // whatever the distance.
        if (!value.empty() && value[0] == '+') {
            style.SetSuperscript(true);
        } else if (!value.empty() && value[0] == '-') {
            style.SetSubscript(true);
        }
    }
}

void RCToFlowImpl::ApplyVerticalAlignment(const std::string& value) {
    if (value == "top") {
        return;
    }
    // The box can be made only while the body is empty, because paragraphs already inserted would
    // stay outside it. Once made, m_body is its group, so a further declaration can still change
    // the alignment until the first paragraph goes in. Past the return below, the box therefore
    // always exists.
    if (m_vertical_box == nullptr && m_body->CountChildren() == 0) {
        m_vertical_box = SimpleFloatingBox::Create(*m_body, ChildPosition::AtEnd());
        m_body = m_vertical_box->AddGroup(ChildPosition::AtEnd());
        m_top_aligned = false;
    } else if (m_body->CountChildren() != 0) {
        return;
    }
    if (value == "bottom") {
        m_vertical_box->SetVerticalAlignment(3);
    } else if (value == "center") {
        m_centred = true;
        m_vertical_box->SetVerticalAlignment(2);
    }
}

RC2Flow::RC2Flow(StringRef rich_text, const RichTextDefaults& defaults)
    : m_impl(std::make_unique<RCToFlowImpl>(rich_text, defaults)) {}

// Defined here, where RCToFlowImpl is a complete type, as the unique_ptr needs that to delete it.
RC2Flow::~RC2Flow() = default;

SimpleFlowDocument& RC2Flow::GetFlowDocument() const {
    return m_impl->GetFlowDocument();
}

// The shared pointer keeps the document alive after the converter is gone; the reference given
// above does not.
std::shared_ptr<SimpleFlowDocument> RC2Flow::ShareFlowDocument() const {
    return m_impl->ShareFlowDocument();
}

// True unless a vertical alignment other than "top" arrived while the body was still empty.
bool RC2Flow::IsTopAligned() const {
    return m_impl->m_top_aligned;
}

bool RC2Flow::IsVerticallyCentred() const {
    return m_impl->m_centred;
}

}  // namespace Layout
}  // namespace qel
