// Stand-in for what the charstring writer needs of the font generator's CFF builder until the
// font generator exists: the scale, the font bounding box, the glyph count, the charstring data
// with the list of charstring ends, the current writer and its Type 2 number writer.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"

namespace qel {
namespace TType {

class CFFBuilder {
public:
    CFFBuilder() : m_charstrings(0, false) {}

    // Writes `number` as one Type 2 charstring operand through the current writer (which must
    // be set). With rounding on, it is first rounded to a multiple of the precision. A whole
    // number takes the integer forms (one byte 32-246, two bytes 247-254, 28 and 16 bits; a
    // larger one as a product and sum built with the escape operators mul and add); another
    // number in [-32768, 32768) is 255 and 16.16 fixed point; a larger one is its whole part
    // and its remainder joined with add.
    void WriteNumber(double number);

    // Units of the outline to units of the charstrings.
    double m_scale = 1;
    // Smallest x, smallest y, largest x, largest y, in outline units with y turned over; empty
    // (inverted) until a point widens it.
    double m_font_bbox[4] = {
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    std::uint32_t m_glyph_count = 0;
    // The writer the number writer writes through; none outside a write.
    Filters::FilterWriter* mp_writer = nullptr;
    // The charstrings of all glyphs, one after another.
    Filters::MemoryFilter m_charstrings;
    // The byte count of the charstring data after each glyph.
    std::vector<std::uint32_t> m_charstring_ends;
    bool m_rounding = false;
    double m_precision = 1;

private:
    void WriteInteger(std::int64_t value);
};

}  // namespace TType
}  // namespace qel
