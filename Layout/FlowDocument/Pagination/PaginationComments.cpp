/*
 * Turns a document comment into the signals an output handler receives. The comment's record is
 * written as JSON, one walk over its content tree then yields both an HTML form and a plain text,
 * and these join the record as two more fields behind a marker prefix. The bounds of a comment's
 * area go out separately, as a signal with the page number followed by a bounding box. No state
 * outlives a call.
 */
#include "Layout/FlowDocument/Pagination/Private/PaginationComments.h"

#include <cstdio>

#include "Common/JsonSerializer.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/XMLWriter.h"
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/Model/Comments.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/Private/CommentRecords.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {

namespace {

// The region kind of a comment's area.
constexpr std::int32_t kCommentRegion = 16;

// "#" and red, green, blue in hexadecimal, the alpha after them unless the colour is opaque.
std::string HexColor(std::uint32_t argb) {
    char text[16];
    const std::uint32_t alpha = argb >> 24;
    // Alpha 0 is written like alpha 255, without alpha digits: 0x00FF0000 and 0xFFFF0000 both give
    // "#ff0000", while 0x80FF0000 gives "#ff000080".
    if (alpha == 0xFF || alpha == 0) {
        std::snprintf(text, sizeof(text), "#%06x", argb & 0xFFFFFFu);
    } else {
        std::snprintf(text, sizeof(text), "#%06x%02x", argb & 0xFFFFFFu, alpha);
    }
    return text;
}

std::string SpanStyle(const iTextStyle& style) {
    char size[32];
    // The %g form drops trailing zeros: 12.0 becomes "12" and 10.5 stays "10.5".
    std::snprintf(size, sizeof(size), "%g", style.GetFontSize());
    std::string css = "color:" + HexColor(style.GetColor().m_color) +
                      ";font-family:" + style.GetFontFace().ToString() + ";font-size:" + size;
    if (style.GetBold()) {
        css += ";font-weight:bold";
    }
    // Every underline style other than 0 gives the same declaration, so the kind of line is not
    // carried over.
    if (style.GetUnderlineStyle() != 0) {
        css += ";text-decoration:word";
    }
    if (style.GetItalic()) {
        css += ";font-style:italic";
    }
    return css;
}

// The HTML of a comment's content and its plain text, written while the content is walked.
class CommentContentWriter {
public:
    explicit CommentContentWriter(Filters::FilterWriter& out) : m_xml(out, true, false) {}

    void Write(const iContentNode& content) {
        // One body and one p hold the whole content; the paragraphs inside are told apart only by
        // the newline spans WriteChild puts between them.
        m_xml.StartElement("body");
        m_xml.StartElement("p");
        WriteChildren(content);
        m_xml.EndAll();
    }
    const std::string& GetPlainText() const { return m_plain; }

private:
    void WriteChildren(const iContentNode& node) {
        for (const iContentElement* child = node.FirstChild(); child != nullptr;
             child = child->NextElement()) {
            WriteChild(*child);
        }
    }
    void WriteChild(const iContentElement& child) {
        if (const SimpleParagraph* paragraph = child.AsConst<SimpleParagraph>()) {
            // The break goes before each paragraph except the first, so paragraphs "a" and "b"
            // give "a\nb" with nothing trailing. The flag belongs to the writer, so paragraphs at
            // any nesting depth share it and a writer serves one content.
            if (m_first_paragraph) {
                m_first_paragraph = false;
            } else {
                m_xml.WriteTextElement("span", "\n", true);
                m_plain += '\n';
            }
            WriteChildren(*paragraph);
            return;
        }
        if (const SimpleTextRun* run = child.AsConst<SimpleTextRun>()) {
            const iTextStyle* style = run->GetTextStyle();
            // A run without a style still gets its span, only without the style attribute.
            if (style != nullptr) {
                m_xml.AddAttribute("style", SpanStyle(*style));
            }
            m_xml.WriteTextElement("span", run->GetText(), true);
            m_plain += run->GetText().ToString();
            return;
        }
        // Other containers are walked through for the paragraphs and runs inside them; any other
        // leaf adds nothing to either form.
        if (const iContentNode* node = child.AsNode()) {
            WriteChildren(*node);
        }
    }

    XMLWriter m_xml;
    std::string m_plain;
    bool m_first_paragraph = true;
};

}  // namespace

std::string CommentSignalText(iComment& comment) {
    JsonSerializer json(false, false, true);
    WriteCommentRecord(comment, json);
    Filters::MemoryFilter html(4096, false);
    std::string plain;
    {
        // The writer lives only in this block, so its plain text is copied out, and the output is
        // flushed before the buffer is read below.
        Filters::FilterWriter out(&html);
        CommentContentWriter writer(out);
        writer.Write(comment.GetContent());
        plain = writer.GetPlainText();
        out.Flush();
    }
    // The text is taken by its byte count, so it does not depend on a terminating zero in the
    // buffer.
    const std::string rich(reinterpret_cast<const char*>(html.GetBuffer()),
                           static_cast<std::size_t>(html.Count()));
    json.PutString("rich_text", rich);
    json.PutString("plain_text", plain);
    return "{{comment}}" + json.GetText().ToString();
}

// Returns whether a signal was sent; a null comment sends nothing.
bool EmitComment(iComment* comment, iContentHandler& output) {
    if (comment == nullptr) {
        return false;
    }
    output.HandleSignal(CommentSignalText(*comment));
    return true;
}

// The signal goes first and names the page, here "{{comment_bb}}3" for page 3; the box that
// follows carries only the geometry and the region kind.
void EmitCommentBounds(iContentHandler& output, std::int32_t page_number, const IntBox& area) {
    output.HandleSignal("{{comment_bb}}" + std::to_string(page_number));
    output.OnBoundingBox(area.x, area.y, area.width, area.height, kCommentRegion);
}

}  // namespace Layout
}  // namespace qel
