#include "Common/SignedNumberText.h"

#include "Common/NumberText.h"

namespace qel {

char* IntToText(std::int32_t value, char* buffer, std::uint32_t radix) {
    // The magnitude is taken in unsigned arithmetic, so the most negative value has one too.
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (radix == 10 && value < 0) {
        *buffer = '-';
        UIntToText(0u - bits, buffer + 1, radix);
        return buffer;
    }
    return UIntToText(bits, buffer, radix);
}

char* Int64ToText(std::int64_t value, char* buffer, std::int32_t radix) {
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    const std::uint32_t unsigned_radix = static_cast<std::uint32_t>(radix);
    if (radix == 10 && value < 0) {
        *buffer = '-';
        UInt64ToText(0u - bits, buffer + 1, unsigned_radix);
        return buffer;
    }
    return UInt64ToText(bits, buffer, unsigned_radix);
}

}  // namespace qel
