// Takes a document's security handler out while it lives, so that what is written meanwhile is
// not encrypted, and puts it back.
#pragma once

#include <memory>

#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

class DocImpl;

class DetachedSecurityHandler {
public:
    explicit DetachedSecurityHandler(DocImpl& doc);
    DetachedSecurityHandler(const DetachedSecurityHandler&) = delete;
    DetachedSecurityHandler& operator=(const DetachedSecurityHandler&) = delete;
    ~DetachedSecurityHandler();

private:
    DocImpl& m_doc;
    std::unique_ptr<SecurityHandler> m_handler;
};

}  // namespace SDF
}  // namespace qel
