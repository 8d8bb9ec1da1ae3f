// The OpenSSL providers the library needs: "legacy" (RC4, MD5 and the other old ciphers of PDF
// encryption) and "default", loaded into the default library context.
#pragma once

namespace qel {
namespace PDF {

// Loads "legacy", then "default" (each unless it is loaded already), and keeps both; true when
// both are loaded. When "default" fails, "legacy" is unloaded again. With both loaded, the
// library's cipher and digest tables and its random generators are set up too.
bool LoadOpenSSLProviders();
// Unloads "legacy", then "default"; nothing for a provider that is not loaded.
void ReleaseOpenSSLProviders();

}  // namespace PDF
}  // namespace qel
