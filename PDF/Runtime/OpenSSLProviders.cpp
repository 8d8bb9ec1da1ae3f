#include "PDF/Runtime/OpenSSLProviders.h"

#include <openssl/crypto.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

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
    if (g_default == nullptr) {
        g_default = OSSL_PROVIDER_load(nullptr, "default");
    }
    if (g_default == nullptr) {
        Unload(g_legacy);
        return false;
    }
    // The library's tables and the random generators (seeded from the system) are made here
    // once, not on the first encryption of a save.
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    RAND_get0_public(nullptr);
    RAND_get0_private(nullptr);
    return true;
}

void ReleaseOpenSSLProviders() {
    Unload(g_legacy);
    Unload(g_default);
}

}  // namespace PDF
}  // namespace qel
