// The installed table of the calls into the libraries above this one.
#include "PDF/Runtime/LibraryServices.h"

#include <mutex>

namespace qel {
namespace PDF {

namespace {

struct InstalledServices {
    std::mutex mutex;
    LibraryServices table;
};

// Never destroyed, so that the shutdown at the program's exit still reads it.
InstalledServices& Installed() {
    static InstalledServices& installed = *new InstalledServices();
    return installed;
}

}  // namespace

void InstallLibraryServices(const LibraryServices& services) {
    InstalledServices& installed = Installed();
    const std::lock_guard<std::mutex> lock(installed.mutex);
    installed.table = services;
}

void ClearLibraryServices() {
    InstallLibraryServices(LibraryServices());
}

LibraryServices GetLibraryServices() {
    InstalledServices& installed = Installed();
    const std::lock_guard<std::mutex> lock(installed.mutex);
    return installed.table;
}

}  // namespace PDF
}  // namespace qel
