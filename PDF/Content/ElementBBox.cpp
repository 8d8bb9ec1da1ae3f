// The box an element covers in user space: paths with their stroke, text from the font's
// ascent and descent or a Type 3 font's glyph boxes, images as the unit square, shadings and
// forms from their /BBox.
#include <cmath>
#include <vector>

#include "PDF/Content/Element.h"
#include "PDF/Content/PathGeometry.h"
#include "PDF/Text/GlyphBboxCache.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// Whether every segment of the path runs along an axis (rectangles and closes count as such).
bool IsAxisAligned(const std::uint8_t* codes, std::int32_t code_count, const double* points,
                   std::int32_t point_count) {
    std::int32_t at = 0;
    double x = 0;
    double y = 0;
    for (std::int32_t i = 0; i < code_count; ++i) {
        switch (codes[i]) {
            case 1:
            case 2:
                // A path that runs out of coordinates ends the check with true, so GetBBox keeps
                // the plain half-width widening for it.
                if (at + 2 > point_count) {
                    return true;
                }
                // A line is oblique when both coordinates differ from the previous point: (0, 0)
                // to (5, 0) passes, (0, 0) to (5, 3) does not.
                if (codes[i] == 2 && points[at] != x && points[at + 1] != y) {
                    return false;
                }
                x = points[at];
                y = points[at + 1];
                at += 2;
                break;
            case 5:
                at += 4;
                break;
            case 6:
                break;
            // Curves end up here: they may bend off the axes, so they count as not aligned
            // whatever their points are.
            default:
                return false;
        }
    }
    return true;
}

// The shading's or form's /BBox (through /Matrix) in user space; false without a /BBox of more
// than three numbers.
bool XObjectBox(const SDF::Obj* xobject, const Matrix2D& ctm, Rect& box) {
    const SDF::Obj* const bbox = xobject != nullptr ? xobject->FindObj(SDF::Name("BBox")) : nullptr;
    if (bbox == nullptr || !bbox->IsArray() || bbox->Size() <= 3) {
        return false;
    }
    double corners[4];
    for (std::uint32_t i = 0; i < 4; ++i) {
        const SDF::Obj* const value = bbox->GetAt(i);
        // One entry that is not a number rejects the whole box; entries after the fourth are not
        // looked at.
        if (value == nullptr || !value->IsNumber()) {
            return false;
        }
        corners[i] = value->GetNumber();
    }
    const SDF::Obj* const matrix = xobject->FindObj(SDF::Name("Matrix"));
    // A /Matrix of another size is passed over and the corners stay as read. Within one of six
    // entries, an entry that is not a number counts as 0 instead of failing the box.
    if (matrix != nullptr && matrix->IsArray() && matrix->Size() == 6) {
        double m[6];
        for (std::uint32_t i = 0; i < 6; ++i) {
            const SDF::Obj* const value = matrix->GetAt(i);
            m[i] = value != nullptr && value->IsNumber() ? value->GetNumber() : 0;
        }
        const Matrix2D form_matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
        form_matrix.Mult(corners[0], corners[1]);
        form_matrix.Mult(corners[2], corners[3]);
    }
    box = Rect(corners[0], corners[1], corners[2], corners[3]).Transform(ctm);
    return true;
}

}  // namespace

// Read `box` only after a true result: a path without points and the kinds without a box set it to
// zeros, but the text and XObject helpers can return false before they have written to it.
bool Element::GetBBox(Rect& box) const {
    const Matrix2D& ctm = GetCTM();
    switch (GetType()) {
        case e_path: {
            double x1 = 0;
            double y1 = 0;
            double x2 = 0;
            double y2 = 0;
            const std::int32_t code_count = GetSegmentCodeCount();
            const std::int32_t point_count = GetPathCoordinateCount();
            if (!GetPathBBox(GetPathCoordinates(), static_cast<std::uint32_t>(point_count),
                             GetSegmentCodes(), static_cast<std::uint32_t>(code_count), x1, y1, x2,
                             y2)) {
                box = Rect(0, 0, 0, 0);
                return false;
            }
            Rect path(x1, y1, x2, y2);
            bool hairline = false;
            if (IsStroked()) {
                const GState& gstate = *GetGState();
                const double width = gstate.GetLineWidth();
                if (width > 0) {
                    // Half the pen lies on either side of the path. With a width of 2 and a miter
                    // limit of 10 the spikes at joins may reach 10 out, so the box then grows by
                    // 10 instead of 1. A single line has no join and an axis-aligned path no sharp
                    // corner, so both keep the 1.
                    double half = width / 2;
                    const double miter = gstate.GetMiterLimit() * width;
                    const std::uint8_t* const codes = GetSegmentCodes();
                    const bool single_line = code_count == 2 && codes[0] == 1 && codes[1] == 2;
                    if (gstate.GetLineJoin() == 0 && !single_line && miter > width &&
                        !IsAxisAligned(codes, code_count, GetPathCoordinates(), point_count)) {
                        half = miter / 2;
                    }
                    // Widened before the transformation, because the line width is in user space
                    // and has to scale with the CTM.
                    path.Inflate(half);
                } else {
                    hairline = true;
                }
            }
            box = path.Transform(ctm);
            // A zero-width stroke is widened after the transformation, so the 0.001 does not
            // depend on the CTM's scale.
            if (hairline) {
                box.Inflate(0.001);
            }
            return true;
        }
        case e_text:
            return GetTextBBox(box);
        case e_image:
        case e_inline_image:
            box = Rect(0, 0, 1, 1).Transform(ctm);
            return true;
        case e_shading:
        case e_form:
            return XObjectBox(GetXObject(), ctm, box);
        default:
            box = Rect(0, 0, 0, 0);
            return false;
    }
}

