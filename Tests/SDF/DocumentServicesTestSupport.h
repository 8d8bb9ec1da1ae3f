// The SDF tests run without the document services that the PDF library installs; a test that
// needs one installs a table of its own for the length of a scope.
#pragma once

#include "SDF/DocumentServices.h"

namespace qel {
namespace SDF {
namespace testing {

class ScopedDocumentServices {
public:
    explicit ScopedDocumentServices(const DocumentServices& services) {
        InstallDocumentServices(services);
    }
    ~ScopedDocumentServices() { ClearDocumentServices(); }
    ScopedDocumentServices(const ScopedDocumentServices&) = delete;
    ScopedDocumentServices& operator=(const ScopedDocumentServices&) = delete;
};

}  // namespace testing
}  // namespace SDF
}  // namespace qel
