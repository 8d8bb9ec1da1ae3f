// The RC4 filter of encrypted PDF streams: the source's bytes XORed with the RC4 key stream.
// The same operation encrypts and decrypts.
#pragma once

#include <cstdint>
#include <memory>

#include "Crypto/RC4.h"
#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

class CryptoFilter : public BufFilter {
public:
    // Takes ownership of source and runs the RC4 key schedule of the key bytes.
    CryptoFilter(std::unique_ptr<Filter> source, const std::uint8_t* key, std::uint32_t key_length);

    const char* GetName() const override { return "CryptoFilter"; }
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override {}
    // A copy over an iterator of the source that stands where the source stands, with this
    // filter's cipher state and count. Bytes already in this filter's window are not seen by
    // the copy.
    std::unique_ptr<Filter> CreateInputIterator() override;
    // Transforms as many source bytes as the buffer holds; 0 at the end of the source.
    std::uint32_t Process() override;

private:
    CryptoFilter(std::unique_ptr<Filter> source, const Crypto::RC4::State& state);

    Crypto::RC4::State m_state;
};

}  // namespace Filters
}  // namespace qel
