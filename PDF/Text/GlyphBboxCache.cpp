// The glyph-box cache of a document, the tight and widened boxes of glyphs, and the vertical
// extent of text elements.
#include "PDF/Text/GlyphBboxCache.h"

#include <algorithm>
#include <vector>

#include "Common/Tolerance.h"
#include "Common/Warning.h"
#include "PDF/Content/Element.h"
#include "PDF/Font/GlyphGeometry.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Text/GlyphBboxCache";

void Warn(const char* function, const char* message) {
    Common::ReportWarning("false", 0, kFile, function, message);
}

// Takes no lock, so the caller must hold the cache's mutex. On a miss, box keeps its value.
bool FindIn(const std::map<const SDF::Obj*, std::map<std::uint32_t, Rect>>& boxes,
            const SDF::Obj* font, std::uint32_t char_code, Rect& box) {
    const auto of_font = boxes.find(font);
    if (of_font == boxes.end()) {
        return false;
    }
    const auto found = of_font->second.find(char_code);
    if (found == of_font->second.end()) {
        return false;
    }
    box = found->second;
    return true;
}

// The matrix from glyph space to text space of a font that is not Type 3.
Matrix2D OutlineMatrix(const Font& font) {
    const double units = font.GetUnitsPerEm();
    // With 1000 units per em the scale is 0.001, which also serves a font that reports 0, where
    // the division is not possible.
    const double scale = units != 0 ? 1 / units : 0.001;
    return Matrix2D(scale, 0, 0, -scale, 0, 0);
}

}  // namespace

GlyphBboxCache& GlyphBboxCache::Of(SDF::SDFDoc& doc) {
    // The lock covers the test and the creation, so that two threads get the same cache. The cast
    // below relies on the slot holding nothing but a GlyphBboxCache.
    const std::lock_guard<std::mutex> lock(doc.GetGlyphBoxCacheMutex());
    std::unique_ptr<SDF::SDFDoc::GlyphBoxCache>& slot = doc.GetGlyphBoxCache();
    if (slot == nullptr) {
        slot = std::make_unique<GlyphBboxCache>();
    }
    return static_cast<GlyphBboxCache&>(*slot);
}

bool GlyphBboxCache::FindTight(const SDF::Obj* font, std::uint32_t char_code, Rect& box) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return FindIn(m_tight, font, char_code, box);
}

bool GlyphBboxCache::FindFallback(const SDF::Obj* font, std::uint32_t char_code, Rect& box) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return FindIn(m_fallback, font, char_code, box);
}

GlyphBboxCache::Found GlyphBboxCache::Find(const Font& font, std::uint32_t char_code,
                                           Rect& box) const {
    const SDF::Obj* const key = font.GetSDFObj();
    // One lock spans both lookups. The tight map is asked first, so a tight box wins if both maps
    // hold the glyph.
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (FindIn(m_tight, key, char_code, box)) {
        return {true, true};
    }
    if (FindIn(m_fallback, key, char_code, box)) {
        return {true, false};
    }
    return {false, false};
}

void GlyphBboxCache::StoreTightBBox(const Rect& box, const SDF::Obj* font,
                                    std::uint32_t char_code) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // emplace keeps a box that is already there: when two threads measure the same glyph, the
    // first one stored stays.
    m_tight[font].emplace(char_code, box);
}

void GlyphBboxCache::StoreFallbackBBox(const Rect& box, const SDF::Obj* font,
                                       std::uint32_t char_code) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_fallback[font].emplace(char_code, box);
}

void GlyphBboxCache::ExtendFontBBox(const SDF::Obj* font, const Rect& box) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A zero box is inserted only for a font not yet present; otherwise emplace returns the
    // existing entry and the union grows it.
    m_font_boxes.emplace(font, Rect(0, 0, 0, 0)).first->second.Union(box);
}

bool GlyphBboxCache::GetFontBBox(const SDF::Obj* font, Rect& box) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_font_boxes.find(font);
    if (found == m_font_boxes.end()) {
        return false;
    }
    box = found->second;
    return true;
}

bool CalcTightBbox(GlyphBboxCache& cache, const Font& font, std::uint32_t char_code, Rect& box,
                   GlyphVisitingSet& visiting, bool measure_blanks) {
    if (font.GetType() == Font::e_Type3) {
        SDF::Obj* const glyph = font.GetType3GlyphStream(char_code);
        // box keeps the caller's value on this path, unlike the empty outline below, which clears
        // it.
        if (glyph == nullptr) {
            Warn("CalcTightBbox", "No Type3GlyphStream available.");
            return false;
        }
        return WalkType3Glyph(cache, font, glyph, box, visiting);
    }
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    font.GetGlyphPath(char_code, operators, points, false);
    if (operators.empty() || points.size() < 2) {
        box.Set(0, 0, 0, 0);
        return false;
    }
    box.Set(points[0], points[1], points[0], points[1]);
    // Each coordinate pair widens the box, any curve control points included, so for curves it can
    // be larger than the ink. An odd last value is ignored.
    for (std::size_t i = 2; i + 1 < points.size(); i += 2) {
        box.IncludePoint(points[i], points[i + 1]);
    }
    // A path without area, such as a single horizontal line, does not count as tight, but its box
    // is left in place for CreateGlyphBBox to widen.
    if (AreAlmostEqual(box.Width() * box.Height(), 0)) {
        return false;
    }
    if (measure_blanks) {
        return true;
    }
    std::uint16_t units[4];
    std::int32_t count = 0;
    // Only a glyph that maps to exactly one code unit can count as a blank; its outline is then
    // dropped in favour of a zero box.
    if (font.MapToUnicode(char_code, units, 4, count) && count == 1 &&
        IsSpaceForGlyphBox(units[0])) {
        box.Set(0, 0, 0, 0);
        return false;
    }
    return true;
}

