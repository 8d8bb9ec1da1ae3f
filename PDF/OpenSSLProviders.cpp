/*
 * Loads the OpenSSL legacy and default providers as a pair and keeps both handles until they are
 * released.
 */
#include "PDF/OpenSSLProviders.h"

#include <openssl/provider.h>

namespace qel {
namespace PDF {
namespace {

OSSL_PROVIDER* g_legacy = nullptr;
OSSL_PROVIDER* g_default = nullptr;

void Unload(OSSL_PROVIDER*& provider) {
    if (provider != nullptr) {
        OSSL_PROVIDER_unload(provider);
        provider = nullptr;
    }
}

}  // namespace

bool LoadOpenSSLProviders() {
    if (g_legacy == nullptr) {
        g_legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    }
    if (g_legacy == nullptr) {
        return false;
    }
    // Loading a provider explicitly turns off OpenSSL's automatic fallback to the default one, so
    // it must be loaded as well.
    if (g_default == nullptr) {
        g_default = OSSL_PROVIDER_load(nullptr, "default");
    }
    if (g_default == nullptr) {
        Unload(g_legacy);
        return false;
    }
    return true;
}

void ReleaseOpenSSLProviders() {
    Unload(g_legacy);
    Unload(g_default);
}

}  // namespace PDF
}  // namespace qel
