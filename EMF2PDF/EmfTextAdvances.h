// The character advances of EMF text output: the logical font of the device context realised
// as a PDF font for the record's glyph-index mode, symbol-font text moved into its private-use
// block, the text's box from the font's ascent and descent, and one advance per code from the
// record's displacements.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Common/Matrix2D.h"
#include "Common/UString.h"
#include "PDF/Font/Font.h"
#include "PDF/Rect.h"

namespace qel {
namespace PDF {
namespace EMF {

// The option bits of an EMR_EXTTEXTOUTW record that the advances read.
constexpr std::uint32_t kEtoGlyphIndex = 0x10;
constexpr std::uint32_t kEtoPdy = 0x2000;

// The kind of a converter object record that holds a realised font.
constexpr std::int32_t kEmfFontObject = 4;

// A logical font of the metafile as the converter keeps it.
struct EmfFontRecord {
    // The kind of the object record (kEmfFontObject once realised).
    std::int32_t kind = 0;
    // Index of its PDF font among the converter's realised fonts; -1 before it is realised.
    std::int32_t font_index = -1;
    // The font's size in the converter's units.
    double font_size = 0;
    // The CID mode it was realised in: 1 for glyph indices, 0 or -1 for characters.
    std::int32_t cid_mode = -1;
};

// The converter's font state that text output reads.
struct EmfFontState {
    // The realised PDF fonts.
    std::vector<Font> fonts;
    // The logical fonts by object index, and the one the current device context selects
    // (-1, or an index outside `records`: none is selected and `default_font` is used).
    std::vector<EmfFontRecord> records;
    std::int32_t selected = -1;
    EmfFontRecord default_font;
    // The scale of the output from the record's logical units, per axis.
    double scale_x = 1;
    double scale_y = 1;
    // Realises a logical font again for the glyph-index mode given, updating its record. Not
    // set: the font stays as it was realised.
    std::function<void(EmfFontState& state, EmfFontRecord& record, bool glyph_index_mode)> realise;
};

// Prepares the text of a text record with option bits `options` and gives the number of codes:
// - the logical font is realised again when it was realised for the other glyph-index mode
//   than kEtoGlyphIndex asks; its PDF font must be one of the realised fonts, else raises "The
//   metafile text's font is not realised";
// - when the font's family is a symbol font with a private-use block, every character c of
//   `text` becomes the block's code for its low byte (base + (c & 0xFF));
// - empty `codes` get the text's UTF-16 units;
// - `box` becomes (0, -(descent × s) - 0.25, 0, ascent × s), with s the font size / 1000;
// - each code takes dx (and, with kEtoPdy, dy after it; else dy = 0) from `displacements`,
//   adds dx to the box's right edge and appends (dx × scale_x, dy × scale_y) to `advances`;
//   the walk stops when the codes or the displacements run out (with kEtoPdy a code needs
//   both of its entries).
// Errors of the fonts pass.
std::uint32_t ComputeEmfTextAdvances(EmfFontState& state, std::uint32_t options,
                                     const std::vector<std::int32_t>& displacements, Rect& box,
                                     UString& text, std::vector<std::uint16_t>& codes,
                                     std::vector<Matrix2D::Point>& advances);

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
