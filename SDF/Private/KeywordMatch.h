// Finds a keyword anywhere in bytes read one at a time, as the scans for a stream's or an
// object's end keyword read them: a mismatch falls back to the longest part of the keyword that
// the bytes read still end in, so that "endstrendstream" holds "endstream".
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace qel {
namespace SDF {

class KeywordMatch {
public:
    // A keyword of at most kMaxSize bytes (longer ones are cut there).
    static constexpr std::size_t kMaxSize = 16;

    explicit KeywordMatch(const char* keyword)
        : m_keyword(keyword), m_size(std::min(std::strlen(keyword), kMaxSize)) {
        // m_fallback[i]: the longest proper prefix of the keyword's first i + 1 bytes that is
        // also their suffix.
        for (std::size_t i = 1, k = 0; i < m_size; ++i) {
            while (k > 0 && m_keyword[i] != m_keyword[k]) {
                k = m_fallback[k - 1];
            }
            if (m_keyword[i] == m_keyword[k]) {
                ++k;
            }
            m_fallback[i] = k;
        }
    }

    // Takes the next byte; true when it completes the keyword.
    bool Take(int byte) {
        while (m_matched > 0 && byte != static_cast<unsigned char>(m_keyword[m_matched])) {
            m_matched = m_fallback[m_matched - 1];
        }
        if (byte == static_cast<unsigned char>(m_keyword[m_matched])) {
            ++m_matched;
        }
        if (m_matched < m_size) {
            return false;
        }
        m_matched = m_fallback[m_size - 1];
        return true;
    }

private:
    const char* m_keyword;
    std::size_t m_size;
    std::array<std::size_t, kMaxSize> m_fallback{};
    std::size_t m_matched = 0;
};

}  // namespace SDF
}  // namespace qel
