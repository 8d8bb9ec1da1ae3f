#include "SDF/DocumentServices.h"

#include <mutex>

namespace qel {
namespace SDF {

namespace {

struct InstalledServices {
    std::mutex mutex;
    DocumentServices table;
};

// Never destroyed, so that documents released during the program's exit still read it.
InstalledServices& Installed() {
    static InstalledServices& installed = *new InstalledServices();
    return installed;
}

}  // namespace

void InstallDocumentServices(const DocumentServices& services) {
    InstalledServices& installed = Installed();
    const std::lock_guard<std::mutex> lock(installed.mutex);
    installed.table = services;
}

void ClearDocumentServices() {
    InstallDocumentServices(DocumentServices());
}

DocumentServices GetDocumentServices() {
    InstalledServices& installed = Installed();
    const std::lock_guard<std::mutex> lock(installed.mutex);
    return installed.table;
}

}  // namespace SDF
}  // namespace qel
