// The installed table of the calls into the libraries above this one.
#include "PDF/Runtime/LibraryServices.h"

#include "Common/InstalledTable.h"

namespace qel {
namespace PDF {

void InstallLibraryServices(const LibraryServices& services) {
    InstalledTable<LibraryServices>::Instance().Install(services);
}

void ClearLibraryServices() {
    InstallLibraryServices(LibraryServices());
}

LibraryServices GetLibraryServices() {
    return InstalledTable<LibraryServices>::Instance().Get();
}

}  // namespace PDF
}  // namespace qel
