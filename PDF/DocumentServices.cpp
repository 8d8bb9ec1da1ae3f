#include "PDF/DocumentServices.h"

#include "PDF/Private/LinearizedSave.h"
#include "SDF/LinearizedSaveHook.h"

namespace qel {
namespace PDF {

void InstallDocumentServices() {
    SDF::SetLinearizedWriter(&SaveLinearized);
}

}  // namespace PDF
}  // namespace qel
