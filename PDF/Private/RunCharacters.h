// The characters of a text run as its font and text state place them: what MeasureText of the
// element record and of the overlay build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PDF/Content/Element.h"
#include "PDF/Font/CharCodeIterator.h"

namespace qel {
namespace PDF {

class RunCharacters {
public:
    // The character data of the element's run from its start (x, y) (Element::BuildCharData):
    // one position a character and the byte count of each of a Type 0 font's codes.
    // Gives the run's advance in text space; `end_x`, `end_y` get the pen after the run and
    // `consumed` the number of bytes the codes took. Nothing without a font. The widths of the
    // first codes may be given (BuildCharData).
    double Measure(const Element& element, double x, double y, double& end_x, double& end_y,
                   std::int32_t& consumed, const double* widths = nullptr,
                   std::size_t width_count = 0);
    void Clear();

    // Over the measured characters of `bytes`.
    CharCodeIterator Begin(const std::uint8_t* bytes, std::int32_t size) const;

private:
    std::vector<CharCodeIterator::GlyphRecord> m_glyphs;
    std::vector<std::int32_t> m_code_lengths;
};

}  // namespace PDF
}  // namespace qel
