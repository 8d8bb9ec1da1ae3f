// Stand-in for the page content placement: the body section is placed on the page through the
// placement of its layout-time element, and the body then goes on with the next section of the
// document that is not skipped, or ends. Headers, footers, footnotes and retries come with the
// page placement.
#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/MutableElement.h"
#include "Layout/FlowDocument/impl/MutableSection.h"
#include "Layout/FlowDocument/impl/ResultBox.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SimpleGroup.h"
#include "Layout/FlowDocument/impl/SimplePagination.h"

namespace qel {
namespace Layout {

void SimplePagination::PlacePageContent(const iSectionDescription&) {
    MutableSection* start = m_body->CloneMutablePart(m_root)->As<MutableSection>();
    ResultBox page(m_context.GetOutputHead());
    PlaceOrSkip(*m_body, m_root, page);
    const DocumentSection* placed = &m_body->GetSection();
    m_body = nullptr;
    bool after = false;
    for (iContentElement* c = m_document.GetBody().FirstChild(); c != nullptr && m_body == nullptr;
         c = c->Next()) {
        DocumentSection* section = c->As<DocumentSection>();
        if (section == placed) {
            after = true;
        } else if (after && section != nullptr && !c->IsSkipped(nullptr)) {
            m_context.BeginSection(*section);
            iMutableElement* copy = section->AsMutable(nullptr, &m_root);
            m_body = copy != nullptr ? copy->As<MutableSection>() : nullptr;
        }
    }
    if (m_context.m_replace_request != 0) {
        // The page is placed again from where it started.
        m_body = start;
    } else {
        m_context.m_heading_fields = 0;
    }
}

}  // namespace Layout
}  // namespace qel
