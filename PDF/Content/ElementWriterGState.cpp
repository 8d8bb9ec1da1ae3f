// Writing the graphics-state changes of an element: every attribute whose value differs from
// what the written stream has set, or that the element set explicitly and the stream has not,
// as its operator or as an entry of one ExtGState dictionary set with "gs".
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Warning.h"
#include "Filters/FilterWriter.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Private/ElementWriterImpl.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/ElementWriterImpl";

// The position in the table is the blend-mode code: 0 is Compatible, 2 is Multiply, 16 is Color.
// Reordering the names changes what is written, and a new name needs the bound in BlendModeName
// raised with it.
const char* const kBlendModes[] = {
    "Compatible", "Normal",     "Multiply",  "Screen",     "Difference", "Darken",
    "Lighten",    "ColorDodge", "ColorBurn", "Exclusion",  "HardLight",  "Overlay",
    "SoftLight",  "Luminosity", "Hue",       "Saturation", "Color"};

// The name written for a blend-mode code; an unknown code is Normal, as an unknown blend mode
// means in a PDF file.
const char* BlendModeName(std::int32_t code) {
    return code >= 0 && code <= 16 ? kBlendModes[code] : "Normal";
}

// Whether two transformations agree but for rounding.
bool SameTransform(const Matrix2D& a, const Matrix2D& b) {
    const double terms_a[6] = {a.m_a, a.m_b, a.m_c, a.m_d, a.m_h, a.m_v};
    const double terms_b[6] = {b.m_a, b.m_b, b.m_c, b.m_d, b.m_h, b.m_v};
    for (int i = 0; i < 6; ++i) {
        // The tolerance is absolute near zero and relative for large terms: 1e-9 around 0, about
        // 1e-6 around 999. The test is written as a negated "<=" so that a NaN term counts as a
        // difference.
        if (!(std::fabs(terms_a[i] - terms_b[i]) <= 1e-9 * (1 + std::fabs(terms_b[i])))) {
            return false;
        }
    }
    return true;
}

// Compares the implementation pointers, not the definitions: equal spaces held by two
// implementations count as different and the space is written again. Two spaces without an
// implementation are the same.
bool SameColorSpace(const ColorSpace& a, const ColorSpace& b) {
    return a.GetImpl() == b.GetImpl();
}

// Tells the spaces whose operators set space and colour in one step. The null check comes first,
// so the type is not asked of a space without an implementation.
bool IsDeviceSpace(const ColorSpace& space) {
    if (space.GetImpl() == nullptr) {
        return false;
    }
    const ColorSpace::Type type = space.GetType();
    return type == ColorSpace::e_device_gray || type == ColorSpace::e_device_rgb ||
           type == ColorSpace::e_device_cmyk;
}

SDF::Obj* SpaceObject(const ColorSpace& space) {
    return space.GetImpl() != nullptr ? space.GetImpl()->GetSDFObj() : nullptr;
}

// Exact comparison of the first `count` components; a count of 0 finds no difference.
bool ComponentsDiffer(const ColorComponents& a, const ColorComponents& b, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (a.GetAt(i) != b.GetAt(i)) {
            return true;
        }
    }
    return false;
}

// The codes of the change list of `state`, a bit a code. A state value gives its list, which is
// short; any other state is asked code by code.
static_assert(GState::e_null <= 64, "a state code is a bit of 64");
std::uint64_t ChangeMarks(const GState& state) {
    std::uint64_t marks = 0;
    if (state.IsImplementation()) {
        const GStateImpl& value = static_cast<const GStateImpl&>(state);
        std::int32_t code = value.FirstChange();
        // The counter bounds the walk, so a list that ran in a circle would still end, and a code
        // out of range stops it. Codes 3 and 5 give 8 + 32 = 40.
        for (std::int32_t i = 0; i < GState::e_null && code >= 0 && code < GState::e_null; ++i) {
            marks |= std::uint64_t{1} << code;
            code = value.NextChange(code);
        }
        return marks;
    }
    for (std::int32_t code = 0; code < GState::e_null; ++code) {
        if (state.IsChanged(code)) {
            marks |= std::uint64_t{1} << code;
        }
    }
    return marks;
}

