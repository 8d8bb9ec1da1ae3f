// The characters of a text run as its font and text state place them: what MeasureText of the
// element record and of the overlay build.
#pragma once

#include <cstdint>
#include <vector>

#include "PDF/GState.h"
#include "PDF/TextRunCodeIterator.h"

namespace qel {
namespace PDF {

class RunCharacters {
public:
    RunCharacters();

    // Walks the character codes of `bytes` with the state's font from the run start (x, y):
    // one position a character, the CIDs of a composite font and the byte count of each
    // first byte. Gives the run's advance in text space; `consumed` is the number of bytes the
    // codes took. Nothing without a font.
    double Measure(const GState& gstate, const std::uint8_t* bytes, std::int32_t size, double x,
                   double y, std::int32_t& consumed);
    void Clear();

    // Over the measured characters of `bytes`.
    TextRunCodeIterator Begin(const std::uint8_t* bytes, std::int32_t size) const;

private:
    std::vector<TextRunCodeIterator::GlyphRecord> m_glyphs;
    std::vector<std::uint32_t> m_cids;
    std::uint8_t m_code_widths[256];
    bool m_has_code_widths = false;
};

}  // namespace PDF
}  // namespace qel
