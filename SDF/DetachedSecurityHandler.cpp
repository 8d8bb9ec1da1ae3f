#include "SDF/DetachedSecurityHandler.h"

#include <utility>

#include "SDF/Private/DocImpl.h"

namespace qel {
namespace SDF {

// The handler itself is put back, not a copy: a caller may hold it (to change a password after
// the save), and a copy would leave that caller with a deleted handler.
DetachedSecurityHandler::DetachedSecurityHandler(DocImpl& doc)
    : m_doc(doc), m_handler(doc.TakeSecurityHandler()) {}

DetachedSecurityHandler::~DetachedSecurityHandler() {
    if (m_handler != nullptr) {
        m_doc.SetSecurityHandler(std::move(m_handler));
    }
}

}  // namespace SDF
}  // namespace qel
