// A table of 256 flags, one per byte value, in the form FilterReader::SkipChars takes.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace qel {
namespace Filters {

struct ByteFlags {
    // Sets the flag of each listed byte.
    ByteFlags(std::initializer_list<std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) {
            flags[byte] = 1;
        }
    }

    std::uint8_t flags[256] = {};
};

}  // namespace Filters
}  // namespace qel
