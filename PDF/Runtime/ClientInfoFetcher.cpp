/*
 * Answers platform questions for Linux and hands out the process-wide provider slot by reference,
 * so that callers can replace what it holds.
 */
#include "PDF/Runtime/ClientInfoFetcher.h"

#include <mutex>

#include "SDF/TempFile.h"

namespace qel {
namespace PDF {

UString DefaultInfoFetcher::GetDefaultResourcesFolder() const {
    return UString();
}

UString LinuxInfoFetcher::GetTempPath() const {
    return DefaultTempFolder();
}

UString LinuxInfoFetcher::GetSystemFontsPath() const {
    return UString("/usr/share/fonts/", -1, e_ascii_bytes);
}

iClientInfoFetcher*& GetClientInfoFetcher() {
    static iClientInfoFetcher* provider = nullptr;
    static std::once_flag once;
    // Runs once per process: a slot emptied later stays null here until a caller fills it.
    std::call_once(once, [] { provider = new LinuxInfoFetcher; });
    return provider;
}

}  // namespace PDF
}  // namespace qel
