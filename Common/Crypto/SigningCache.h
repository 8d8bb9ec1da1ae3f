// The process-wide signing cache: shared references to objects of the signing layer, each with
// one word, kept under one mutex from start-up (empty) to process exit.
#pragma once

#include <cstdint>

namespace qel {
namespace Crypto {

// Replaces the cache with a new empty one whose storage is reserved for `capacity` entries
// (none for 0 or less) and releases every entry of the old one.
void ResetSigningCache(std::int32_t capacity);

}  // namespace Crypto
}  // namespace qel
