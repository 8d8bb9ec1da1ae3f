// Span shaping: features, mathematical text, and the walk over pieces of fallback faces.
#include "Layout/FlowDocument/Text/SpanShaping.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Common/IntegerPart.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TextShaper.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/MathematicalText.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {
namespace {

// OpenType feature numbers (FontSupport::FeatureMask).
constexpr std::uint32_t kStandardLigatures = 1;
constexpr std::uint32_t kDiscretionaryLigatures = 3;
constexpr std::uint32_t kSmallCapitals = 4;
constexpr std::uint32_t kHistoricalLigatures = 10;
constexpr std::uint32_t kKerning = 17;
constexpr std::uint32_t kContextualAlternates = 18;
constexpr std::uint32_t kContextualLigatures = 19;

constexpr std::int32_t kFirstMathClass = 3;
constexpr std::int32_t kLastMathClass = 8;

// The text must be exactly the UTF-8 form of U+FEFF; a mark followed by other text is shaped like
// any text.
bool IsByteOrderMark(StringRef text) {
    return text.Length() == 3 && static_cast<unsigned char>(text.Data()[0]) == 0xEF &&
           static_cast<unsigned char>(text.Data()[1]) == 0xBB &&
           static_cast<unsigned char>(text.Data()[2]) == 0xBF;
}

// The position along the line of the end of the run's last glyph; the run has glyphs.
std::int32_t RunEnd(const ShapedGlyphRun& run, const DirectionVector& u) {
    // The glyph's position is projected on the line's direction and its advance added: for
    // direction (1, 0), x 640 and advance 320 the end is 960. The sum is made in 64 bits and only
    // then cut to the range of a unit.
    const FontSupport::ShapedGlyph& last = run.m_glyphs[run.m_count - 1];
    return SaturateUnits(std::int64_t(last.x) * u.m_x + std::int64_t(last.y) * u.m_y +
                         last.advance);
}

// The face for a code point that the current face lacks: the last-resort face when it covers
// it, else the finder's face, else none.
std::shared_ptr<FT::FreeTypeFace> FallbackFaceFor(const TextShapingState& state,
                                                  std::uint32_t code_point,
                                                  const iTextStyle& style) {
    if (state.m_last_resort_face != nullptr) {
        // The lock covers only the question to the face; it is released before the finder is
        // called.
        const FT::LockFreeType lock;
        if (state.m_last_resort_face->HasCodePoint(code_point)) {
            return state.m_last_resort_face;
        }
    }
    // The template is copied so that it stays usable for the next code point. The one missing code
    // point replaces its coverage, so the finder looks for a face that has just this character.
    FontSupport::FontRequest request = state.m_template_request;
    request.ClearCoverage();
    request.AddCodePoints(&code_point, 1);
    request.SetFuzzyName();
    // The size is given in 64ths of a point, rounded to the nearest: 10.5 points become 672.
    const std::int32_t size = IntegerPart(std::nearbyint(style.GetFontSize() * 64));
    return state.m_font_finder(request, size, state.m_finder_value);
}

}  // namespace

// The typography mode gives the starting set and the style's own settings are applied after it, so
// the order matters. Contextual alternates depend on the mode alone, and small capitals are
// disabled in every mode.
FontSupport::FeatureMask SpanFeatures(const iTextStyle& style, std::int32_t typography_mode) {
    FontSupport::FeatureMask mask;
    if (typography_mode == 1) {
        for (const std::uint32_t feature :
             {kKerning, kStandardLigatures, kDiscretionaryLigatures, kContextualAlternates,
              kContextualLigatures, kHistoricalLigatures}) {
            mask.Enable(feature);
        }
    }
    mask.Disable(kSmallCapitals);
    mask.Set(kStandardLigatures, style.GetStandardLigatures());
    mask.Set(kHistoricalLigatures, style.GetHistoricalLigatures());
    mask.Set(kContextualLigatures, style.GetContextualLigatures());
    mask.Set(kDiscretionaryLigatures, style.GetDiscretionaryLigatures());
    mask.Set(kKerning, style.GetKerning());
    return mask;
}

