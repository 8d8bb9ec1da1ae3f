// Widths of shaped text that line building measures outside the run being placed: the width of
// a glyph run in a style, and where the decimal separator of a run lies for a decimal tab stop.
#pragma once

#include <cstdint>
#include <optional>

#include "Common/StringRef.h"
#include "FontSupport/ShapedGlyph.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class iTextStyle;
class PaginationContext;

// The sum of the glyphs' advances scaled by the style's horizontal scaling, rounded to the
// nearest unit with halves to the even neighbour; 0 for no glyphs.
std::int32_t GlyphRunWidth(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                           const iTextStyle& style);

// The search of a decimal tab stop for its separator, carried from run to run.
enum DecimalTabSearch : std::uint8_t {
    eDecimalTabOff = 0,
    eDecimalTabSearching = 1,
    eDecimalTabDigitsSeen = 2,
    eDecimalTabDone = 3,
};

// The length of the part of `text` before the decimal separator: the scan ends at "." and, once
// a digit was seen, at any byte that is neither a digit nor ","; ending the scan makes the search
// done, and a digit makes it seen. The whole length when the scan reached the end, the state
// then carried to the next run.
std::uint32_t DecimalTabPrefix(std::uint8_t& state, StringRef text);

// Where the decimal separator of a run lies along the line direction `direction` (0 to 3): the
// extent before the run (`before`, both sides of the direction's axis) and the width of the part
// before the separator (the run's whole extent `run` when that is the whole text, the prefix
// shaped in the run's style otherwise). None while the search is off or done; shaping errors
// pass.
std::optional<std::int32_t> DecimalTabPosition(std::uint8_t& state, PaginationContext& context,
                                               StringRef text, const iTextStyle& style,
                                               std::uint8_t direction, const PaddingX4& run,
                                               const PaddingX4& before);

}  // namespace Layout
}  // namespace qel
