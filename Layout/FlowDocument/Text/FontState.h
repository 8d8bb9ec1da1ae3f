// The font state of a pagination: the face of the current text style, found through the
// context's providers with a cascade of relaxed requests and fallback styles, sized for the
// style (superscript and subscript scaled), with its vertical metrics and script baseline
// shift, and every face that was current kept until the pagination ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Common/StringRef.h"
#include "FontSupport/CodePointSet.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Styles/UsedCharacterMap.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace qel {
namespace FT {
class FreeTypeFace;
}

namespace Layout {

class iTextStyle;
class PaginationContext;
class SimpleFlowDocument;

// Whether the name (in lower case) is "symbol" or holds "wingdings", "webdings", "marlett",
// "mt extra" or "dingbat".
bool IsSymbolFontName(StringRef name);
// Drops a trailing " italic" and then " bold" (any letter case) from the family, merging the
// styles into the request (a bold word on a request that is not bold asks for synthetic bold);
// whether anything was dropped.
bool StripStyleWordsFromFamily(FontSupport::FontRequest& request);
// The pairs of byte-equal words of the two names (words split at runs of blanks).
std::int32_t CountSharedWords(StringRef name, StringRef candidate);
// The fallback families, those sharing most words with the family first.
std::vector<StringRef> RankFallbackFamilies(StringRef family);

// The line a run is being placed on, as measurements outside the run read it: the line
// direction (0 to 3) and the room of the line from the run's line start in each direction.
struct FontLineContext {
    std::uint8_t m_direction = 2;
    PaddingX4 m_room;
};

class FontState {
public:
    // A list of provider names that a lookup skips.
    using ExclusionList = std::vector<StringRef>;

    explicit FontState(PaginationContext& context);
    ~FontState();

    // Loads the face of the style (without the document's characters when `ignore_coverage`);
    // true when a face was found or its size changed.
    bool LoadFontForStyle(const iTextStyle& style, bool ignore_coverage);
    // Builds the request of the style (with the coverage given, when not
    // `no_document_coverage`) and runs LoadFaceForRequest.
    bool LoadFaceForStyle(const iTextStyle& style, bool no_document_coverage,
                          const ExclusionList& excluded, const FontSupport::CodePointSet* coverage);
    // The cascade of relaxed requests; the result becomes the current face.
    bool LoadFaceForRequest(const iTextStyle& style, FontSupport::FontRequest& request,
                            const ExclusionList& excluded);
    // Tries the substitute styles of `style` until one loads.
    void BuildFallbackTextStyle(const iTextStyle& style);
    // The current face, loaded for the current style when there is none. Raises
    // Layout::LayoutException "Cannot load font, and cannot find any fallback fonts." when none
    // can be had.
    std::shared_ptr<FT::FreeTypeFace> CurrentFontFace();
    // Fills the request from the style; with a font state and without `no_document_coverage`,
    // the coverage is the document's characters of the style.
    static void FillFontRequestFromStyle(const iTextStyle& style, FontSupport::FontRequest& request,
                                         FontState* font_state, bool no_document_coverage);
    // A face for the style that is neither from the box library nor a box face, or none.
    std::shared_ptr<FT::FreeTypeFace> FindRealFaceForStyle(const iTextStyle& style);

    // Sizes and metrics.
    // The size pair in 1/64 point of the current style, scaled for superscript and subscript;
    // keeps the scale factor.
    std::pair<std::int32_t, std::int32_t> ComputeScaledSize();
    // Whether the current face's size was changed to (w, h) at the context resolution.
    bool ApplyFaceSize(std::int32_t width, std::int32_t height);
    // The ascent and descent of the current face in font units.
    void FaceVerticalMetrics(const TT_OS2* os2, std::int32_t& ascent, std::int32_t& descent);
    // The line ascent and descent of the current face in layout units.
    void LineMetrics(std::int32_t& ascent, std::int32_t& descent);
    // The vertical shift of the current style's text in layout units (negative is up).
    std::int32_t ScriptBaselineShift();
    // The vertical offset that shaping adds to the glyphs of the current style: the script
    // shift less its VerticalPositionAdjustment, in layout units (negative is up).
    std::int32_t CurrentBaselineOffset();
    // Keeps the current face until the pagination ends.
    void RetainCurrentFace();
    std::shared_ptr<FT::FreeTypeFace> CurrentFaceForOutput();

