// The CSS files of the web font list: the @font-face rules of one file as faces (URL, family,
// style, weight) and the score of a face against a font request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "FontSupport/CodePointSet.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/RemapRange.h"

namespace qel {
namespace FontSupport {

// One @font-face rule. Its views point into the text of the WebFontCss that read it.
struct WebFontFace {
    // Source format codes of format( ): 5 "ttf", "otf", "truetype", "opentype"; 3 "brotli
    // truetype"; 4 "lzma truetype"; 2 "woff"; 1 "woff2".
    enum Format : std::int32_t {
        e_unknown = 0,
        e_woff2 = 1,
        e_woff = 2,
        e_brotli = 3,
        e_lzma = 4,
        e_truetype = 5,
    };

    // Reads the next rule of the text (after a comment in front of it) and advances the text
    // past it. False when there is no rule, its block is empty or it has no source of the
    // formats taken (Brotli, LZMA, plain TrueType or OpenType, then WOFF; never WOFF2).
    bool Parse(StringRef& text);
    // The match with the request, 1 when every criterion matches: slant (weight 2), family name
    // by edit distance (0.8) and weight (2). Not a number when both family names are empty.
    double Score(const FontRequest& request) const;

    StringRef family;
    StringRef style;
    StringRef url;
    std::int32_t weight = 500;
    std::int32_t format = e_unknown;
    StringRef block;

private:
    // Whether a url( ) of the block has the wanted format code; the url is then the face's.
    bool FindSource(StringRef block_text, std::int32_t wanted);
};

// One CSS file of @font-face rules, with its unicode-range coverage and symbol remapping. Not
// copied: the faces point into its text.
class WebFontCss {
public:
    WebFontCss() = default;
    WebFontCss(const WebFontCss&) = delete;
    WebFontCss& operator=(const WebFontCss&) = delete;

    // Keeps the text and reads its coverage, remapping and faces; whether it has a face (the
    // record counts as failed when not). An empty text keeps what was read before.
    bool Parse(StringRef text);
    // Whether the file's unicode-range (when it has one) misses code points of the coverage.
    bool ExcludesRequest(const CodePointSet& coverage) const;

    const std::vector<WebFontFace>& GetFaces() const { return m_faces; }
    const CodePointSet& GetCoverage() const { return m_coverage; }
    const std::vector<FT::RemapRange>& GetRemap() const { return m_remap; }
    bool HasFailed() const { return m_failed; }

private:
    std::string m_text;
    std::vector<WebFontFace> m_faces;
    CodePointSet m_coverage;
    std::vector<FT::RemapRange> m_remap;
    bool m_failed = false;
};

}  // namespace FontSupport
}  // namespace qel
