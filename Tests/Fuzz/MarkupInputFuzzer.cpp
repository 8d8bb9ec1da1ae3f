// Feeds the input to the layout engine's markup input: the first byte picks HTML or Markdown
// inserted into a small document, a style attribute applied to a text style and a list level,
// annotation rich text, or a JSON directive filled into a template node. Template errors and
// parser errors are expected; a failed internal layout check is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/WorkerVarJson.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/RC/RC2Flow.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Template/CSSToLayout.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"

namespace {

using namespace qel;

// Markup of this size exercises every construct; more only costs time.
constexpr std::size_t kMaxInputBytes = 16 * 1024;

void Run(std::uint8_t mode, const std::string& text) {
    Layout::SimpleFlowDocument document;
    Layout::SimpleParagraph* paragraph = document.AddParagraph();
    paragraph->AddTextRun("before");
    switch (mode % 5) {
        case 0:
        case 1: {
            Layout::SimpleTextRun* run = paragraph->AddTextRun(StringRef());
            run->SetFlags(Layout::SimpleTemplateNode::kTemplateInserted);
            paragraph->AddTextRun("after");
            Layout::RunInfoSink sink;
            Template::InsertMarkup(text, mode % 5 == 0 ? 1 : 2, document,
                                   {&document.GetCurrentSection(), paragraph, run}, &sink);
            break;
        }
        case 2: {
            Layout::SimpleTextStyle style;
            Layout::SimpleListStyle list;
            Layout::SimpleListStyleLevel& level = list.GetOrCreateLevel(1);
            level.SetParagraphStyle(document.GetStyleManager().CreateParagraphStyle());
            Template::ApplyCSS(text, &style, &level, &document.GetDefaultStyle());
            break;
        }
        case 3: {
            Layout::RichTextDefaults defaults;
            defaults.m_default_font_name = "Helvetica";
            defaults.m_contents = text.substr(0, text.size() / 2);
            defaults.m_opacity = 0.5;
            Layout::RC2Flow flow(text, defaults);
            break;
        }
        default: {
            Layout::TemplateInfo info;
            info.m_tag = "fuzz";
            Layout::SimpleTemplateNode* node = Layout::SimpleTemplateNode::Create(
                *paragraph, info, paragraph->MakeTextStyleHandle(), Layout::ChildPosition::AtEnd());
            node->InsertTextRun("PH", paragraph->MakeTextStyleHandle(),
                                Layout::ChildPosition::AtEnd());
            Layout::TemplateFillContext context;
            context.m_document = &document;
            context.m_path = {&document.GetCurrentSection(), paragraph, node};
            node->Fill(ParseJsonToWorkerVar(text).DictGetByName("v"), context);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t length = size - 1 < kMaxInputBytes ? size - 1 : kMaxInputBytes;
    const std::string text(reinterpret_cast<const char*>(data + 1), length);
    try {
        Run(data[0], text);
    } catch (const Layout::LayoutAssertException&) {
        std::abort();
    } catch (const Common::Exception&) {
        // Template errors, XML errors and a damaged document's refusals.
    }
    return 0;
}