    const std::shared_ptr<FT::FreeTypeFace>& GetCurrentFace() const { return m_current_face; }
    const SimpleTextStyle& GetCurrentStyle() const { return m_current_style; }
    // Makes a copy of the style current, without loading a face.
    void SetCurrentStyle(const iTextStyle& style) { m_current_style = style; }
    // A style about to go is no longer known as the one loaded last, so that another at its
    // address is loaded afresh; the current style, its copy, stays.
    void ForgetStyle(const iTextStyle& style) {
        if (m_last_style == &style) {
            m_last_style = nullptr;
        }
    }
    // No style is known as the one loaded last: the next is loaded afresh, even at the address
    // of the last, which may have changed in place.
    void ForgetLoadedStyle() { m_last_style = nullptr; }
    // The line of the run being placed, set by the run before it places its text.
    void SetLineContext(const FontLineContext& line) { m_line = line; }
    const FontLineContext& GetLineContext() const { return m_line; }
    const FontSupport::FontRequest& GetCurrentRequest() const { return m_current_request; }
    double GetScaleFactor() const { return m_scale_factor; }
    const std::vector<std::shared_ptr<FT::FreeTypeFace>>& GetUsedFaces() const {
        return m_used_faces;
    }

private:
    // The face lookup with the size of the style.
    std::shared_ptr<FT::FreeTypeFace> Lookup(const FontSupport::FontRequest& request,
                                             std::int32_t size, const ExclusionList& excluded);
    bool RunCascade(const iTextStyle& style, FontSupport::FontRequest& request,
                    const ExclusionList& excluded);
    // Replaces the upright face found for an italic request by the italic face of the same
    // family when a provider has one, so that italic is synthesised only where the family has no
    // italic face of its own.
    void TakeOwnItalicFace(const FontSupport::FontRequest& request, std::int32_t size,
                           const ExclusionList& excluded);
    // The document's characters of the style that some face has, collected again when the
    // document changed. A character that no face has stays out, so that it cannot steer the
    // style's text to another face: it falls back on its own where it is drawn.
    const FontSupport::CodePointSet* DocumentCharacters(const iTextStyle& style);
    // Whether a face of the providers has the code point, asked at the style's size.
    bool SomeFaceHas(std::uint32_t code_point, const iTextStyle& style);
    // Warns, once per pagination for each face asked and face used, when the current face is
    // not of the family that the current style names: a face that no provider has stands in
    // for it. Nothing for a style without a face, for a generic family ("serif", "sans-serif",
    // "monospace", "cursive", "fantasy") and for the document's alias of the family.
    void ReportStandInFace();

    PaginationContext& m_context;
    std::shared_ptr<FT::FreeTypeFace> m_current_face;
    SimpleTextStyle m_current_style;
    const iTextStyle* m_last_style = nullptr;
    FontSupport::FontRequest m_style_request;
    FontSupport::FontRequest m_current_request;
    double m_scale_factor = 1;
    FontLineContext m_line;
    std::unordered_set<const FT::FreeTypeFace*> m_used_set;
    std::vector<std::shared_ptr<FT::FreeTypeFace>> m_used_faces;
    // The document's characters per font key.
    UsedCharacterMap m_characters;
    // The keys whose characters are reduced to those some face has, and the faces found for
    // them, since the characters were collected.
    std::unordered_set<std::string> m_available_keys;
    std::vector<std::shared_ptr<FT::FreeTypeFace>> m_available_faces;
    std::uint64_t m_characters_change_count = 0;
    bool m_characters_known = false;
    // The faces asked and the faces used in their place that were reported, as "asked\nused".
    std::unordered_set<std::string> m_reported_stand_ins;
};

}  // namespace Layout
}  // namespace qel
