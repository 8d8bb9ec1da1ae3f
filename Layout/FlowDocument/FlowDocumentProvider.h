// A source of layout content: what the layout engine takes the flow document to lay out from.
#pragma once

#include <memory>

namespace qel {
namespace Layout {

class SimpleFlowDocument;

class iFlowDocumentProvider {
public:
    virtual ~iFlowDocumentProvider() = default;

    virtual SimpleFlowDocument& GetFlowDocument() const = 0;
    // The same document, shared: it lives as long as one of its holders.
    virtual std::shared_ptr<SimpleFlowDocument> ShareFlowDocument() const = 0;
};

}  // namespace Layout
}  // namespace qel
