// UTF-16 code units as big-endian bytes, the form text elements keep Unicode text in.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace PDF {

// Appends each of the `count` units high byte first (room for all of them is reserved first).
void AppendUTF16BE(const std::uint16_t* units, std::uint32_t count,
                   std::vector<std::uint8_t>& bytes);

}  // namespace PDF
}  // namespace qel