// The clone of `obj` for an ExtGState entry, or the name "Default" without one.
SDF::Obj* FunctionEntry(SDF::Obj* obj) {
    return obj != nullptr ? obj->Clone() : new SDF::Name("Default");
}

}  // namespace

// True when the element set the attribute explicitly and the stream's state has no change mark for
// it. This gets a value written even if it equals the stream's: a line width set to 1 over the
// default 1 still goes out. The marks belong to the element being written, so WriteStateChanges
// must fill them before the first call.
bool ElementWriterImpl::MarkedOnly(std::int32_t code) const {
    return (m_element_marks >> code & 1) != 0 && !mp_state->IsChanged(code);
}

// Gives the dictionary that collects the current element's ExtGState entries, opening it at the
// first request. Elements that need no such entry thus get no dictionary.
SDF::Obj* ElementWriterImpl::ExtGState() {
    if (mp_ext_gstate == nullptr) {
        // The queued runs belong to the state before this change, so they are shown before the
        // dictionary is begun.
        WriteText();
        if (mp_spare_ext_gstate != nullptr) {
            mp_ext_gstate = mp_spare_ext_gstate;
            mp_spare_ext_gstate = nullptr;
            // The key names are copied before anything is erased, since erasing during the walk
            // would change the dictionary under its iterator. The spare must end up empty, or
            // entries of its earlier use would be set along with the new ones.
            std::vector<std::string> keys;
            for (SDF::DictIterator it = mp_ext_gstate->DictBegin(); it != mp_ext_gstate->DictEnd();
                 it.Next()) {
                keys.emplace_back(it.Key()->GetName());
            }
            for (const std::string& key : keys) {
                mp_ext_gstate->Erase(SDF::Name(key.c_str()));
            }
        } else {
            mp_ext_gstate = mp_doc->AddObj(new SDF::Dict());
        }
    }
    return mp_ext_gstate;
}

// Moves the stream to the coordinate system of the soft mask before the mask is set, because a
// mask is placed by the transformation in force when "gs" runs. With S the stream's transformation
// and S * pending = CTM, the step is y = pending * inverse(CTM) * mask matrix, so that S * y is
// the mask matrix. The caller's `pending` becomes the way from there to the element's CTM.
template <class State>
void ElementWriterImpl::WriteSoftMaskTransform(Element& element, State& state, Matrix2D& pending) {
    const Matrix2D& mask_matrix = state.GetSoftMaskMatrix();
    // A zero matrix has no inverse to come back with, so the stream stays where it is and
    // `pending` is left alone.
    if (mask_matrix.IsZero()) {
        return;
    }
    const Matrix2D y =
        Matrix2D::Product(Matrix2D::Product(pending, element.GetCTM().Inverse()), mask_matrix);
    if (!y.IsIdentity()) {
        WriteText();
        WriteMatrix(y);
    }
    // Undoes y ahead of the element's own step. With S the identity, pending a scale by 2 and the
    // mask matrix a shift by 10, y is the shift, and the new pending shifts back by 10 and then
    // scales by 2.
    pending = Matrix2D::Product(y.Inverse(), pending);
}

// Brings the stream's state up to the element's. With `take_pending_transform` the element's state
// is also told that its matrix has gone out, so that a later write of it does not repeat the "cm".
void ElementWriterImpl::WriteGStateChanges(Element& element, Element::Type kind, GState& state,
                                           bool take_pending_transform) {
    // A state value is read without virtual calls.
    if (state.IsImplementation()) {
        WriteStateChanges(element, kind, static_cast<GStateImpl&>(state), take_pending_transform);
    } else {
        WriteStateChanges(element, kind, state, take_pending_transform);
    }
}

