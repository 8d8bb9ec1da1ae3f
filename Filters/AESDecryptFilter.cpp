#include "Filters/AESDecryptFilter.h"

#include <utility>

#include "Common/Exception.h"
#include "Common/MemCopy.h"
#include "Common/Warning.h"
#include "Filters/SourceReading.h"

namespace qel {
namespace Filters {

namespace {

// A multiple of the block size.
constexpr std::uint32_t kBufferSize = 1024;
constexpr std::uint32_t kBlock = 16;
constexpr const char* kFile = "Filters/AESDecryptFilter";

}  // namespace

AESDecryptFilter::AESDecryptFilter(std::unique_ptr<Filter> source, const std::uint8_t* key,
                                   std::uint32_t key_length)
    : BufFilter(std::move(source), kBufferSize, true) {
    if (key_length == 16) {
        Crypto::AES::ExpandDecryptKey128(key, m_context);
    } else if (key_length == 32) {
        Crypto::AES::ExpandDecryptKey(key, m_context);
    } else {
        throw Common::FormatException("key_length == 16 || key_length == 32", 27, kFile,
                                      "AESDecryptFilter", "Invalid AES key length");
    }
    ReadFromSource(GetAttachedFilter(), m_chain, kBlock);
}

AESDecryptFilter::AESDecryptFilter(std::unique_ptr<Filter> source, const AESDecryptFilter& other)
    : BufFilter(std::move(source), kBufferSize, true),
      m_context(other.m_context),
      m_finished(other.m_finished),
      m_has_held_back(other.m_has_held_back) {
    mem_copy(m_chain, other.m_chain, kBlock);
    mem_copy(m_held_back, other.m_held_back, kBlock);
}

void AESDecryptFilter::SetReadLimit(std::uint64_t limit) {
    if (Filter* const source = GetAttachedFilter()) {
        source->SetReadLimit(limit);
    }
}

std::unique_ptr<Filter> AESDecryptFilter::CreateInputIterator() {
    Filter* const source = GetAttachedFilter();
    std::unique_ptr<AESDecryptFilter> copy(new AESDecryptFilter(
        source != nullptr ? CreateIteratorAtSourcePosition(*source) : nullptr, *this));
    copy->SetCount(m_count);
    return copy;
}

std::uint32_t AESDecryptFilter::Process() {
    if (m_finished) {
        return 0;
    }
    std::uint32_t start = 0;
    if (m_has_held_back) {
        mem_copy(mp_buf_begin, m_held_back, kBlock);
        m_has_held_back = false;
        start = kBlock;
    }
    Filter* const source = GetAttachedFilter();
    const std::uint32_t added = ReadFromSource(source, mp_buf_begin + start, m_buf_size - start);
    if (added < kBlock || added % kBlock != 0) {
        Common::ReportWarning("dec_len>=16 && (dec_len%16)==0", 70, kFile, "Process",
                              "AESDecryptFilter: Stream length not divisible by 16.");
    }
    // CBC refuses a partial block, which then stays as it came.
    Crypto::AES::DecryptCBC(mp_buf_begin + start, mp_buf_begin + start,
                            static_cast<std::int32_t>(added), m_chain, m_context);
    const std::uint32_t length = start + added;
    if (length == m_buf_size && source->Size() != 0) {
        mem_copy(m_held_back, mp_buf_begin + length - kBlock, kBlock);
        m_has_held_back = true;
        return length - kBlock;
    }
    m_finished = true;
    return RemovePadding(length);
}

std::uint32_t AESDecryptFilter::RemovePadding(std::uint32_t length) {
    if (length == 0) {
        Common::ReportWarning("next_out-1 < mp_buf_begin", 86, kFile, "Process",
                              "next_out-1 < mp_buf_begin");
        return 0;
    }
    const std::uint32_t padding = mp_buf_begin[length - 1];
    if (padding <= kBlock && padding <= length) {
        return length - padding;
    }
    Common::ReportWarning("pad_len <= 16 && pad_len <= len", 94, kFile, "Process",
                          "Incorrect number of padding bytes.");
    return 0;
}

}  // namespace Filters
}  // namespace qel
