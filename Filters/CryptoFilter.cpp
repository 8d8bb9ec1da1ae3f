#include "Filters/CryptoFilter.h"

#include <utility>

#include "Filters/SourceReading.h"

namespace qel {
namespace Filters {

namespace {
constexpr std::uint32_t kBufferSize = 1024;
}

CryptoFilter::CryptoFilter(std::unique_ptr<Filter> source, const std::uint8_t* key,
                           std::uint32_t key_length)
    : BufFilter(std::move(source), kBufferSize, true) {
    Crypto::RC4::Init(m_state, key, key_length);
}

CryptoFilter::CryptoFilter(std::unique_ptr<Filter> source, const Crypto::RC4::State& state)
    : BufFilter(std::move(source), kBufferSize, true), m_state(state) {}

void CryptoFilter::SetReadLimit(std::uint64_t limit) {
    if (Filter* const source = GetAttachedFilter()) {
        source->SetReadLimit(limit);
    }
}

std::unique_ptr<Filter> CryptoFilter::CreateInputIterator() {
    Filter* const source = GetAttachedFilter();
    std::unique_ptr<CryptoFilter> copy(new CryptoFilter(
        source != nullptr ? CreateIteratorAtSourcePosition(*source) : nullptr, m_state));
    copy->SetCount(m_count);
    return copy;
}

std::uint32_t CryptoFilter::Process() {
    const std::uint32_t placed = ReadFromSource(GetAttachedFilter(), mp_buf_begin, m_buf_size);
    Crypto::RC4::Process(m_state, mp_buf_begin, mp_buf_begin, placed);
    return placed;
}

}  // namespace Filters
}  // namespace qel