// Compares the element's state `e` with `w`, the record of what the stream has set. Each differing
// or explicitly marked attribute is stored in `w` and written, so the next element is compared
// with the new value. The order matters: ExtGState entries first, as a soft mask may need its own
// matrix, then the transformation, then the operators. Queued text is flushed before an operator
// goes out, since those runs must be shown in the old state.
template <class State>
void ElementWriterImpl::WriteStateChanges(Element& element, Element::Type kind, State& e,
                                          bool take_pending_transform) {
    GStateImpl& w = *mp_state;
    // Both members are per element: a null dictionary makes ExtGState() open one for this element,
    // and the marks feed MarkedOnly below.
    mp_ext_gstate = nullptr;
    m_element_marks = ChangeMarks(e);
    Matrix2D pending = e.GetTransform();
    // Full transformations: the step from the stream's transformation to the element's, which
    // is the element's own change when that change is the step (its numbers then go out as
    // they were).
    const Matrix2D target = element.GetCTM();
    // Say an element shifting by 10 was left out and this one scales by 2. The stream is still at
    // the identity, its product with the scale misses the target, and the step becomes the whole
    // target, shift and scale together.
    if (m_full_transformations && !SameTransform(Matrix2D::Product(w.GetCTM(), pending), target)) {
        pending = Matrix2D::Product(w.GetCTM().Inverse(), target);
    }

    // The attributes only an ExtGState dictionary sets.
    if (e.GetBlendMode() != w.GetBlendMode() || MarkedOnly(GState::e_blend_mode)) {
        w.SetBlendMode(e.GetBlendMode());
        ExtGState()->PutName("BM", BlendModeName(e.GetBlendMode()));
    }
    {
        const SoftMask* const mask = e.GetSoftMask();
        const SoftMask* const written = w.GetSoftMask();
        // Masks are compared by their dictionary pointers. No mask and a mask without a dictionary
        // are treated alike, and a change to either is written as the name None.
        SDF::Obj* const mask_dict = mask != nullptr ? mask->GetSDFObj() : nullptr;
        SDF::Obj* const written_dict = written != nullptr ? written->GetSDFObj() : nullptr;
        if (mask_dict != written_dict || MarkedOnly(GState::e_soft_mask)) {
            // This writes its "cm" at once, while the dictionary is set later by WriteExtGState,
            // so the mask's matrix is in force when "gs" runs. It may change `pending`, which is
            // why the transformation is written after this block.
            WriteSoftMaskTransform(element, e, pending);
            w.SetSoftMask(mask);
            SDF::Obj* const dict = ExtGState();
            if (mask_dict != nullptr) {
                dict->Put(SDF::Name("SMask"), mask_dict->Clone());
            } else {
                dict->PutName("SMask", "None");
            }
        }
    }
    if (e.GetFillOpacity() != w.GetFillOpacity() || MarkedOnly(GState::e_fill_opacity)) {
        w.SetFillOpacity(e.GetFillOpacity());
        ExtGState()->PutNumber("ca", e.GetFillOpacity());
    }
    if (e.GetStrokeOpacity() != w.GetStrokeOpacity() || MarkedOnly(GState::e_stroke_opacity)) {
        w.SetStrokeOpacity(e.GetStrokeOpacity());
        ExtGState()->PutNumber("CA", e.GetStrokeOpacity());
    }
    if (e.GetAlphaIsShape() != w.GetAlphaIsShape() || MarkedOnly(GState::e_alpha_is_shape)) {
        w.SetAlphaIsShape(e.GetAlphaIsShape());
        ExtGState()->PutBool("AIS", e.GetAlphaIsShape() != 0);
    }
    // The two flags are written together even if one changed: in an ExtGState dictionary, OP
    // without op sets the fill flag as well, so a lone OP could alter filling unasked.
    if (e.GetStrokeOverprint() != w.GetStrokeOverprint() ||
        e.GetFillOverprint() != w.GetFillOverprint() || MarkedOnly(GState::e_stroke_overprint) ||
        MarkedOnly(GState::e_fill_overprint)) {
        w.SetStrokeOverprint(e.GetStrokeOverprint());
        ExtGState()->PutBool("OP", e.GetStrokeOverprint());
        w.SetFillOverprint(e.GetFillOverprint());
        ExtGState()->PutBool("op", e.GetFillOverprint());
    }
    if (e.GetOverprintMode() != w.GetOverprintMode() || MarkedOnly(GState::e_overprint_mode)) {
        w.SetOverprintMode(e.GetOverprintMode());
        ExtGState()->PutNumber("OPM", e.GetOverprintMode());
    }
    if (e.GetStrokeAdjustment() != w.GetStrokeAdjustment() ||
        MarkedOnly(GState::e_auto_stroke_adjust)) {
        w.SetStrokeAdjustment(e.GetStrokeAdjustment());
        ExtGState()->PutBool("SA", e.GetStrokeAdjustment());
    }
    if (e.GetSmoothness() != w.GetSmoothness() || MarkedOnly(GState::e_smoothnes)) {
        w.SetSmoothness(e.GetSmoothness());
        ExtGState()->PutNumber("SM", e.GetSmoothness());
    }
    // This and the next three entries are compared by object pointer, so an equal function held in
    // another object is written again. The keys TR2, BG2 and UCR2 are used because they accept the
    // name Default, which stands for a null function; TR, BG and UCR do not all do so.
    if (e.GetTransfer() != w.GetTransfer() || MarkedOnly(GState::e_transfer_funct)) {
        w.SetTransfer(e.GetTransfer());
        ExtGState()->Put(SDF::Name("TR2"), FunctionEntry(e.GetTransfer()));
    }
    if (e.GetBlackGeneration() != w.GetBlackGeneration() || MarkedOnly(GState::e_BG_funct)) {
        w.SetBlackGeneration(e.GetBlackGeneration());
        ExtGState()->Put(SDF::Name("BG2"), FunctionEntry(e.GetBlackGeneration()));
    }
    if (e.GetUndercolorRemoval() != w.GetUndercolorRemoval() || MarkedOnly(GState::e_UCR_funct)) {
        w.SetUndercolorRemoval(e.GetUndercolorRemoval());
        ExtGState()->Put(SDF::Name("UCR2"), FunctionEntry(e.GetUndercolorRemoval()));
    }
    if (e.GetHalftone() != w.GetHalftone() || MarkedOnly(GState::e_halftone)) {
        w.SetHalftone(e.GetHalftone());
        ExtGState()->Put(SDF::Name("HT"), FunctionEntry(e.GetHalftone()));
    }
    if (e.GetTextKnockout() != w.GetTextKnockout() || MarkedOnly(GState::e_text_knockout)) {
        w.SetTextKnockout(e.GetTextKnockout());
        ExtGState()->PutBool("TK", e.GetTextKnockout() != 0);
    }
    // The entries gathered above go out together, ahead of the element's "cm". A null pointer
    // means that no attribute asked for the dictionary.
    if (mp_ext_gstate != nullptr) {
        WriteExtGState();
        mp_ext_gstate = nullptr;
    }

    // The transformation.
    if (pending.NotEqual(Matrix2D())) {
        WriteText();
        w.SetTransform(pending);
        WriteMatrix(pending);
        if (take_pending_transform) {
            if (e.IsImplementation()) {
                static_cast<GStateImpl&>(e).StartPendingTransform();
            } else {
                e.ResetTransform();
            }
        }
    }
    // The stream's record takes the target whole, whichever steps led there, including one made
    // for a soft mask. The next element's step is measured from this value.
    if (m_full_transformations) {
        w.SetCTM(target);
    }

    // The operators.
    if (e.GetRenderingIntent() != w.GetRenderingIntent() ||
        MarkedOnly(GState::e_rendering_intent)) {
        WriteText();
        w.SetRenderingIntent(e.GetRenderingIntent());
        switch (e.GetRenderingIntent()) {
            case 0:
                WriteLine("/AbsoluteColorimetric ri");
                break;
            case 2:
                WriteLine("/Saturation ri");
                break;
            case 3:
                WriteLine("/Perceptual ri");
                break;
            // Code 1 lands here along with unknown codes; RelativeColorimetric is also what a PDF
            // reader uses for an intent it does not know.
            default:
                WriteLine("/RelativeColorimetric ri");
                break;
        }
    }
    // Stroke and fill are handled in separate calls because WriteColors returns early in many
    // cases, and finishing one must not skip the other.
    WriteColors(e, true);
    WriteColors(e, false);
    if (e.GetFlatness() != w.GetFlatness() || MarkedOnly(GState::e_flatness)) {
        WriteText();
        w.SetFlatness(e.GetFlatness());
        WriteNumber(e.GetFlatness());
        WriteLine(" i");
    }
    if (e.GetLineCap() != w.GetLineCap() || MarkedOnly(GState::e_line_cap)) {
        WriteText();
        w.SetLineCap(e.GetLineCap());
        mp_writer->WriteInt(e.GetLineCap());
        WriteLine(" J");
    }
    if (e.GetLineJoin() != w.GetLineJoin() || MarkedOnly(GState::e_line_join)) {
        WriteText();
        w.SetLineJoin(e.GetLineJoin());
        mp_writer->WriteInt(e.GetLineJoin());
        WriteLine(" j");
    }
    if (e.GetLineWidth() != w.GetLineWidth() || MarkedOnly(GState::e_line_width)) {
        WriteText();
        w.SetLineWidth(e.GetLineWidth());
        WriteNumber(e.GetLineWidth());
        WriteLine(" w");
    }
    if (e.GetMiterLimit() != w.GetMiterLimit() || MarkedOnly(GState::e_miter_limit)) {
        WriteText();
        w.SetMiterLimit(e.GetMiterLimit());
        WriteNumber(e.GetMiterLimit());
        WriteLine(" M");
    }
    {
        std::vector<double> dashes;
        std::vector<double> written;
        e.GetDashArray(dashes);
        w.GetDashArray(written);
        // Array and phase are operands of one operator, so a change in either writes both. Dashes
        // 3 and 2 with phase 1 come out as "[3 2 ] 1 d"; an empty array gives "[]", a solid line.
        if (dashes != written || e.GetDashPhase() != w.GetDashPhase() ||
            MarkedOnly(GState::e_dash_pattern)) {
            WriteText();
            w.SetDash(dashes, e.GetDashPhase());
            Write("[");
            for (double dash : dashes) {
                WriteNumber(dash);
                Write(" ");
            }
            Write("] ");
            WriteNumber(e.GetDashPhase());
            WriteLine(" d");
        }
    }
    {
        const std::vector<double>& metrics = e.GetGlyphMetrics();
        if (metrics != w.GetGlyphMetrics() || MarkedOnly(GState::e_glyph_metrics)) {
            WriteText();
            w.SetGlyphMetrics(metrics);
            for (double value : metrics) {
                WriteNumber(value);
                Write(" ");
            }
            // The number of values picks the operator: two are the glyph's width vector for "d0",
            // six add the bounding box for "d1". An empty list writes nothing.
            if (metrics.size() == 2) {
                WriteLine("d0");
            } else if (metrics.size() == 6) {
                WriteLine("d1");
            }
        }
    }
    // The matrix is written without a comparison with `w`, whenever the element has one set. "Tm"
    // replaces the text matrix rather than adding to it, so repeating it does no harm to the
    // position.
    if ((kind == Element::e_text || kind == Element::e_text_new_line) &&
        element.IsTextMatrixSet()) {
        WriteText();
        const Matrix2D& m = element.GetTextMatrix();
        const double terms[6] = {m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v};
        for (double term : terms) {
            WriteNumber(term);
            Write(" ");
        }
        WriteLine("Tm");
    }
    if (e.GetCharSpacing() != w.GetCharSpacing() || MarkedOnly(GState::e_char_spacing)) {
        WriteText();
        w.SetCharSpacing(e.GetCharSpacing());
        WriteNumber(e.GetCharSpacing());
        WriteLine(" Tc");
    }
    if (e.GetWordSpacing() != w.GetWordSpacing() || MarkedOnly(GState::e_word_spacing)) {
        WriteText();
        w.SetWordSpacing(e.GetWordSpacing());
        WriteNumber(e.GetWordSpacing());
        WriteLine(" Tw");
    }
    if (e.GetHorizontalScale() != w.GetHorizontalScale() ||
        MarkedOnly(GState::e_horizontal_scale)) {
        WriteText();
        w.SetHorizontalScale(e.GetHorizontalScale());
        WriteNumber(e.GetHorizontalScale());
        WriteLine(" Tz");
    }
    if (e.GetLeading() != w.GetLeading() || MarkedOnly(GState::e_leading)) {
        WriteText();
        w.SetLeading(e.GetLeading());
        WriteNumber(e.GetLeading());
        WriteLine(" TL");
    }
    {
        const Font& font = e.GetFont();
        const bool has_font = font.GetImpl() != nullptr;
        const bool same = font.GetImpl() == w.GetFont().GetImpl();
        const bool font_changed = !same || MarkedOnly(GState::e_font);
        const bool size_changed =
            e.GetFontSize() != w.GetFontSize() || MarkedOnly(GState::e_font_size);
        // "Tf" takes font and size together, so a change in either writes both. Without a font
        // nothing is written and `w` keeps its old size, so the difference is still seen once an
        // element brings a font.
        if (has_font && (font_changed || size_changed)) {
            WriteText();
            w.SetFont(font, e.GetFontSize());
            const std::string name = AddResource("Font", "F", font.GetSDFObj());
            Write("/");
            Write(name.c_str());
            Write(" ");
            WriteNumber(e.GetFontSize());
            WriteLine(" Tf");
        }
    }
    if (e.GetTextRenderMode() != w.GetTextRenderMode() || MarkedOnly(GState::e_text_render_mode)) {
        WriteText();
        w.SetTextRenderMode(e.GetTextRenderMode());
        mp_writer->WriteInt(e.GetTextRenderMode());
        WriteLine(" Tr");
    }
    if (e.GetTextRise() != w.GetTextRise() || MarkedOnly(GState::e_text_rise)) {
        WriteText();
        w.SetTextRise(e.GetTextRise());
        WriteNumber(e.GetTextRise());
        WriteLine(" Ts");
    }
}

