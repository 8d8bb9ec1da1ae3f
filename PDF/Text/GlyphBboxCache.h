// The boxes glyphs cover: the per-document cache of glyph boxes (tight ones, of the glyph's
// outline or a Type 3 glyph's content, and fallback ones), the computations that fill it, and the
// vertical extent of a text element.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>

#include "PDF/Font/Font.h"
#include "PDF/Rect.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

class Element;

// The glyph streams and form XObjects whose content is being walked.
using GlyphVisitingSet = std::set<const SDF::Obj*>;

// Keyed by font dictionary (identity) and char code; the first box stored in a map for a key
// stays for the document's life. Lookups and insertions take the cache's mutex; the computations
// run outside it, so two threads may compute one glyph and the first insertion wins.
class GlyphBboxCache : public SDF::SDFDoc::GlyphBoxCache {
public:
    // What a lookup found.
    struct Found {
        bool found;
        bool tight;
    };

    // The document's cache, made on first use.
    static GlyphBboxCache& Of(SDF::SDFDoc& doc);

    bool FindTight(const SDF::Obj* font, std::uint32_t char_code, Rect& box) const;
    bool FindFallback(const SDF::Obj* font, std::uint32_t char_code, Rect& box) const;
    // A tight box first, then a fallback one.
    Found Find(const Font& font, std::uint32_t char_code, Rect& box) const;
    // Store a glyph's tight box (of its outline or Type 3 content) or its fallback box; a box
    // already stored in the same map for the font and code stays.
    void StoreTightBBox(const Rect& box, const SDF::Obj* font, std::uint32_t char_code);
    void StoreFallbackBBox(const Rect& box, const SDF::Obj* font, std::uint32_t char_code);
    // Grows the font's box, which starts as (0, 0, 0, 0) and so always holds the origin, by
    // the box.
    void ExtendFontBBox(const SDF::Obj* font, const Rect& box);
    // The font's box; false before the first ExtendFontBBox.
    bool GetFontBBox(const SDF::Obj* font, Rect& box) const;

private:
    using Boxes = std::map<const SDF::Obj*, std::map<std::uint32_t, Rect>>;

    mutable std::mutex m_mutex;
    Boxes m_tight;
    Boxes m_fallback;
    std::map<const SDF::Obj*, Rect> m_font_boxes;
};

// Whether the glyph's tight box is its outline's or its content's, in glyph space: for a
// Type 3 font the walk of its glyph stream ("No Type3GlyphStream available." warns without
// one); for other fonts the box of the outline's points, empty and not tight for no outline,
// no area, or (unless `measure_blanks`) a glyph of one space-like character.
bool CalcTightBbox(GlyphBboxCache& cache, const Font& font, std::uint32_t char_code, Rect& box,
                   GlyphVisitingSet& visiting, bool measure_blanks);
// The tight box widened from x 0 to the glyph's advance (at least); whether it is tight. An
// advance that is not positive, an empty and an inverted box warn.
bool CreateGlyphBBox(GlyphBboxCache& cache, const Font& font, std::uint32_t char_code, Rect& box,
                     GlyphVisitingSet& visiting, bool measure_blanks);
// The glyph's box from the cache, else made by CreateGlyphBBox and stored; whether it is tight.
bool GetGlyphBBox(GlyphBboxCache& cache, const Font& font, std::uint32_t char_code, Rect& box,
                  GlyphVisitingSet& visiting, bool measure_blanks);
// The box a Type 3 glyph's content paints, in glyph space, read with the font's /Resources;
// false when nothing painted a box or the stream is being walked already.
bool WalkType3Glyph(GlyphBboxCache& cache, const Font& font, SDF::Obj* glyph_stream, Rect& box,
                    GlyphVisitingSet& visiting);
// The descent and ascent boxes of a text element in user space: the union of its glyph boxes
// below the baseline, and (x1, 0) to (x2, 0.8 × size) above it with the caller's x values.
// False when the element is no text.
bool GetTextVerticalExtent(const Element& text, Rect& descent, Rect& ascent);

}  // namespace PDF
}  // namespace qel
