// The box a Type 3 glyph's content paints: its elements walked with a stack of clip boxes,
// forms entered once each, text measured glyph by glyph through the document's cache.
#include <vector>

#include "Common/Tolerance.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/ElementRoutines.h"
#include "PDF/Text/GlyphBboxCache.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// Glyph streams and forms nested deeper than this are not walked.
constexpr std::size_t kMaxNesting = 32;
// A glyph's walk stops after this many elements (forms drawn many times over multiply them).
constexpr std::uint32_t kMaxElements = 100000;
// Half the side of the starting clip, a square about the origin that stands for no clipping.
constexpr double kNoClip = 10000000;

// Looks at the width only: a box 40 wide and 0 high is not empty here, which keeps the box of a
// level line. Visit tests the clip's height itself.
bool IsEmpty(const Rect& box) {
    return AreAlmostEqual(box.Width(), 0);
}

// Text render modes from 4 up add the glyphs to the clipping path.
bool Clips(const Element& element) {
    if (element.GetType() == Element::e_path) {
        return element.IsClippingPath();
    }
    if (element.GetType() == Element::e_text) {
        return element.GetGState()->GetTextRenderMode() >= 4;
    }
    return false;
}

// One walk of one glyph stream, with the forms in it. The last entry of m_clips is the clip in
// force; what is painted is cut to it and united into m_result.
class Type3Walk {
public:
    Type3Walk(GlyphBboxCache& cache, GlyphVisitingSet& visiting)
        : m_cache(cache), m_visiting(visiting) {
        m_clips.emplace_back(-kNoClip, -kNoClip, kNoClip, kNoClip);
    }

    // Walks the reader's current level to its end.
    void Walk(ElementReader& reader) {
        // m_elements runs on through nested forms, so the limit holds for the whole glyph. Once it
        // is passed in a form, the surrounding walks stop at their next element too, and the box
        // found so far stays.
        for (Element* element = reader.Next(); element != nullptr; element = reader.Next()) {
            if (++m_elements > kMaxElements || !Visit(reader, *element)) {
                return;
            }
        }
    }

    bool Found() const { return m_found; }
    const Rect& Result() const { return m_result; }

private:
    // False when the walk of this content ends.
    bool Visit(ElementReader& reader, Element& element) {
        switch (element.GetType()) {
            case Element::e_group_begin:
                // The copy takes any narrowing done inside the group, so that popping it brings
                // the outer clip back.
                m_clips.push_back(m_clips.back());
                return true;
            case Element::e_group_end:
                // The bottom entry is kept even when a group end has no begin, as m_clips.back()
                // needs one.
                if (m_clips.size() > 1) {
                    m_clips.pop_back();
                }
                return true;
            case Element::e_form:
                return VisitForm(reader, element);
            default:
                break;
        }
        // Hidden content and content under an empty clip add nothing. Groups and forms are dealt
        // with before this test, so their pushes and pops stay paired.
        if (!element.IsOptionalContentVisible() || IsEmpty(m_clips.back()) ||
            AreAlmostEqual(m_clips.back().Height(), 0)) {
            return true;
        }
        Rect box;
        bool has_box = false;
        switch (element.GetType()) {
            case Element::e_path:
                // A clipping path gives its box too, so that it narrows the clip.
                has_box = (element.IsStroked() || element.IsFilled() || element.IsClippingPath()) &&
                          element.GetBBox(box);
                break;
            case Element::e_image:
            case Element::e_inline_image:
            case Element::e_shading:
                has_box = element.GetBBox(box);
                break;
            case Element::e_text:
                has_box = TextBox(element, box);
                break;
            default:
                break;
        }
        if (has_box) {
            Rect clipped;
            // With a clip of (0, 0, 100, 100), a path box of (50, 50, 200, 200) is cut to (50, 50,
            // 100, 100). That is united into the result if the path paints, and becomes the clip
            // if the path clips; a path can do both.
            if (clipped.Intersect(box, m_clips.back()) && !IsEmpty(clipped)) {
                if (IsPaintingElement(element)) {
                    Unite(clipped);
                }
                if (Clips(element)) {
                    m_clips.back() = clipped;
                }
            }
        } else if (element.GetType() == Element::e_shading) {
            Unite(m_clips.back());
        }
        return true;
    }