// Writes a device colour with the operator that also selects its space, so no "cs" goes before it.
// Gray is the fallback of the choice below, so callers must check IsDeviceSpace first; they have
// also flushed the text and recorded a changed space, while the colour is recorded here. A red RGB
// fill comes out as "1 0 0 rg".
template <class State>
void ElementWriterImpl::WriteDeviceColor(State& e, bool stroke) {
    GStateImpl& w = *mp_state;
    const ColorComponents& colour = stroke ? e.GetStrokeColor() : e.GetFillColor();
    const ColorSpace& space = stroke ? e.GetStrokeColorSpace() : e.GetFillColorSpace();
    if (stroke) {
        w.SetStrokeColor(colour);
    } else {
        w.SetFillColor(colour);
    }
    std::int32_t count = 1;
    const char* op = stroke ? " G" : " g";
    if (space.GetType() == ColorSpace::e_device_rgb) {
        count = 3;
        op = stroke ? " RG" : " rg";
    } else if (space.GetType() == ColorSpace::e_device_cmyk) {
        count = 4;
        op = stroke ? " K" : " k";
    }
    for (std::int32_t i = 0; i < count; ++i) {
        if (i > 0) {
            Write(" ");
        }
        WriteNumber(colour.GetAt(i));
    }
    WriteLine(op);
}

