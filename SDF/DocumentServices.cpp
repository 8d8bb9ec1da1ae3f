/*
 * Replaces and reads the shared service table as a whole; clearing installs a default table, so no
 * earlier slot survives.
 */
#include "SDF/DocumentServices.h"

#include "Common/InstalledTable.h"

namespace qel {
namespace SDF {

void InstallDocumentServices(const DocumentServices& services) {
    InstalledTable<DocumentServices>::Instance().Install(services);
}

void ClearDocumentServices() {
    InstallDocumentServices(DocumentServices());
}

DocumentServices GetDocumentServices() {
    return InstalledTable<DocumentServices>::Instance().Get();
}

}  // namespace SDF
}  // namespace qel