    // False ends the walk of the content that draws the form, not just the form. Forms and glyph
    // streams share m_visiting, so they count together towards kMaxNesting; a form leaves the set
    // after its walk and may be drawn again.
    bool VisitForm(ElementReader& reader, Element& element) {
        SDF::Obj* const form = element.GetXObject();
        if (form == nullptr || m_visiting.count(form) != 0 || m_visiting.size() >= kMaxNesting) {
            return false;
        }
        m_visiting.insert(form);
        m_clips.push_back(m_clips.back());
        Rect form_box;
        if (element.GetBBox(form_box)) {
            Rect clipped;
            clipped.Intersect(m_clips.back(), form_box);
            m_clips.back() = clipped;
        }
        // Between FormBegin and End the reader gives the form's elements, so the nested Walk stops
        // at the form's end and the outer one goes on behind it.
        reader.FormBegin();
        Walk(reader);
        reader.End();
        if (m_clips.size() > 1) {
            m_clips.pop_back();
        }
        m_visiting.erase(form);
        return true;
    }

    // The union of the tight boxes of the text's glyphs in user space.
    bool TextBox(Element& text, Rect& box) {
        const GState& gstate = *text.GetGState();
        const Font font = gstate.GetFont();
        if (font.GetImpl() == nullptr) {
            return false;
        }
        const bool type3 = font.GetType() == Font::e_Type3;
        // Mode 3 paints no outlines, but the render mode has no effect on Type 3 glyphs, so those
        // are still measured.
        if (gstate.GetTextRenderMode() == 3 && !type3) {
            return false;
        }
        // Outline boxes are in font units with y down, hence the negative factor: with 2000 units
        // per em and size 10, a y of -1400 becomes 7 above the baseline.
        Matrix2D glyph_matrix = Matrix2D(0.001, 0, 0, -0.001, 0, 0);
        if (type3) {
            glyph_matrix = font.GetType3FontMatrix();
        } else if (const double units = font.GetUnitsPerEm(); units != 0) {
            glyph_matrix = Matrix2D(1 / units, 0, 0, -1 / units, 0, 0);
        }
        const double size = gstate.GetFontSize();
        const Matrix2D scale(gstate.GetHorizontalScale() / 100 * size, 0, 0, size, 0, 0);
        const Matrix2D to_user = Matrix2D::Product(text.GetCTM(), text.GetTextMatrix());
        const Matrix2D glyph_to_text = Matrix2D::Product(scale, glyph_matrix);
        bool any = false;
        for (CharCodeIterator it = text.CharactersBegin(); !it.AtEnd(); it.Next()) {
            Rect glyph;
            // Glyphs with only a fallback box are left out. Passing m_visiting on lets
            // WalkType3Glyph refuse a glyph whose content shows itself.
            if (!GetGlyphBBox(m_cache, font, it.GetCode(), glyph, m_visiting, false)) {
                continue;
            }
            Matrix2D placed = glyph_to_text;
            placed.Translate(it.GetPosition().x, it.GetPosition().y);
            const Rect user = glyph.Transform(Matrix2D::Product(to_user, placed));
            if (any) {
                box.Union(user);
            } else {
                box = user;
                any = true;
            }
        }
        return any;
    }

    // The first box is taken as it is, so that the unset m_result does not enter the union.
    void Unite(const Rect& box) {
        if (m_found) {
            m_result.Union(box);
        } else {
            m_result = box;
            m_found = true;
        }
    }

    GlyphBboxCache& m_cache;
    GlyphVisitingSet& m_visiting;
    // Holds at least one entry from the constructor on.
    std::vector<Rect> m_clips;
    Rect m_result;
    bool m_found = false;
    std::uint32_t m_elements = 0;
};

}  // namespace

bool WalkType3Glyph(GlyphBboxCache& cache, const Font& font, SDF::Obj* glyph_stream, Rect& box,
                    GlyphVisitingSet& visiting) {
    if (glyph_stream == nullptr || visiting.count(glyph_stream) != 0 ||
        visiting.size() >= kMaxNesting) {
        return false;
    }
    // Leaves the visiting set as it was, also when reading raises.
    struct Visit {
        GlyphVisitingSet& set;
        const SDF::Obj* stream;
        ~Visit() { set.erase(stream); }
    } const visit{visiting, glyph_stream};
    // The guard is made only after the checks above, so it cannot erase the entry of an outer walk
    // of the same stream.
    visiting.insert(glyph_stream);
    SDF::Obj* const font_dict = font.GetSDFObj();
    SDF::Obj* const resources =
        font_dict != nullptr ? font_dict->FindObj(SDF::Name("Resources")) : nullptr;
    Type3Walk walk(cache, visiting);
    {
        ElementReader reader;
        reader.Begin(glyph_stream, resources);
        walk.Walk(reader);
        reader.End();
    }
    // The caller's box is left untouched when nothing was painted.
    if (walk.Found()) {
        box = walk.Result();
    }
    return walk.Found();
}

}  // namespace PDF
}  // namespace qel
