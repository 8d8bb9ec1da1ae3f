/*
 * Keeps one handle for each of two OpenSSL providers, loading and unloading them under a shared
 * mutex. After a release, the next use loads them again.
 */
#include "Common/Crypto/OpenSSLProviders.h"

#include <openssl/provider.h>

#include <mutex>

#include "Common/Crypto/Private/LibCrypto.h"
#include "Common/Exception.h"

namespace qel {
namespace Crypto {
namespace {

// Both guarded by the providers' mutex.
OSSL_PROVIDER* g_legacy = nullptr;
OSSL_PROVIDER* g_default = nullptr;

// Allocated and never deleted, so the mutex can still be locked while static objects are being
// destroyed at exit.
std::mutex& ProvidersMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

void Unload(OSSL_PROVIDER*& provider) {
    if (provider != nullptr) {
        LibCrypto().OSSL_PROVIDER_unload(provider);
        provider = nullptr;
    }
}

bool LoadLocked() {
    if (g_legacy == nullptr) {
        g_legacy = LibCrypto().OSSL_PROVIDER_load(nullptr, "legacy");
    }
    if (g_legacy == nullptr) {
        return false;
    }
    // Loading a provider explicitly turns off OpenSSL's automatic fallback to "default", so with
    // "legacy" alone the SHA digests would be missing.
    if (g_default == nullptr) {
        g_default = LibCrypto().OSSL_PROVIDER_load(nullptr, "default");
    }
    if (g_default == nullptr) {
        Unload(g_legacy);
        return false;
    }
    return true;
}

}  // namespace

void UseOpenSSLProviders() {
    // The lock is taken inside this call; taking it here as well would deadlock, as the mutex is
    // not recursive.
    if (!LoadOpenSSLProviders()) {
        throw Common::FormatException("load_legacy_and_default_provider()", 422, "PDF/Korvane",
                                      "InitOpenSSL", "Failed to load providers");
    }
}

bool LoadOpenSSLProviders() {
    const std::lock_guard<std::mutex> lock(ProvidersMutex());
    return LoadLocked();
}

void ReleaseOpenSSLProviders() {
    const std::lock_guard<std::mutex> lock(ProvidersMutex());
    Unload(g_legacy);
    Unload(g_default);
}

}  // namespace Crypto
}  // namespace qel
