// Stand-in for what the start-up needs of signing until it exists: the signing cache.
#pragma once

#include <cstdint>

namespace qel {

// Installs a new, empty signing cache with room for `capacity` entries, releasing the old one's
// entries; the cache holds nothing yet.
void ResetSigningCache(std::int32_t capacity);

}  // namespace qel
