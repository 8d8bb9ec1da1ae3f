/*
 * Splits each 16-bit unit by shifts, so the result does not depend on the machine's byte order:
 * 0x20AC becomes 20 AC, after the bytes already there.
 */
#include "PDF/UTF16BE.h"

namespace qel {
namespace PDF {

void AppendUTF16BE(const std::uint16_t* units, std::uint32_t count,
                   std::vector<std::uint8_t>& bytes) {
    bytes.reserve(bytes.size() + std::size_t(count) * 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(units[i] >> 8));
        bytes.push_back(static_cast<std::uint8_t>(units[i] & 0xFF));
    }
}

}  // namespace PDF
}  // namespace qel
