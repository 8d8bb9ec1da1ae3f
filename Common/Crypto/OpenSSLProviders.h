// The OpenSSL providers the signing layer needs: "legacy" (RIPEMD-160 and the other old
// algorithms) and "default", loaded into the default library context by the first digest or
// signature of a run, since most runs never sign and loading them is a large part of a short
// run's work.
#pragma once

namespace qel {
namespace Crypto {

// Loads both providers unless they are loaded already; raises "Failed to load providers" when
// one of them does not load. Every digest and signature of the layer calls it first.
void UseOpenSSLProviders();
// Loads "legacy", then "default" (each unless it is loaded already), and keeps both; true when
// both are loaded. When "default" fails, "legacy" is unloaded again.
bool LoadOpenSSLProviders();
// Unloads "legacy", then "default"; nothing for a provider that is not loaded.
void ReleaseOpenSSLProviders();

}  // namespace Crypto
}  // namespace qel
