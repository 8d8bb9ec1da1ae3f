#include "Filters/VortiqCustomDecryptFilter.h"

#include <atomic>
#include <utility>

#include "Filters/SourceReading.h"

namespace qel {
namespace Filters {

namespace {

std::atomic<std::uint32_t> g_key_constant{VortiqCustomDecryptFilter::kDefaultKeyConstant};

std::uint32_t WordAlignedSize(std::uint32_t buffer_size) {
    return buffer_size < 4 ? 4 : buffer_size & ~3u;
}

}  // namespace

VortiqCustomDecryptFilter::VortiqCustomDecryptFilter(std::unique_ptr<Filter> source,
                                                     std::uint32_t value, std::uint32_t buffer_size)
    : BufFilter(std::move(source), WordAlignedSize(buffer_size), true),
      m_key_word(value ^ GetKeyConstant()) {}

void VortiqCustomDecryptFilter::SetKeyConstant(std::uint32_t constant) {
    g_key_constant.store(constant);
}

std::uint32_t VortiqCustomDecryptFilter::GetKeyConstant() {
    return g_key_constant.load();
}

std::uint32_t VortiqCustomDecryptFilter::Process() {
    if (m_finished) {
        return 0;
    }
    const std::uint32_t length = ReadFromSource(GetAttachedFilter(), mp_buf_begin, m_buf_size);
    if (length < m_buf_size) {
        m_finished = true;
    }
    // Byte i of the buffer takes byte i mod 4 of the key word in little-endian order.
    for (std::uint32_t i = 0; i < length; ++i) {
        mp_buf_begin[i] ^= static_cast<std::uint8_t>(m_key_word >> (8 * (i % 4)));
    }
    return length;
}

}  // namespace Filters
}  // namespace qel