bool Element::GetTextBBox(Rect& box) const {
    CharCodeIterator it = CharactersBegin();
    // The test for characters comes first, since the run's start is read from its first character
    // below.
    if (it.AtEnd() || GetTextLength() == 0) {
        return false;
    }
    const GState& gstate = *GetGState();
    const Font font = gstate.GetFont();
    const double size = gstate.GetFontSize();
    const double x0 = it.GetPosition().x;
    const double y0 = it.GetPosition().y;
    const bool type3 = font.GetType() == Font::e_Type3;
    Rect text;
    if (!type3) {
        double ascent = font.GetAscent();
        double descent = font.GetDescent();
        // Metrics less than 1 apart, such as 0 and 0, would flatten the box, so fixed ones stand
        // in. At size 10 they reach from 3.5 below the baseline to 9.5 above it.
        if (std::fabs(ascent - descent) < 1) {
            ascent = 950;
            descent = -350;
        }
        text =
            Rect(x0, y0 + descent * size / 1000, x0 + GetTextLength(), y0 + ascent * size / 1000);
    } else {
        const Fnt::FontRect font_box = font.GetBBox();
        text = Rect(font_box.x1, font_box.y1, font_box.x2, font_box.y2);
        double last_x = x0;
        SDF::Obj* const dict = font.GetSDFObj();
        SDF::SDFDoc* const doc = dict != nullptr ? dict->GetDoc() : nullptr;
        GlyphBboxCache local;
        // Glyph boxes go into the document's cache where the font leads to a document; otherwise
        // the local one serves for this call alone.
        GlyphBboxCache& cache = doc != nullptr ? GlyphBboxCache::Of(*doc) : local;
        // Glyphs are measured only when the font's own box has no height. With a usable font box
        // the loop below merely finds the origin of the last glyph.
        const bool measure = text.m_y1 == text.m_y2;
        GlyphVisitingSet visiting;
        for (; !it.AtEnd(); it.Next()) {
            last_x = it.GetPosition().x;
            if (!measure) {
                continue;
            }
            Rect glyph;
            if (!cache.Find(font, it.GetCode(), glyph).found) {
                GetGlyphBBox(cache, font, it.GetCode(), glyph, visiting, false);
            }
            text.Union(glyph);
        }
        if (measure && text.Width() == 0) {
            return false;
        }
        // Takes the box from glyph space through the font matrix and then scales it by the font
        // size, which gives text space.
        text = text.Transform(
            Matrix2D::Product(Matrix2D(size, 0, 0, size, 0, 0), font.GetType3FontMatrix()));
        // The left edge moves by the first glyph's origin and the right edge by the last one's, so
        // one glyph box stretches over the run: a box from 0 to 6 with origins 10 and 40 covers 10
        // to 46.
        text.m_x1 += x0;
        text.m_y1 += y0;
        text.m_y2 += y0;
        text.m_x2 += last_x;
    }
    const Matrix2D& ctm = GetCTM();
    box = text.Transform(Matrix2D::Product(ctm, GetTextMatrix()));
    const std::int32_t mode = gstate.GetTextRenderMode();
    // These are the rendering modes that stroke. Type 3 glyphs are left out, since their own
    // procedures paint them and the mode does not apply.
    if (!type3 && (mode == 1 || mode == 2 || mode == 5 || mode == 6)) {
        const double width = gstate.GetLineWidth();
        double widening = 0.001;
        if (width > 0) {
            const double miter = gstate.GetLineJoin() == 0 ? gstate.GetMiterLimit() * width : 0;
            // The box is already transformed here, so the pen has to be scaled by hand, unlike for
            // a path. The root below is the CTM's length of a unit diagonal: a CTM scaling by 2
            // gives 2, and a width of 3 without a miter join widens the box by 3 * 0.5 * 2 = 3.
            const double a = (ctm.m_a + ctm.m_b) * 0.707106781;
            const double c = (ctm.m_c + ctm.m_d) * 0.707106781;
            widening = std::max(width, miter) * 0.5 * std::sqrt(a * a + c * c);
        }
        box.Inflate(widening);
    }
    return true;
}

}  // namespace PDF
}  // namespace qel
