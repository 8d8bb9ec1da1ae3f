// Adding a provider to a chain of providers that are asked in turn (font substitution).
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"
#include "Common/PossiblyOwnedPtr.h"

namespace qel {

// Appends an entry for `provider` to `providers` and initialises the provider with
// `initialise(provider)` (true when it can serve). The entry owns the provider when its
// ownership was handed over (the bit is then cleared in the caller's pointer), else it is
// null. A provider that initialises and whose entry is the chain's first becomes `*primary`
// (when the chain keeps a primary provider: `primary` may be none).
// The entry is removed again when the provider failed, or when it is null or not owned; only
// a provider whose ownership was handed over is then destroyed. A failed growth of the list
// leaves the list and the caller's pointer as they were; an exception from `initialise`
// removes the entry, then passes on.
template <class tProvider, std::uint32_t N, class tBlockAllocator, class tInitialise>
void AddProviderToChain(FlexVector<std::unique_ptr<tProvider>, N, tBlockAllocator>& providers,
                        tProvider** primary, PossiblyOwnedPtr<tProvider>& provider,
                        tInitialise&& initialise) {
    providers.Reserve(providers.GetCount() + 1);
    const std::uint32_t index = providers.GetCount();
    tProvider* const object = provider.Get();
    const std::unique_ptr<tProvider>& entry = providers.EmplaceBack(provider.TakeOwnership());
    bool ready = false;
    if (object != nullptr) {
        try {
            ready = initialise(*object);
        } catch (...) {
            providers.Resize(index);
            throw;
        }
        if (ready && index == 0 && primary != nullptr) {
            *primary = object;
        }
    }
    if (!ready || entry == nullptr) {
        providers.Resize(index);
    }
}

}  // namespace qel
