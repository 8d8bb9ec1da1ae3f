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
class MutableTextRun;
class PaginationContext;

// The sum of the glyphs' advances scaled by the style's horizontal scaling, rounded to the
// nearest unit with halves to the even neighbour; 0 for no glyphs.
std::int32_t GlyphRunWidth(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                           const iTextStyle& style);

// The most elements after a run that the continuation of its last word is measured in.
constexpr std::int32_t kContinuationElements = 41;

// The length in bytes of the leading part of `text` that goes on with a word after the code
// point `previous`. The word ends before a space (U+0020, en and em space, U+F020), before "-" and
// U+2014 unless `dashes_join`, before a control signal (tab, line break, form feed, carriage
// return, byte-order mark), before a right-to-left code point (a visual run of its own) and where
// a line may break between two characters; `break_found`
// tells whether it ended so, rather than at the end of the text. Nothing goes on after a
// `previous` that itself ends a word.
std::uint32_t ContinuingWordLength(std::uint32_t previous, StringRef text, bool dashes_join,
                                   bool& break_found);

// The width that the continuation of the run's last word may take, `measured` being measured so
// far: the room of the font state's line context along its direction less what the run has
// taken there; while the run's hyphenation zone is open in layout mode 1 from compatibility level
// 15, without limit, or more by min((measured + lead) / 3, zone width / 4).
std::int32_t ContinuationLimit(PaginationContext& context, const MutableTextRun& run,
                               std::int32_t measured);

// The width of what goes on with the last word of `text` (the run's text being placed) in the
// inline elements after the run: text runs, and text runs held by inline floating boxes;
// floating elements are passed over, anything else ends the walk, as do the end of the word,
// the limit and the kContinuationElements-th element measured. Each element's part is shaped in
// its own style (a document run without one in the document's default style) and kept in the
// run's continuation; the run's font is current again afterwards. A word that ends inside an
// element before a space that the line places with it counts that space too. `break_found`
// tells whether the word ended at a break opportunity in a following element.
std::int32_t MeasureWordContinuation(PaginationContext& context, MutableTextRun& run,
                                     StringRef text, bool& break_found);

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
