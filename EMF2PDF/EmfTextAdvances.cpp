/*
 * Readies one text record for output: picks the logical font, has it realised for the kind of
 * codes in use, settles the codes and measures the text from the displacements. The order matters:
 * the font index is read only after the realise callback, which may change the record and the font
 * list, and the text is moved into the symbol block before codes are copied from it.
 */
#include "EMF2PDF/EmfTextAdvances.h"

#include "Common/Exception.h"
#include "FontSupport/SymbolCodePoints.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

constexpr const char* kFile = "EMF2PDF/EmfTextAdvances";

// Gives a reference into the state, so what the callback changes in the record lasts beyond this
// call.
EmfFontRecord& SelectedFont(EmfFontState& state) {
    if (state.selected >= 0 && static_cast<std::size_t>(state.selected) < state.records.size()) {
        return state.records[static_cast<std::size_t>(state.selected)];
    }
    return state.default_font;
}

}  // namespace

std::uint32_t ComputeEmfTextAdvances(EmfFontState& state, std::uint32_t options,
                                     const std::vector<std::int32_t>& displacements, Rect& box,
                                     UString& text, std::vector<std::uint16_t>& codes,
                                     std::vector<Matrix2D::Point>& advances) {
    EmfFontRecord& record = SelectedFont(state);
    const bool glyph_index_mode = (options & kEtoGlyphIndex) != 0;
    // Modes -1 and 0 both count as character mode, so character text calls back only when the
    // record is in mode 1.
    if ((record.cid_mode == 1) != glyph_index_mode && state.realise) {
        state.realise(state, record, glyph_index_mode);
    }
    if (record.font_index < 0 ||
        static_cast<std::size_t>(record.font_index) >= state.fonts.size()) {
        throw Common::FormatException("font_index < fonts.size()", 0, kFile,
                                      "ComputeEmfTextAdvances",
                                      "The metafile text's font is not realised");
    }
    const Font& font = state.fonts[static_cast<std::size_t>(record.font_index)];

    const std::uint32_t remap_base = FontSupport::GetSymbolFontRemapBase(font.GetFamilyName());
    if (remap_base != 0) {
        UString remapped;
        for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
            // With a base of 0xF000, 0x41 becomes 0xF041, and a character already at 0xF041 stays
            // there.
            remapped.AppendCodePoint(remap_base + (text.GetAt(i) & 0xFFu));
        }
        text.Swap(remapped);
    }
    if (codes.empty()) {
        codes.assign(text.GetBuffer(), text.GetBuffer() + text.GetLength());
    }

    const double s = record.font_size / 1000;
    box.Set(0, -(font.GetDescent() * s) - 0.25, 0, font.GetAscent() * s);

    const std::size_t step = (options & kEtoPdy) != 0 ? 2 : 1;
    std::size_t next = 0;
    // With dy entries, five displacements serve two codes and the fifth is left unused.
    for (std::size_t i = 0; i < codes.size() && next + step <= displacements.size(); ++i) {
        const double dx = displacements[next];
        const double dy = step == 2 ? displacements[next + 1] : 0;
        next += step;
        box.m_x2 += dx;
        advances.push_back({dx * state.scale_x, dy * state.scale_y});
    }
    // Counts every code, so it can exceed the number of advances appended.
    return static_cast<std::uint32_t>(codes.size());
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