// Text that the current face covers is shaped in one go. Otherwise it is cut into pieces, each
// shaped with one face, and their glyphs are joined. The returned run may point into the context's
// shaping state, both for its glyphs and for mathematical text, so it must be used or copied
// before that state is changed by further shaping.
ShapedGlyphRun ShapeText(PaginationContext& context, StringRef text,
                         FontSupport::TextShaper& shaper, const iTextStyle& style,
                         std::int32_t start, bool allow_fallback, bool right_to_left) {
    TextShapingState& state = context.m_shaping;
    // A byte order mark alone gets the state's single glyph, without asking a font.
    if (IsByteOrderMark(text)) {
        ShapedGlyphRun run;
        run.m_text = text;
        run.m_glyphs = &state.m_single_glyph;
        run.m_count = 1;
        run.m_direction = 'N';
        return run;
    }
    const std::int32_t spacing = style.GetSpacingAdjustment();
    const FontSupport::FeatureMask features =
        SpanFeatures(style, context.GetPaginationOptions().GetTypographyMode());
    const DirectionVector u = DirectionOf(state.m_direction);
    FontState& fonts = context.GetFontState();
    const std::int32_t baseline = fonts.CurrentBaselineOffset();
    std::shared_ptr<FT::FreeTypeFace> face = fonts.CurrentFontFace();

    const std::int32_t text_class = style.GetTextClass();
    bool symbol_face = false;
    bool covered = false;
    {
        // The lock is held for the questions to the face and ends with this block, before any
        // shaping starts.
        const FT::LockFreeType lock;
        symbol_face = face->IsSymbolic();
        // The converted text is kept in the state because the view made from it is used below and
        // in the returned run. The coverage must be checked after the conversion, since the
        // mathematical symbols are other code points than the letters they replace. A symbolic
        // face keeps the text as it is.
        if (text_class >= kFirstMathClass && text_class <= kLastMathClass && !symbol_face) {
            state.m_math_text = ConvertToMathematicalText(text, style);
            text = StringRef(state.m_math_text);
        }
        covered = face->GetCoverage().CoversText(text);
    }
    // This path also takes text that the face does not fully cover when fallback is not allowed or
    // there is no finder; the last argument tells the shaper which case it is.
    if (!allow_fallback || !state.m_font_finder || covered) {
        // The start is a distance along the line: with direction (1, 0), start 500 and baseline
        // offset 40, shaping begins at (500, 40).
        return ShapeWithFont(context, text, shaper, SaturateUnits(std::int64_t(u.m_x) * start),
                             SaturateUnits(std::int64_t(u.m_y) * start + baseline), spacing, 0,
                             state.m_direction, features.enable, features.disable, right_to_left,
                             covered);
    }

    std::vector<FontSupport::ShapedGlyph> joined;
    std::int32_t pen = start;
    ShapedGlyphRun last;
    std::uint32_t piece_start = 0;
    std::uint32_t offset = 0;
    // When set, the next code point is taken without asking the face. This makes each round after
    // a change of face consume at least one code point, so the walk ends even if no face has the
    // character.
    bool forced = false;
    while (true) {
        {
            const FT::LockFreeType lock;
            while (offset < text.Length()) {
                const DecodedCodePoint decoded = DecodeCodePointAt(text, offset);
                // The piece ends at the first code point that the current face lacks. A fallback
                // face stays in use for as long as it has the characters; the walk does not go
                // back to the style's face by itself.
                if (!forced && !face->HasCodePoint(decoded.m_code_point)) {
                    break;
                }
                forced = false;
                offset += decoded.m_length;
            }
        }
        // There is no piece yet when the style's face lacks the very first code point.
        if (offset > piece_start) {
            // The shaper belongs to the piece's own face; the one passed in serves only the path
            // without pieces.
            FontSupport::TextShaper& piece_shaper = face->GetShaper();
            const ShapedGlyphRun piece = ShapeWithFont(
                context, text.Substr(piece_start, offset - piece_start), piece_shaper,
                SaturateUnits(std::int64_t(u.m_x) * pen),
                SaturateUnits(std::int64_t(u.m_y) * pen + baseline), spacing, 0, state.m_direction,
                features.enable, features.disable, right_to_left, true);
            last = piece;
            // Left to right, the next piece starts where this one ends. A piece without glyphs
            // leaves the pen where it is.
            if (!right_to_left) {
                joined.insert(joined.end(), piece.m_glyphs, piece.m_glyphs + piece.m_count);
                if (piece.m_count != 0) {
                    pen = RunEnd(piece, u);
                }
            } else {
                // The pen stays at the start: the piece's extent is measured from there.
                const std::int64_t extent =
                    piece.m_count != 0 ? std::int64_t(RunEnd(piece, u)) - start : 0;
                // Right to left, later text stands before earlier text on the line. With direction
                // (1, 0), start 100, a first piece 300 wide and a second 200 wide, the second
                // takes 100 to 300 and the first is moved to 300 to 600. Its glyphs also go to the
                // front of the list, to keep the list in order along the line.
                for (FontSupport::ShapedGlyph& glyph : joined) {
                    glyph.x = SaturateUnits(glyph.x + u.m_x * extent);
                    glyph.y = SaturateUnits(glyph.y + u.m_y * extent);
                }
                joined.insert(joined.begin(), piece.m_glyphs, piece.m_glyphs + piece.m_count);
            }
        }
        if (offset >= text.Length()) {
            break;
        }
        const std::uint32_t code_point = DecodeCodePointAt(text, offset).m_code_point;
        // When no face is found the current one is kept, and the code point is shaped with it
        // although it lacks the character.
        if (std::shared_ptr<FT::FreeTypeFace> found = FallbackFaceFor(state, code_point, style)) {
            face = std::move(found);
        }
        piece_start = offset;
        forced = true;
    }

    // The joined glyphs go into the state only after the last piece is shaped, since the returned
    // run points there and the local vector ends with this call.
    state.m_glyphs.Resize(0);
    if (!joined.empty()) {
        state.m_glyphs.Append(joined.data(), joined.data() + joined.size());
    }
    ShapedGlyphRun run;
    run.m_text = text;
    run.m_glyphs = state.m_glyphs.GetCount() != 0 ? state.m_glyphs.GetData() : nullptr;
    run.m_count = state.m_glyphs.GetCount();
    // Script and direction are those of the piece shaped last, which is the last one in text order
    // for both reading directions.
    run.m_script = last.m_script;
    run.m_direction = last.m_direction;
    run.m_fallback = true;
    return run;
}

}  // namespace Layout
}  // namespace qel
