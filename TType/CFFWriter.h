// The CFF CIDFont program writer of font regeneration: glyph charstrings are added one after
// another, then the program (CID-keyed, one Font DICT, 4-byte offsets everywhere) is written by
// rewriting it until its offsets stop changing. The writer is reset after each program.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TType/CharStringWriter.h"

namespace qel {
namespace TType {

class CFFWriter {
public:
    CFFWriter();

    // Appends the charstring of one glyph (its outline with y pointing down; codes 1 move-to,
    // 2 line-to, 3 cubic curve-to with three points, others skipped): the advance times the
    // scale rounded to an integer, the points scaled, relative and with y turned over, then
    // endchar. Every point widens the box by (x, -y), unscaled. Raises "The outline has fewer
    // points than its codes take" before writing anything when the points run out.
    void AddGlyph(double advance, const std::uint8_t* codes, std::size_t code_count,
                  const double* points, std::size_t point_count);

    // The program of the glyphs added so far: `cids` holds the CID of every charstring after
    // the first (which is glyph 0), in order. None when no stable layout came within five
    // passes. Resets the writer for the next font.
    std::optional<std::vector<std::uint8_t>> WriteCIDFontProgram(
        const std::string& font_name, const std::string& family,
        const std::vector<std::uint32_t>& cids);

    // Units of the outlines to units of the charstrings.
    double m_scale = 1;
    // x min, y min, x max, y max of the points added, y turned over, unscaled.
    double m_bbox[4];
    // Rounding of charstring numbers to multiples of 1 / divisor, on when the switch is not 0.
    std::uint32_t m_rounding_divisor = 0;
    std::int32_t m_rounding = 0;

    std::uint32_t GetGlyphCount() const { return static_cast<std::uint32_t>(m_ends.size()); }
    // The charstrings added so far, one after another.
    const std::vector<std::uint8_t>& GetCharStrings() const { return m_charstrings; }

private:
    friend void WriteCharString(CFFWriter& writer, double advance_operand,
                                const std::uint8_t* codes, std::size_t code_count,
                                const double* points, std::size_t point_count);

    std::uint16_t StringId(const std::string& text);
    void ResetBox();
    void Reset();

    // The string table: SIDs from 391 in order of first use.
    std::map<std::string, std::uint16_t> m_sids;
    std::vector<std::string> m_strings;
    // The charstrings one after another and the end offset of each.
    std::vector<std::uint8_t> m_charstrings;
    std::vector<std::uint32_t> m_ends;
};

// The charstring of one glyph with the advance operand given as it is (no rounding but the
// number writer's); AddGlyph and WriteGlyphCharString (TType/CharString.h) share it.
void WriteCharString(CFFWriter& writer, double advance_operand, const std::uint8_t* codes,
                     std::size_t code_count, const double* points, std::size_t point_count);

}  // namespace TType
}  // namespace qel