bool CreateGlyphBBox(GlyphBboxCache& cache, const Font& font, std::uint32_t char_code, Rect& box,
                     GlyphVisitingSet& visiting, bool measure_blanks) {
    const bool tight = CalcTightBbox(cache, font, char_code, box, visiting, measure_blanks);
    const double width = font.GetWidth(char_code) / 1000;
    const Matrix2D glyph_matrix =
        font.GetType() == Font::e_Type3 ? font.GetType3FontMatrix() : OutlineMatrix(font);
    // The advance is taken back from text space to glyph space. A width of 500 gives 0.5, and with
    // 1000 units per em the inverse matrix makes that 500 again.
    double ax = width;
    double ay = 0;
    glyph_matrix.Inverse().Mult(ax, ay);
    if (!(ax > 0)) {
        Warn("CreateGlyphBBox",
             "Unusual glyph width, please save the document to PDFTest\\FONT\\AdvWidth");
    }
    // The box runs from the origin to the advance or the outline's right edge, whichever is
    // further: with an advance of 500, an outline from 20 to 450 gives 0 to 500, and one that
    // reaches 560 gives 0 to 560.
    box.m_x1 = 0;
    box.m_x2 = std::max(box.m_x2, ax);
    if (AreAlmostEqual(box.Width(), 0)) {
        Warn("CreateGlyphBBox", "Glyph Bbox width is zero.");
    }
    if (!(box.m_x1 < box.m_x2 && box.m_y1 <= box.m_y2)) {
        Warn("CreateGlyphBBox", "Glyph bbox is not normalized.");
    }
    return tight;
}

bool GetGlyphBBox(GlyphBboxCache& cache, const Font& font, std::uint32_t char_code, Rect& box,
                  GlyphVisitingSet& visiting, bool measure_blanks) {
    const GlyphBboxCache::Found found = cache.Find(font, char_code, box);
    if (found.found) {
        return found.tight;
    }
    // A Type 3 glyph met again inside its own content is not measured there, and what that
    // inner call gives is not kept: the outer walk stores the glyph's real box.
    if (font.GetType() == Font::e_Type3 && char_code < 256 &&
        visiting.count(font.GetType3GlyphStream(char_code)) != 0) {
        box.Set(0, 0, 0, 0);
        return false;
    }
    // No lock is held while measuring, since WalkType3Glyph is given the same cache and may come
    // back to it; std::mutex cannot be locked twice by one thread.
    const bool tight = CreateGlyphBBox(cache, font, char_code, box, visiting, measure_blanks);
    if (tight) {
        cache.StoreTightBBox(box, font.GetSDFObj(), char_code);
        // Only tight boxes enlarge the font's box; a fallback box may reflect no more than the
        // advance.
        cache.ExtendFontBBox(font.GetSDFObj(), box);
    } else {
        cache.StoreFallbackBBox(box, font.GetSDFObj(), char_code);
    }
    return tight;
}

bool GetTextVerticalExtent(const Element& text, Rect& descent, Rect& ascent) {
    if (text.GetType() != Element::e_text) {
        return false;
    }
    const GState& gstate = *text.GetGState();
    const Font font = gstate.GetFont();
    SDF::Obj* const dict = font.GetSDFObj();
    SDF::SDFDoc* const doc = dict != nullptr ? dict->GetDoc() : nullptr;
    // Serves a font whose dictionary is missing or belongs to no document; its boxes last for this
    // call only.
    GlyphBboxCache local;
    GlyphBboxCache& cache = doc != nullptr ? GlyphBboxCache::Of(*doc) : local;
    GlyphVisitingSet visiting;
    Rect united;
    bool first = true;
    for (CharCodeIterator it = text.CharactersBegin(); !it.AtEnd(); it.Next()) {
        Rect glyph;
        if (!cache.Find(font, it.GetCode(), glyph).found) {
            GetGlyphBBox(cache, font, it.GetCode(), glyph, visiting, true);
        }
        if (first) {
            // The first box is assigned, not united, so that the initial value of united does not
            // count.
            united = glyph;
            first = false;
        } else {
            united.Union(glyph);
        }
    }
    const double size = gstate.GetFontSize();
    const double units = font.GetType() == Font::e_Type3 ? 1000 : font.GetUnitsPerEm();
    const double scale = units != 0 ? size / units : 0;
    united.m_y1 = -scale * united.m_y1;
    united.m_y2 = 0;
    const Matrix2D to_user = Matrix2D::Product(text.GetCTM(), text.GetTextMatrix());
    descent = united.Transform(to_user);
    // The ascent is not measured: it is 0.8 of the font size, 9.6 for size 12. The horizontal
    // range is read from ascent itself, so the caller must set m_x1 and m_x2 before the call.
    Rect above(ascent.m_x1, 0, ascent.m_x2, 0.8 * size);
    ascent = above.Transform(to_user);
    return true;
}

}  // namespace PDF
}  // namespace qel
