/*
 * Starts and stops the library's process-wide services under one recursive mutex. Two flags carry
 * the state: one says that the services are up, the other that a start is still running. The
 * library counts as ready only when the first is set and the second is not.
 */
#include "PDF/Runtime/Initialize.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <mutex>
#include <stdexcept>

#include "CMS/ColorManagement.h"
#include "Common/Crypto/OpenSSLProviders.h"
#include "Common/Crypto/SigningCache.h"
#include "Common/Exception.h"
#include "Common/UnicodeConverters.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/DocumentServices.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Base14Substitutes.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Font/SubstituteRegistries.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/LibraryInstance.h"
#include "PDF/Runtime/LibraryServices.h"
#include "PDF/Runtime/Settings.h"
#include "PDF/Runtime/XMPToolkit.h"
#include "SDF/DocumentServices.h"
#include "SDF/SecurityManager.h"
#include "SDF/TempFile.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Korvane";
// Where a user whose locale settings are broken finds help.
constexpr const char* kLocaleHelpAddress = "https://www.quenlo.com/sheafmill/help/locale";

// Both guarded by the initialisation mutex.
bool g_initialized = false;
bool g_initializing = false;

// It lives as long as the process, so that no thread ever waits on a destroyed mutex.
std::recursive_mutex& GetInitializationMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

// Restores the initialising flag when Initialize leaves, normally or by an exception.
class InitializingScope {
public:
    // Saving the earlier value matters for nested starts: an inner Initialize finds the flag true
    // and puts true back, so the outer start still counts as running.
    InitializingScope() : m_saved(g_initializing) { g_initializing = true; }
    ~InitializingScope() { g_initializing = m_saved; }
    InitializingScope(const InitializingScope&) = delete;
    InitializingScope& operator=(const InitializingScope&) = delete;

private:
    bool m_saved;
};

void CheckLocale() {
    try {
        // The empty name selects the environment's locale; the constructor throws runtime_error
        // when that locale cannot be made.
        const std::locale environment("");
    } catch (const std::runtime_error& error) {
        throw Common::FormatException(
            "localesConfiguredCorrectly", 611, kFile, "Initialize",
            "An error was detected with your environment's locale configuration. Please refer to "
            "%s for more information. Received exception: %s",
            kLocaleHelpAddress, error.what());
    }
}

}  // namespace

void Initialize(FontConfigStart font_config_start) {
    CheckLocale();
    Settings::FirstUse();
    const std::lock_guard<std::recursive_mutex> lock(GetInitializationMutex());
    const InitializingScope initializing;
    // Tested under the lock, so a thread that waited for another thread's start returns here
    // instead of starting everything again.
    if (g_initialized) {
        return;
    }
    // This affects the whole process: C number formatting and parsing use a point as the decimal
    // separator from here on, whatever the environment says.
    std::setlocale(LC_ALL, "C");
    InitInternals();
    // Settings that the internal start made anew (after a terminate) are filled here, before
    // their cache folder is read; for filled settings this does nothing.
    Settings::FirstUse();
    InitUnicodeConverters();
    // Mode 2 makes the marker again after a Terminate has freed it; without this call, mode 0 on
    // the next line would give null on a restart.
    GetLibraryInstance(2);
    FT::CreateFreeTypeLibrary(Settings::GetCacheFolder(), GetLibraryInstance(0));
    FT::GetFreeTypeLibrary()->SetExternalMutex(&FT::GetFreeTypeMutex());
    Fnt::BuildBase14Metrics();
    InstallDocumentServices();
    // Set before the remaining steps, so a nested Initialize made by one of them returns early,
    // while IsInitialized still answers false because of the other flag.
    g_initialized = true;
    // Replaces the fixed seed 1 that InitInternals sets when it has to open the resources
    // document.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    ProbeTempFolder();
    RemoveStaleTempFiles();
    Settings::LoadFontListFromSearchPaths();
    Settings::StartFontConfigFromSearchPaths(font_config_start);
    FT::GetFreeTypeLibrary()->GetWebFontProvider();
    CMS::InitColorManagement(0);
    Crypto::ResetSigningCache(0);
    const LibraryServices services = GetLibraryServices();
    if (services.m_start_text_editing != nullptr) {
        static_cast<void>(services.m_start_text_editing());
    }
}

void Terminate(std::int32_t level) {
    const std::lock_guard<std::recursive_mutex> lock(GetInitializationMutex());
    // Level 1 returns here, while 0 or -1 goes on to the release. A second Terminate also stops
    // here, because the first one has cleared the flag.
    if (!g_initialized || level > 0) {
        return;
    }
    SDF::ClearDocumentServices();
    SDF::SecurityManager::DestroyInstance();
    Fnt::ReleaseBase14FontCache();
    ClearFontNameMap();
    GetLibraryInstance(1);
    FT::ReleaseFreeTypeLibrary();
    Fnt::ReleaseBase14Metrics();
    ClearFontLoadingTables();
    ReleaseInternals();
    Crypto::ReleaseOpenSSLProviders();
    TerminateXMPToolkit();
    TerminateFontConfig();
    // Cleared last and still under the mutex: another thread that calls IsInitialized waits until
    // the whole release is done.
    g_initialized = false;
}

bool IsInitialized() {
    const std::lock_guard<std::recursive_mutex> lock(GetInitializationMutex());
    return g_initialized && !g_initializing;
}

void RequireInitialized(std::int32_t line, const char* file, const char* function) {
    if (!IsInitialized()) {
        throw Common::FormatException("PDF::IsInitialized()", line, file, function, "%s",
                                      kNotStartedMessage);
    }
}

}  // namespace PDF
}  // namespace qel
