// Stand-in for what the layout model and the style store will give markup and template input:
// the diagnostics sink of a fill, the named paragraph styles of a document and the list-item
// information of paragraphs.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/impl/StyleManager.h"

namespace qel {
namespace Layout {
class SimpleFlowDocument;
class SimpleListStyle;
class SimpleParagraph;
}  // namespace Layout

namespace Template {

// Where the warnings of a fill go.
class DiagnosticsSink {
public:
    virtual ~DiagnosticsSink() = default;
    virtual void Report(std::int32_t category, std::int32_t severity, StringRef text) = 0;
};

// The diagnostics record of a fill; it may hold no sink.
struct DiagnosticsEntry {
    DiagnosticsSink* m_sink = nullptr;
};

// The paragraph style of the document with that name; none until the style store names styles.
Layout::StyleHandle FindNamedParagraphStyle(Layout::SimpleFlowDocument& document, StringRef name);

// A new list style of the document.
std::shared_ptr<Layout::SimpleListStyle> NewListStyle(Layout::SimpleFlowDocument& document);

// The list-item information of a paragraph: which list (an identifier) and which level. Until
// paragraphs keep list items, the item is remembered by nothing and the identifier is new.
void ClearListItem(Layout::SimpleParagraph& paragraph);
std::int32_t SetListItem(Layout::SimpleParagraph& paragraph,
                         const std::shared_ptr<Layout::SimpleListStyle>& list_style,
                         std::int32_t list_id, std::int32_t level);

}  // namespace Template
}  // namespace qel
