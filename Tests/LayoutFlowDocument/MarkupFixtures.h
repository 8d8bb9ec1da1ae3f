// A document with an insertion point for markup tests, and a compact description of the
// paragraphs that markup makes.
#pragma once

#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Common/WorkerVarJson.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/RunInfoSink.h"

namespace qel {
namespace TestFixtures {

// The warning texts that a sink collected, in report order; each must have code 1 and come
// from the markup writer. Empties the sink.
inline std::vector<std::string> TakeWarnings(Layout::RunInfoSink& sink) {
    const WorkerVar info = ParseJsonToWorkerVar(sink.GetRunInfo());
    const WorkerVar warnings = info.DictGetByName("Warnings");
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < warnings.ArraySize(); ++i) {
        const WorkerVar& warning = warnings.ArrayAt(i);
        if (warning.DictGetByName("code").GetDouble() != 1 ||
            warning.DictGetByName("file").GetStdString() != "MarkupWriter") {
            texts.push_back("unexpected source of: " + warning.DictGetByName("msg").GetStdString());
            continue;
        }
        texts.push_back(warning.DictGetByName("msg").GetStdString());
    }
    return texts;
}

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
