// The identity of a document object: 16 random bytes made once, on the first request.
#include <cstring>

#include "Common/SecureRandom.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

void SDFDoc::GetUniqueID(std::uint8_t out[16]) const {
    const std::lock_guard<std::mutex> lock(m_unique_id_mutex);
    if (!m_has_unique_id) {
        GenerateSecureRandomBytes(m_unique_id, 16);
        m_unique_id[6] = static_cast<std::uint8_t>((m_unique_id[6] & 0x0F) | 0x40);
        m_unique_id[8] = static_cast<std::uint8_t>((m_unique_id[8] & 0x3F) | 0x80);
        m_has_unique_id = true;
    }
    std::memcpy(out, m_unique_id, 16);
}

}  // namespace SDF
}  // namespace qel
