#include "Filters/AESEncryptFilter.h"

#include <cstring>
#include <utility>

#include "Common/Exception.h"
#include "Common/MemCopy.h"
#include "Common/SecureRandom.h"
#include "Filters/SourceReading.h"

namespace qel {
namespace Filters {

namespace {

// A multiple of the block size.
constexpr std::uint32_t kBufferSize = 1024;
constexpr std::uint32_t kBlock = 16;

}  // namespace

AESEncryptFilter::AESEncryptFilter(std::unique_ptr<Filter> source, const std::uint8_t* key,
                                   std::uint32_t key_length)
    : BufFilter(std::move(source), kBufferSize, true) {
    if (key_length == 16) {
        Crypto::AES::ExpandEncryptKey128(key, m_context);
    } else if (key_length == 32) {
        Crypto::AES::ExpandEncryptKey(key, m_context);
    } else {
        throw Common::FormatException("key_length == 16 || key_length == 32", 28,
                                      "Filters/AESEncryptFilter", "AESEncryptFilter",
                                      "Invalid AES key length");
    }
}

void AESEncryptFilter::SetReadLimit(std::uint64_t limit) {
    if (Filter* const source = GetAttachedFilter()) {
        source->SetReadLimit(limit);
    }
}

std::uint32_t AESEncryptFilter::Process() {
    if (m_finished) {
        return 0;
    }
    std::uint32_t start = 0;
    if (!m_iv_written) {
        GenerateSecureRandomBytes(m_chain, kBlock);
        mem_copy(mp_buf_begin, m_chain, kBlock);
        m_iv_written = true;
        start = kBlock;
    }
    // Room is kept for a whole block of padding. Every round but the last fills its room, a
    // multiple of the block size, so the last round's length tells the padding.
    const std::uint32_t room = m_buf_size - start - kBlock;
    Filter* const source = GetAttachedFilter();
    std::uint32_t length = ReadFromSource(source, mp_buf_begin + start, room);
    if (length < room || source == nullptr || source->Size() == 0) {
        m_finished = true;
        const std::uint32_t padding = kBlock - length % kBlock;
        std::memset(mp_buf_begin + start + length, static_cast<int>(padding), padding);
        length += padding;
    }
    Crypto::AES::EncryptCBC(mp_buf_begin + start, mp_buf_begin + start,
                            static_cast<std::int32_t>(length), m_chain, m_context);
    return start + length;
}

}  // namespace Filters
}  // namespace qel
