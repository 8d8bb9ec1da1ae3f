/*
 * Runs xxHash's streaming XXH32: bytes from successive feeds add up to one digest, so where the
 * input is split between calls makes no difference; only the order of the bytes does.
 */
#include "SDF/ObjHasher.h"

#include <xxhash.h>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace SDF {

ObjHasher::~ObjHasher() {
    XXH32_freeState(m_state);
}

void ObjHasher::Feed(const void* bytes, std::size_t length) {
    if (m_state == nullptr) {
        m_state = XXH32_createState();
        if (m_state == nullptr) {
            throw Common::BadAllocException("m_state != NULL", 18, "SDF/ObjHasher", "Feed",
                                            "Bad Allocation");
        }
        XXH32_reset(m_state, kSeed);
    }
    XXH32_update(m_state, bytes, length);
}

void ObjHasher::FeedUInt32(std::uint32_t value) {
    // Shifts fix the byte order whatever the machine's own is: 8 goes in as 08 00 00 00.
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Feed(bytes, sizeof(bytes));
}

std::uint32_t ObjHasher::GetDigest() const {
    return m_state != nullptr ? XXH32_digest(m_state) : 0;
}

}  // namespace SDF
}  // namespace qel
