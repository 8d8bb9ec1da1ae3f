#include "PDF/ClientInfoFetcher.h"

#include <cstdlib>
#include <mutex>

namespace qel {
namespace PDF {

UString DefaultInfoFetcher::GetDefaultResourcesFolder() const {
    return UString();
}

UString LinuxInfoFetcher::GetTempPath() const {
    const char* folder = std::getenv("TMPDIR");
    return UString(folder != nullptr ? folder : "/tmp/", -1, e_ascii_bytes);
}

UString LinuxInfoFetcher::GetSystemFontsPath() const {
    return UString("/usr/share/fonts/", -1, e_ascii_bytes);
}

iClientInfoFetcher*& GetClientInfoFetcher() {
    static iClientInfoFetcher* provider = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { provider = new LinuxInfoFetcher; });
    return provider;
}

}  // namespace PDF
}  // namespace qel
