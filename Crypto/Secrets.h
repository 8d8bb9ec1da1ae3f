// Handling secrets (keys, passwords and what is derived from them): wiping them where they lay
// and comparing them without telling by the time taken where they differ.
#pragma once

#include <cstddef>

namespace qel {
namespace Crypto {

// Overwrites the `count` bytes at `bytes` with zeros in a way the compiler keeps even when
// nothing reads them again; nothing for a count of 0 (`bytes` may then be none).
void WipeSecret(void* bytes, std::size_t count);

// Whether the `count` bytes at `a` and at `b` are equal; reads every byte whatever it finds, so
// that the time taken says nothing about where the bytes differ.
bool EqualInConstantTime(const void* a, const void* b, std::size_t count);

}  // namespace Crypto
}  // namespace qel
