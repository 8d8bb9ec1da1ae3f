// Takes a document's security handler out while it lives, so that what is written meanwhile is
// not encrypted, and puts it back.
#pragma once

#include <memory>
#include <utility>

#include "SDF/SDFDocImpl.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

class DetachedSecurityHandler {
public:
    explicit DetachedSecurityHandler(DocImpl& doc) : m_doc(doc) {
        if (doc.GetSecurityHandler() != nullptr) {
            // The document offers no release of its handler: a copy in the same state stands in.
            m_handler = doc.GetSecurityHandler()->Clone();
            m_handler->SetModified(doc.GetSecurityHandler()->IsModified());
            doc.SetSecurityHandler(nullptr);
        }
    }
    DetachedSecurityHandler(const DetachedSecurityHandler&) = delete;
    DetachedSecurityHandler& operator=(const DetachedSecurityHandler&) = delete;
    ~DetachedSecurityHandler() {
        if (m_handler != nullptr) {
            m_doc.SetSecurityHandler(std::move(m_handler));
        }
    }

private:
    DocImpl& m_doc;
    std::unique_ptr<SecurityHandler> m_handler;
};

}  // namespace SDF
}  // namespace qel
