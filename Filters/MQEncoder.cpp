// The MQ arithmetic encoder of JBIG2: the probability estimation table and the coder's
// procedures of interval subdivision, renormalisation and byte output.
#include "Filters/Private/MQEncoder.h"

namespace qel {
namespace Filters {

namespace {

// m_qe is the width given to the less probable bit, on the scale of m_a. The two next fields are
// table indices, taken up only when a bit leads to renormalisation.
struct ProbabilityState {
    std::uint16_t m_qe;
    std::uint8_t m_next_mps;
    std::uint8_t m_next_lps;
    bool m_switch;
};

// Every next index is below 47, so a context cannot leave the table. The last entry leads only to
// itself, and no other entry leads to it.
constexpr ProbabilityState kStates[47] = {
    {0x5601, 1, 1, true},    {0x3401, 2, 6, false},   {0x1801, 3, 9, false},
    {0x0AC1, 4, 12, false},  {0x0521, 5, 29, false},  {0x0221, 38, 33, false},
    {0x5601, 7, 6, true},    {0x5401, 8, 14, false},  {0x4801, 9, 14, false},
    {0x3801, 10, 14, false}, {0x3001, 11, 17, false}, {0x2401, 12, 18, false},
    {0x1C01, 13, 20, false}, {0x1601, 29, 21, false}, {0x5601, 15, 14, true},
    {0x5401, 16, 14, false}, {0x5101, 17, 15, false}, {0x4801, 18, 16, false},
    {0x3801, 19, 17, false}, {0x3401, 20, 18, false}, {0x3001, 21, 19, false},
    {0x2801, 22, 19, false}, {0x2401, 23, 20, false}, {0x2201, 24, 21, false},
    {0x1C01, 25, 22, false}, {0x1801, 26, 23, false}, {0x1601, 27, 24, false},
    {0x1401, 28, 25, false}, {0x1201, 29, 26, false}, {0x1101, 30, 27, false},
    {0x0AC1, 31, 28, false}, {0x09C1, 32, 29, false}, {0x08A1, 33, 30, false},
    {0x0521, 34, 31, false}, {0x0441, 35, 32, false}, {0x02A1, 36, 33, false},
    {0x0221, 37, 34, false}, {0x0141, 38, 35, false}, {0x0111, 39, 36, false},
    {0x0085, 40, 37, false}, {0x0049, 41, 38, false}, {0x0025, 42, 39, false},
    {0x0015, 43, 40, false}, {0x0009, 44, 41, false}, {0x0005, 45, 42, false},
    {0x0001, 45, 43, false}, {0x5601, 46, 46, false},
};

// A context is one byte: the top bit is its more probable bit value, the low seven its index into
// kStates.
constexpr std::uint8_t kMpsBit = 0x80;
constexpr std::uint8_t kIndexBits = 0x7F;

}  // namespace

// Contexts start at index 0 with probable bit 0. The extra zero byte gives ByteOut a previous byte
// to look at from the start; Finish leaves it out.
MQEncoder::MQEncoder(std::size_t context_count) : m_contexts(context_count, 0), m_out(1, 0) {}

// The context must be below the count given to the constructor. Any bit value other than 0 counts
// as 1.
void MQEncoder::Encode(std::uint32_t context, int bit) {
    std::uint8_t& state = m_contexts[context];
    if ((bit != 0) == ((state & kMpsBit) != 0)) {
        CodeMps(state);
    } else {
        CodeLps(state);
    }
}

void MQEncoder::CodeLps(std::uint8_t& state) {
    const ProbabilityState& entry = kStates[state & kIndexBits];
    m_a -= entry.m_qe;
    // The less probable bit normally gets the lower part, of width m_qe. When the rest is smaller
    // than that, the parts are exchanged: from m_a 0x8000 and m_qe 0x5601 the rest is 0x29FF, so
    // this bit takes the upper part.
    if (m_a < entry.m_qe) {
        m_c += entry.m_qe;
    } else {
        m_a = entry.m_qe;
    }
    // From state 0x00 the entry switches and leads to index 1, giving 0x81: the probable bit is
    // now 1.
    const std::uint8_t mps = entry.m_switch ? (state & kMpsBit) ^ kMpsBit : state & kMpsBit;
    state = static_cast<std::uint8_t>(mps | entry.m_next_lps);
    Renormalize();
}

void MQEncoder::CodeMps(std::uint8_t& state) {
    const ProbabilityState& entry = kStates[state & kIndexBits];
    m_a -= entry.m_qe;
    // With bit 15 still set no shift is due, and the context keeps its state.
    if ((m_a & 0x8000) != 0) {
        m_c += entry.m_qe;
        return;
    }
    if (m_a < entry.m_qe) {
        m_a = entry.m_qe;
    } else {
        m_c += entry.m_qe;
    }
    state = static_cast<std::uint8_t>((state & kMpsBit) | entry.m_next_mps);
    Renormalize();
}

// Both callers arrive with m_a below 0x8000, so at least one doubling is due. m_ct counts the
// shifts left until a byte is complete.
void MQEncoder::Renormalize() {
    do {
        m_a <<= 1;
        m_c <<= 1;
        if (--m_ct == 0) {
            ByteOut();
        }
    } while ((m_a & 0x8000) == 0);
}

void MQEncoder::ByteOut() {
    // After 0xFF only 7 bits go into the next byte, so that a carry can never reach the 0xFF.
    if (m_out.back() == 0xFF) {
        // Bit 27, where a carry would stand, becomes the top bit of this byte instead of being
        // added to the 0xFF.
        m_out.push_back(static_cast<std::uint8_t>(m_c >> 20));
        m_c &= 0xFFFFF;
        m_ct = 7;
        return;
    }
    // Bit 27 is a carry into the byte already written. With 0x12 last and m_c 0x8480000, that byte
    // becomes 0x13 and the shift below gives 0x109, which the cast cuts to 0x09.
    if (m_c >= 0x8000000) {
        ++m_out.back();
        if (m_out.back() == 0xFF) {
            // The carry has just been added, so it is cleared before it can go out a second time
            // in the new byte.
            m_c &= 0x7FFFFFF;
            m_out.push_back(static_cast<std::uint8_t>(m_c >> 20));
            m_c &= 0xFFFFF;
            m_ct = 7;
            return;
        }
    }
    m_out.push_back(static_cast<std::uint8_t>(m_c >> 19));
    m_c &= 0x7FFFF;
    m_ct = 8;
}

// To be called once, after the last Encode, since it leaves the end bytes in m_out.
std::vector<std::uint8_t> MQEncoder::Finish() {
    // Sets as many low bits of the register as the interval allows, then pushes it out.
    const std::uint32_t top = m_c + m_a;
    m_c |= 0xFFFF;
    if (m_c >= top) {
        // With m_c 0x1234 and m_a 0x8000 the end is 0x9234; 0xFFFF lies beyond it, 0x7FFF inside.
        m_c -= 0x8000;
    }
    m_c <<= m_ct;
    ByteOut();
    m_c <<= m_ct;
    ByteOut();
    // A last byte of 0xFF already serves as the first half of the closing pair 0xFF 0xAC.
    if (m_out.back() != 0xFF) {
        m_out.push_back(0xFF);
    }
    m_out.push_back(0xAC);
    return std::vector<std::uint8_t>(m_out.begin() + 1, m_out.end());
}

}  // namespace Filters
}  // namespace qel
