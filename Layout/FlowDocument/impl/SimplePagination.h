// The paginator of a flow document: the document, its description and the caller's output with
// the pagination context of the run, and the two one-time marks of a run (its first page and
// the end of the document).
#pragma once

#include <atomic>

#include "Layout/FlowDocument/impl/PaginationContext.h"
#include "Layout/FlowDocument/impl/ResourceProvider.h"

namespace qel {
namespace Layout {

class iContentHandler;
class iPaginationDescription;
class LayoutProgress;
class SimpleFlowDocument;

class SimplePagination final : public iResourceChangeListener {
public:
    // The context over the document, the description and the output; its construction's errors
    // pass. The arguments must outlive the paginator.
    SimplePagination(SimpleFlowDocument& document, const iPaginationDescription& description,
                     iContentHandler& output, LayoutProgress* progress,
                     const PaginationFontSources& sources = {});
    // A paginator that began and has not ended the document ends it; then it leaves the
    // document's listeners.
    ~SimplePagination() override;
    SimplePagination(const SimplePagination&) = delete;
    SimplePagination& operator=(const SimplePagination&) = delete;

    // The first page's step, true on the first call only (one atomic exchange): the document's
    // opening signals go to the output.
    bool BeginFirstPage();
    // Ends the output's document, on the first call only (one atomic exchange), so that a
    // paginator's end and its destruction end it once between them.
    void EndDocumentOnce();

    PaginationContext& GetContext() { return m_context; }
    SimpleFlowDocument& GetDocument() { return m_document; }

private:
    SimpleFlowDocument& m_document;
    iContentHandler& m_output;
    PaginationContext m_context;
    std::atomic<bool> m_not_started{true};
    std::atomic<bool> m_end_pending{true};
};

}  // namespace Layout
}  // namespace qel