// Writes the stroke or fill colour in up to two steps: the space if it changed, then the
// components or the pattern. Device spaces leave through WriteDeviceColor, which covers both
// steps.
template <class State>
void ElementWriterImpl::WriteColors(State& e, bool stroke) {
    GStateImpl& w = *mp_state;
    const ColorSpace& space = stroke ? e.GetStrokeColorSpace() : e.GetFillColorSpace();
    const std::int32_t space_code = stroke ? GState::e_stroke_cs : GState::e_fill_cs;
    const std::int32_t colour_code = stroke ? GState::e_stroke_color : GState::e_fill_color;

    // Remembers that a space operator went out. Such an operator resets the current colour to the
    // space's initial value, so the colour must follow even if its components equal those recorded
    // in `w`.
    bool space_written = false;
    const ColorSpace& written = stroke ? w.GetStrokeColorSpace() : w.GetFillColorSpace();
    if (!SameColorSpace(space, written) || MarkedOnly(space_code)) {
        WriteText();
        if (stroke) {
            w.SetStrokeColorSpace(space);
        } else {
            w.SetFillColorSpace(space);
        }
        if (IsDeviceSpace(space)) {
            WriteDeviceColor(e, stroke);
            return;
        }
        SDF::Obj* const object = SpaceObject(space);
        if (object == nullptr) {
            return;
        }
        // The bare name Pattern may be used as an operand directly. A pattern space given in
        // another form, such as an array with a base space, has to be named through the resources.
        if (space.GetType() == ColorSpace::e_pattern && object->IsName() &&
            std::strcmp(object->GetName(), "Pattern") == 0) {
            WriteLine(stroke ? "/Pattern CS" : "/Pattern cs");
        } else {
            Write("/");
            Write(AddResource("ColorSpace", "CS", object).c_str());
            WriteLine(stroke ? " CS" : " cs");
        }
        space_written = true;
    }
    if (space.GetImpl() == nullptr) {
        return;
    }

    const ColorComponents& colour = stroke ? e.GetStrokeColor() : e.GetFillColor();
    const ColorComponents& written_colour = stroke ? w.GetStrokeColor() : w.GetFillColor();
    const std::int32_t count = space.GetComponentNum();
    // A positive count means a colour made of plain components; otherwise the code goes on to the
    // pattern below.
    if (count > 0) {
        if (space_written || ComponentsDiffer(colour, written_colour, count) ||
            MarkedOnly(colour_code)) {
            WriteText();
            // Reached when the device space itself is unchanged and its colour is new; a new
            // device space has already returned above.
            if (IsDeviceSpace(space)) {
                WriteDeviceColor(e, stroke);
                return;
            }
            if (stroke) {
                w.SetStrokeColor(colour);
            } else {
                w.SetFillColor(colour);
            }
            for (std::int32_t i = 0; i < count; ++i) {
                WriteNumber(colour.GetAt(i));
                Write(" ");
            }
            WriteLine(stroke ? "SCN" : "scn");
        }
        return;
    }

    const PatternColor& pattern = stroke ? e.GetStrokePattern() : e.GetFillPattern();
    const PatternColor& written_pattern = stroke ? w.GetStrokePattern() : w.GetFillPattern();
    // Without an object there is nothing to name in the resources, so no pattern is selected.
    if (pattern.GetSDFObj() == nullptr) {
        return;
    }
    const bool changed = space_written || pattern.GetSDFObj() != written_pattern.GetSDFObj() ||
                         MarkedOnly(colour_code);
    // An uncoloured tiling pattern has no colour of its own and takes one in the base space,
    // written before the pattern name. With an RGB base that is three numbers, the name and "scn".
    if (pattern.GetType() == PatternColor::e_uncolored_tiling_pattern) {
        const ColorSpace base = space.GetBaseColorSpace();
        if (base.GetImpl() == nullptr) {
            Common::ReportWarning("base", 0, kFile, "WriteGStateChanges",
                                  "Skipping uncolored pattern without base colorspace.");
            return;
        }
        const std::int32_t base_count = base.GetComponentNum();
        // The same pattern in another tint must still be written, so an unchanged pattern is
        // skipped only if its base components are unchanged too.
        if (!changed && (base_count < 1 || !ComponentsDiffer(colour, written_colour, base_count))) {
            return;
        }
        WriteText();
        for (std::int32_t i = 0; i < base_count; ++i) {
            WriteNumber(colour.GetAt(i));
            Write(" ");
        }
        if (stroke) {
            w.SetStrokeColor(colour);
            w.SetStrokePattern(pattern);
        } else {
            w.SetFillColor(colour);
            w.SetFillPattern(pattern);
        }
    } else {
        // A pattern of another type brings its own colours, so the pattern object alone decides,
        // and the components in `w` stay as they were.
        if (!changed) {
            return;
        }
        WriteText();
        if (stroke) {
            w.SetStrokePattern(pattern);
        } else {
            w.SetFillPattern(pattern);
        }
    }
    // Shared by both branches: any tint components are already out, and the name is the last
    // operand before the operator.
    Write("/");
    Write(AddResource("Pattern", "PT", pattern.GetSDFObj()).c_str());
    WriteLine(stroke ? " SCN" : " scn");
}

}  // namespace PDF
}  // namespace qel
