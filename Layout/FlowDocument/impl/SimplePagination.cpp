#include "Layout/FlowDocument/impl/SimplePagination.h"

#include "Layout/FlowDocument/ContentHandler.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"

namespace qel {
namespace Layout {

SimplePagination::SimplePagination(SimpleFlowDocument& document,
                                   const iPaginationDescription& description,
                                   iContentHandler& output, LayoutProgress* progress,
                                   const PaginationFontSources& sources)
    : m_document(document),
      m_output(output),
      m_context(document, description, &output, progress, sources) {}

SimplePagination::~SimplePagination() {
    if (!m_not_started.load()) {
        EndDocumentOnce();
    }
    m_document.RemoveResourceChangeListener(this);
}

bool SimplePagination::BeginFirstPage() {
    if (!m_not_started.exchange(false)) {
        return false;
    }
    m_document.EmitDocumentSignals(m_output);
    return true;
}

void SimplePagination::EndDocumentOnce() {
    if (m_end_pending.exchange(false)) {
        m_output.EndDocument();
    }
}

}  // namespace Layout
}  // namespace qel
