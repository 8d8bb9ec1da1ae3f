#include "PDF/Text/TextElementBBox.h"

#include <algorithm>

#include "Common/Matrix2D.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/CharCodeIterator.h"
#include "PDF/Font/Font.h"
#include "PDF/Text/GlyphBboxCache.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// The matrix from the font's glyph space to text space at the size and horizontal scaling:
// the font matrix of a Type 3 font; for other fonts the glyph boxes are in font units with y
// pointing down.
Matrix2D GlyphToText(const Font& font, double size, double horizontal_scale) {
    Matrix2D glyph_matrix(0.001, 0, 0, -0.001, 0, 0);
    if (font.GetType() == Font::e_Type3) {
        glyph_matrix = font.GetType3FontMatrix();
    } else if (const double units = font.GetUnitsPerEm(); units != 0) {
        glyph_matrix = Matrix2D(1 / units, 0, 0, -1 / units, 0, 0);
    }
    return Matrix2D::Product(Matrix2D(horizontal_scale / 100 * size, 0, 0, size, 0, 0),
                             glyph_matrix);
}

}  // namespace

bool GetTextElementBBox(const Element& element, Rect& ink, Rect& ascent) {
    if (element.GetType() != Element::e_text) {
        return false;
    }
    const GState& gstate = *element.GetGState();
    const Font font = gstate.GetFont();
    const double size = gstate.GetFontSize();
    double x0 = 0;
    double x1 = 0;
    double top = 0;
    CharCodeIterator it = element.CharactersBegin();
    if (!it.AtEnd()) {
        SDF::Obj* const dict = font.GetSDFObj();
        SDF::SDFDoc* const doc = dict != nullptr ? dict->GetDoc() : nullptr;
        GlyphBboxCache local;
        GlyphBboxCache& cache = doc != nullptr ? GlyphBboxCache::Of(*doc) : local;
        GlyphVisitingSet visiting;
        const Matrix2D glyph_to_text = GlyphToText(font, size, gstate.GetHorizontalScale());
        // The element's origin is its first glyph's: the positions of a builder's runs go on
        // from the runs made before them in the same text object.
        const CharCodeIterator::GlyphRecord origin = it.GetPosition();
        for (; !it.AtEnd(); it.Next()) {
            Rect glyph;
            if (!cache.Find(font, it.GetCode(), glyph).found) {
                GetGlyphBBox(cache, font, it.GetCode(), glyph, visiting, false);
            }
            Matrix2D placed = glyph_to_text;
            placed.Translate(it.GetPosition().x - origin.x, it.GetPosition().y - origin.y);
            const Rect box = glyph.Transform(placed);
            x0 = std::min(x0, box.m_x1);
            x1 = std::max(x1, box.m_x2);
            top = std::max(top, box.m_y2);
        }
    }
    const Matrix2D to_content = Matrix2D::Product(element.GetCTM(), element.GetTextMatrix());
    ink = Rect(x0, top, x1, 0);
    ink.TransformCorners(to_content);
    ascent = Rect(0, 0, 0, 0.8 * size);
    ascent.TransformCorners(to_content);
    return true;
}

Rect GetTextElementBox(const Element& element) {
    Rect ink;
    Rect ascent;
    if (!GetTextElementBBox(element, ink, ascent)) {
        return Rect(0, 0, 0, 0);
    }
    ink.Normalize();
    ascent.Normalize();
    ink.Union(ascent);
    return ink;
}

}  // namespace PDF
}  // namespace qel
