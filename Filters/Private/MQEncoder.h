// The MQ arithmetic encoder of JBIG2 (ITU-T T.88 Annex E): binary decisions coded under
// adaptive contexts into bytes, with the coder's bit stuffing after 0xFF and its closing marker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qel {
namespace Filters {

class MQEncoder {
public:
    // A coder over `context_count` contexts, each starting in state 0 with a more probable
    // symbol of 0.
    explicit MQEncoder(std::size_t context_count);

    // Codes the decision `bit` (0 or 1) under the context `context` (below the count).
    void Encode(std::uint32_t context, int bit);
    // The coded bytes: the coder's register flushed and the 0xFF 0xAC marker appended. The coder
    // is spent afterwards.
    std::vector<std::uint8_t> Finish();

private:
    void CodeLps(std::uint8_t& state);
    void CodeMps(std::uint8_t& state);
    void Renormalize();
    void ByteOut();

    // Per context: the probability state index in bits 0-6 and the more probable symbol in bit 7.
    std::vector<std::uint8_t> m_contexts;
    // m_out[0] stands for the byte before the first output byte, which is never written.
    std::vector<std::uint8_t> m_out;
    std::uint32_t m_a = 0x8000;
    std::uint32_t m_c = 0;
    int m_ct = 12;
};

}  // namespace Filters
}  // namespace qel
