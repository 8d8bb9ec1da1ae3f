// A document with an insertion point for markup tests, and a compact description of the
// paragraphs that markup makes.
#pragma once

#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/Template/MarkupStandIn.h"
#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/SimpleBox.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SimpleParagraph.h"
#include "Layout/FlowDocument/impl/SimpleTextRun.h"

namespace qel {
namespace TestFixtures {

// Collects the warnings of a fill.
struct CollectingSink : public Template::DiagnosticsSink {
    std::vector<std::string> m_messages;
    void Report(std::int32_t, std::int32_t, StringRef text) override {
        m_messages.push_back(text.ToString());
    }
};

// One paragraph in the document's section: an empty run flagged as inserted (the insertion
// point) and, when `tail` is not empty, a run with that text after it.
struct MarkupDocument {
    Layout::SimpleFlowDocument m_document;
    Layout::SimpleParagraph* m_paragraph = nullptr;
    Layout::SimpleTextRun* m_run = nullptr;

    explicit MarkupDocument(StringRef tail = StringRef()) {
        m_paragraph = m_document.AddParagraph();
        m_run = m_paragraph->AddTextRun(StringRef());
        m_run->SetFlags(0x0800);
        if (!tail.IsEmpty()) {
            m_paragraph->AddTextRun(tail);
        }
    }
    std::vector<Layout::iContentElement*> Path() {
        return {&m_document.GetCurrentSection(), m_paragraph, m_run};
    }
};

// The section's paragraphs as "[run|run]" with "*" around bold text, "/" around italic, "~"
// around struck-through text, "<text>url" for links, "---" for a rule box and "?" for any other
// element; empty runs are left out.
inline std::string DescribeRun(const Layout::iTextRun& run) {
    const Layout::iTextStyle* style = run.GetTextStyle();
    std::string text = run.GetText().ToString();
    if (style != nullptr && style->GetBold()) {
        text = "*" + text + "*";
    }
    if (style != nullptr && style->GetItalic()) {
        text = "/" + text + "/";
    }
    if (style != nullptr && style->GetStrikethrough()) {
        text = "~" + text + "~";
    }
    if (!run.GetLinkTarget().IsEmpty()) {
        text = "<" + text + ">" + run.GetLinkTarget().ToString();
    }
    return text;
}

inline std::string DescribeParagraphs(Layout::iContentNode& section) {
    std::string out;
    for (Layout::iContentElement* child = section.FirstChild(); child != nullptr;
         child = child->Next()) {
        Layout::iContentNode* paragraph = child->AsNode();
        if (paragraph == nullptr) {
            continue;
        }
        std::string runs;
        for (Layout::iContentElement* e = paragraph->FirstChild(); e != nullptr; e = e->Next()) {
            std::string piece;
            if (const Layout::iTextRun* run = e->As<Layout::iTextRun>()) {
                if (run->GetText().IsEmpty()) {
                    continue;
                }
                piece = DescribeRun(*run);
            } else if (e->As<Layout::SimpleBox>() != nullptr) {
                piece = "---";
            } else {
                piece = "?";
            }
            runs += (runs.empty() ? "" : "|") + piece;
        }
        out += "[" + runs + "]";
    }
    return out;
}

}  // namespace TestFixtures
}  // namespace qel
