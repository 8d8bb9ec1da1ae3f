// Stand-ins for what the start-up and the terminate sequence need of security and signing until
// they exist: the security-handler registry and the signing cache.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {

// Deletes the process-wide registry of security-handler factories and clears its pointer; the
// registry is made on first use, which nothing makes yet.
void ReleaseSecurityManager();

}  // namespace SDF

// Installs a new, empty signing cache with room for `capacity` entries, releasing the old one's
// entries; the cache holds nothing yet.
void ResetSigningCache(std::int32_t capacity);

}  // namespace qel
