#include "SDF/DetachedSecurityHandler.h"

#include <utility>

#include "SDF/Private/DocImpl.h"

namespace qel {
namespace SDF {

DetachedSecurityHandler::DetachedSecurityHandler(DocImpl& doc) : m_doc(doc) {
    if (doc.GetSecurityHandler() != nullptr) {
        // The document offers no release of its handler: a copy in the same state stands in.
        m_handler = doc.GetSecurityHandler()->Clone();
        m_handler->SetModified(doc.GetSecurityHandler()->IsModified());
        doc.SetSecurityHandler(nullptr);
    }
}

DetachedSecurityHandler::~DetachedSecurityHandler() {
    if (m_handler != nullptr) {
        m_doc.SetSecurityHandler(std::move(m_handler));
    }
}

}  // namespace SDF
}  // namespace qel
