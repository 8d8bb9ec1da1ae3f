/*
 * Decides whether two sides of annotation data would draw alike, using resolved values and a small
 * numeric tolerance. The appearance check reads the page stream into a fingerprint, copies its
 * bytes out, lets the generator draw into a stream of another document, reads that with the same
 * fingerprint object and compares the bytes exactly. Reading alternates between a level of content
 * and the forms placed in it, and shares one buffer, one stack of open forms and one form count,
 * which a new read resets. A stream that cannot be read or regenerated counts as a mismatch.
 */
#include "PDF/Annots/AppearanceComparisons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/StyleString.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/DAParser.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/Font.h"
#include "PDF/Forms/Field.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"

namespace qel {
namespace PDF {

namespace {

// The bound is strict. For colours from 0 to 1, a difference of one 8-bit step (1/255, about
// 0.0039) passes and one of two steps (about 0.0078) does not.
constexpr double kTolerance = 0.006;
// The fingerprint reads nested forms this deep at most.
constexpr std::size_t kMaxFormDepth = 32;
// A drawing that enters more forms than this in all (forms placing the next one twice make
// their count grow as a power of two) is not fingerprinted.
constexpr std::size_t kMaxFormsEntered = 4096;
// Layout units per point.
constexpr double kUnitsPerPoint = 40;

bool DeepEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::ObjCompareOptions options(kTolerance);
    // Two nulls are unequal here as well, so a caller that takes two absent entries as equal has
    // to test for that first.
    return a != nullptr && b != nullptr && a->IsEqualDeep(b, true, options);
}

// The font name and size that the DA text of the widget gives; empty and 0 when it cannot be
// parsed.
void DAFontNameAndSize(SDF::Obj* da, SDF::SDFDoc* doc, std::string& name, double& size) {
    try {
        DAParser parser(doc);
        ElementBuilder builder;
        parser.Parse(builder, nullptr, da, nullptr, nullptr);
        name = parser.GetFontName();
        size = parser.GetFontSize();
    } catch (const Common::Exception&) {
        // The size lookup can raise after the name was already stored, so both outputs are reset
        // together. CompareWidgetDA then goes on with an empty name and size 0.
        name.clear();
        size = 0;
    }
}

// The colour of a free text's text colour in RGB.
ColorComponents TextColorAsRGB(const Annots::FreeText& annot) {
    const auto [colour, count] = annot.GetTextColor();
    if (count == 3) {
        return colour;
    }
    // The component count picks the source space: one component of 0.5 is gray and becomes 0.5,
    // 0.5, 0.5, and four are CMYK. Any other count is converted through the RGB space.
    const ColorSpace space = count == 1   ? ColorSpace::CreateDeviceGray()
                             : count == 4 ? ColorSpace::CreateDeviceCMYK()
                                          : ColorSpace::CreateDeviceRGB();
    ColorComponents rgb(0, 0, 0, 0);
    space.Convert2RGB(colour, rgb);
    return rgb;
}

// A list of accepted types: one that is not named here makes AppearanceMatchesRegenerated return
// false before anything is drawn.
bool IsFingerprintedType(Annot::Type type) {
    switch (type) {
        case Annot::e_line:
        case Annot::e_square:
        case Annot::e_circle:
        case Annot::e_polygon:
        case Annot::e_polyline:
        case Annot::e_highlight:
        case Annot::e_underline:
        case Annot::e_strikeout:
        case Annot::e_caret:
        case Annot::e_ink:
        case Annot::e_widget:
            return true;
        default:
            return false;
    }
}

// The /BBox of the stream (unnormalised), or false without four numbers.
bool StreamBBox(SDF::Obj* stream, Rect& box) {
    SDF::Obj* array = stream->FindObj(SDF::Name("BBox"));
    if (!SDF::ObjIsArray(array) || array->Size() != 4) {
        return false;
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (!SDF::ObjIsNumber(array->GetAt(i))) {
            return false;
        }
    }
    box.Attach(array);
    // The box is rebuilt from its four numbers, so the caller gets plain values rather than the
    // Rect attached to the array. The corners may come in either order, which CornerBounds copes
    // with by taking minima and maxima.
    box = Rect(box.m_x1, box.m_y1, box.m_x2, box.m_y2);
    return true;
}

// The four corners of the box mapped by the matrix.
void MapCorners(const Rect& box, const Matrix2D& m, Matrix2D::Point corners[4]) {
    // The corners go round the box, so neighbouring entries share a side. IsAxisAligned depends on
    // this order.
    corners[0] = m.MultPoint({box.m_x1, box.m_y1});
    corners[1] = m.MultPoint({box.m_x2, box.m_y1});
    corners[2] = m.MultPoint({box.m_x2, box.m_y2});
    corners[3] = m.MultPoint({box.m_x1, box.m_y2});
}

// The smallest upright box around the mapped corners, always with x1 <= x2 and y1 <= y2 for finite
// input. The box 0 0 10 20 under a quarter turn (x, y) -> (-y, x) has corners (0,0), (0,10),
// (-20,10), (-20,0) and gives -20 0 0 10.
Rect CornerBounds(const Rect& box, const Matrix2D& m) {
    Matrix2D::Point corners[4];
    MapCorners(box, m, corners);
    Rect bounds(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const Matrix2D::Point& p : corners) {
        bounds.m_x1 = std::min(bounds.m_x1, p.x);
        bounds.m_y1 = std::min(bounds.m_y1, p.y);
        bounds.m_x2 = std::max(bounds.m_x2, p.x);
        bounds.m_y2 = std::max(bounds.m_y2, p.y);
    }
    return bounds;
}

// Whether the mapped corners form a rectangle along the axes (compared exactly).
bool IsAxisAligned(const Rect& box, const Matrix2D& m) {
    Matrix2D::Point c[4];
    MapCorners(box, m, c);
    // The first side (corner 0 to 1) stays horizontal for an unturned, mirrored or half-turned
    // box, and becomes vertical after a quarter turn. At 45 degrees neither pattern holds.
    const bool sides_first =
        c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
    const bool sides_turned =
        c[0].x == c[1].x && c[1].y == c[2].y && c[2].x == c[3].x && c[3].y == c[0].y;
    return sides_first || sides_turned;
}

// Converting a double outside the range of int32 is undefined, so such values become 0; the
// negated test catches NaN too. The lowest int32 is also shut out, which lets Read negate the
// result without overflow.
std::int32_t Rounded(double value) {
    const double r = std::nearbyint(value);
    if (!(r > -2147483647.0 && r < 2147483647.0)) {
        return 0;
    }
    return static_cast<std::int32_t>(r);
}

}  // namespace

bool ColorsAlmostEqual(const ColorComponents& a, const ColorSpace& space,
                       const ColorComponents& b) {
    ColorComponents rgb = a;
    // A space without components has nothing to convert from, so the values of the first colour
    // are then compared as RGB directly.
    if (space.GetComponentNum() >= 1) {
        rgb = ColorComponents(0, 0, 0, 0);
        space.Convert2RGB(a, rgb);
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        // Written as a negated "less than" so that a NaN component counts as a difference.
        if (!(std::fabs(rgb.GetAt(i) - b.GetAt(i)) < kTolerance)) {
            return false;
        }
    }
    return true;
}

bool CompareWidgetDA(SDF::Obj* page_widget, SDF::Obj* incoming_widget) {
    SDF::Obj* node = page_widget;
    // The page side searches for an inherited /DA, while the incoming side is looked up in its own
    // dictionary alone.
    SDF::Obj* da_a = SDF::ObjIsDict(page_widget) ? FindInheritableAttribute(node, "DA") : nullptr;
    SDF::Obj* da_b =
        SDF::ObjIsDict(incoming_widget) ? incoming_widget->FindObj(SDF::Name("DA")) : nullptr;
    if (da_a == nullptr || da_b == nullptr) {
        return da_a == nullptr && da_b == nullptr;
    }
    FieldDAContext context(page_widget);
    const auto [name_a, fallback] = GetFieldFontName(context);
    std::string name_b;
    double size = 0;
    DAFontNameAndSize(da_b, incoming_widget->GetDoc(), name_b, size);
    // Different names still pass when the page font is a fallback and the incoming DA names
    // Helvetica. With fallback 0 the names have to be identical.
    if (name_a != name_b && (fallback == 0 || name_b != "Helvetica")) {
        return false;
    }
    return CompareDAGraphicsStates(page_widget, incoming_widget, size);
}

bool CompareDAGraphicsStates(SDF::Obj* page_widget, SDF::Obj* incoming_widget, double size) {
    if (!SDF::ObjIsDict(page_widget) || !SDF::ObjIsDict(incoming_widget)) {
        return false;
    }
    // Without a document the incoming DA is not resolved into a graphics state; the two objects
    // are compared as they stand.
    if (incoming_widget->GetDoc() == nullptr) {
        SDF::Obj* da_a = page_widget->FindObj(SDF::Name("DA"));
        SDF::Obj* da_b = incoming_widget->FindObj(SDF::Name("DA"));
        if (da_a == nullptr || da_b == nullptr) {
            return da_a == nullptr && da_b == nullptr;
        }
        return DeepEqual(da_a, da_b);
    }
    FieldDAContext context_a(page_widget);
    FieldDAContext context_b(incoming_widget);
    const GState& a = GetFieldDAGState(context_a);
    const GState& b = GetFieldDAGState(context_b);
    // ColorsAlmostEqual converts its first colour only, so the incoming fill and stroke are
    // brought to RGB beforehand.
    ColorComponents fill_b(0, 0, 0, 0);
    b.GetFillColorSpace().Convert2RGB(b.GetFillColor(), fill_b);
    ColorComponents stroke_b(0, 0, 0, 0);
    b.GetStrokeColorSpace().Convert2RGB(b.GetStrokeColor(), stroke_b);
    return std::fabs(a.GetFontSize() - size) < kTolerance &&
           a.GetTextRenderMode() == b.GetTextRenderMode() &&
           std::fabs(a.GetHorizontalScale() - b.GetHorizontalScale()) < kTolerance &&
           ColorsAlmostEqual(a.GetFillColor(), a.GetFillColorSpace(), fill_b) &&
           ColorsAlmostEqual(a.GetStrokeColor(), a.GetStrokeColorSpace(), stroke_b);
}

bool CompareDefaultStyles(SDF::Obj* page_annot, SDF::Obj* incoming_annot) {
    if (!SDF::ObjIsDict(page_annot) || !SDF::ObjIsDict(incoming_annot)) {
        return false;
    }
    SDF::Obj* ds_p = page_annot->FindObj(SDF::Name("DS"));
    SDF::Obj* ds_q = incoming_annot->FindObj(SDF::Name("DS"));
    // The tests run from cheap to costly: equal objects, then equal style strings, and only then
    // parsing. Two absent /DS entries do not match here but can still match through the style
    // strings below.
    if (ds_p != nullptr && DeepEqual(ds_p, ds_q)) {
        return true;
    }
    if (Annots::FreeText::GetAppearanceOrDefaultStyle(page_annot) ==
        Annots::FreeText::GetAppearanceOrDefaultStyle(incoming_annot)) {
        return true;
    }
    if (!SDF::ObjIsString(ds_p) || !SDF::ObjIsString(ds_q)) {
        return false;
    }
    const Annots::FreeText page(page_annot);
    if (page.GetType() != Annot::e_free_text) {
        return true;
    }
    const StyleMap style_p = ParseStyleString(StringRef(ds_p->GetAsPDFText()));
    const StyleMap style_q = ParseStyleString(StringRef(ds_q->GetAsPDFText()));
    // Both lists advance together, so declarations are paired by position and the names of a pair
    // must agree.
    auto p = style_p.declarations.begin();
    auto q = style_q.declarations.begin();
    for (; p != style_p.declarations.end() && q != style_q.declarations.end(); ++p, ++q) {
        if (p->first != q->first) {
            return false;
        }
        if (p->second == q->second) {
            continue;
        }
        if (p->first == "font-family") {
            // From here on the values differ as text, so the incoming value is held against what
            // the page annotation resolves to, not against the page's own /DS text.
            if (page.GetFontName() != q->second) {
                return false;
            }
        } else if (p->first == "font-size") {
            // A size written "12pt" on one side and "12.0pt" on the other gets here as different
            // text, and passes when the page annotation resolves to 12.
            if (!(std::fabs(page.GetFontSize() - ParsePointSize(StringRef(q->second))) <
                  kTolerance)) {
                return false;
            }
        } else if (p->first == "color") {
            const StyleColor wanted = ParseCSSColor(StringRef(q->second));
            if (!wanted.valid) {
                return false;
            }
            const ColorComponents have = TextColorAsRGB(page);
            for (std::uint32_t i = 0; i < 3; ++i) {
                if (!(std::fabs(have.GetAt(i) - wanted.components.GetAt(i)) < kTolerance)) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool CompareAppearancePresence(SDF::Obj* page_annot, SDF::Obj* incoming_record) {
    if (!SDF::ObjIsDict(page_annot) || !SDF::ObjIsDict(incoming_record)) {
        return false;
    }
    const bool a = page_annot->FindObj(SDF::Name("AP")) != nullptr;
    const bool b = incoming_record->FindObj(SDF::Name("Aprefs")) != nullptr;
    if (a == b) {
        return true;
    }
    if (!a) {
        return false;
    }
    const RefCountedPtr<SDF::SDFLinarDoc> scratch = SDF::SDFDoc::CreateNew();
    // Reached only when the page has /AP and the record has no "Aprefs". A drawing that differs
    // from the generator's is a real difference, unless /AP holds no normal appearance, which
    // counts as having none.
    if (!AppearanceMatchesRegenerated(page_annot, nullptr, scratch.Get())) {
        return Annot(page_annot).GetNormalAppearance() == nullptr;
    }
    return true;
}

bool AppearanceMatchesRegenerated(SDF::Obj* annot_obj, const char* state, SDF::SDFDoc* scratch) {
    const Annot annot(annot_obj);
    if (!annot.IsValid()) {
        return false;
    }
    SDF::Obj* normal = annot.GetNormalAppearance(state);
    if (!SDF::ObjIsStream(normal) || normal->IsFree()) {
        return false;
    }
    if (!IsFingerprintedType(annot.GetType())) {
        return false;
    }
    AppearanceFingerprint fingerprint;
    Rect box;
    // Each drawing is fitted to its own /BBox. Under a form matrix that scales by 2 the fit factor
    // becomes 0.5, so the matrix scale cancels out.
    if (!StreamBBox(normal, box) || !fingerprint.Read(normal, box)) {
        return false;
    }
    // The bytes are copied out now because the second Read clears the buffer.
    const std::vector<std::uint8_t> page_bytes = fingerprint.GetBytes();

    // Generators change the document they draw in (new objects, /Rect, /AS, /XFA): the
    // annotation's own document is never drawn in, so that comparing changes nothing.
    RefCountedPtr<SDF::SDFLinarDoc> own;
    if (scratch == nullptr || scratch == annot_obj->GetDoc()) {
        // The pointer is declared outside this block to keep the new document alive until the
        // function returns, since the regenerated stream belongs to it and is read below.
        own = SDF::SDFDoc::CreateNew();
        scratch = own.Get();
    }
    // A generator that fails makes nothing to compare with.
    SDF::Obj* regenerated = nullptr;
    try {
        const std::uint8_t blank = ' ';
        // The stream starts as a single blank. A generator that returns without drawing, as the
        // push-button one does for a button with an icon, leaves it without a /BBox, and the check
        // after the drawing then returns false.
        regenerated = scratch->CreateIndirectStream(&blank, 1);
        RefreshOptions options;
        options.MarkKeySet("ActiveOnly", 10);
        // GenerateCheckBoxAppearance takes the target stream only when ActiveOnly is on; otherwise
        // it would store new appearances in the annotation itself.
        options.GetOptions().PutBool(StringRef("ActiveOnly"), true);
        if (state != nullptr) {
            options.SetStateToRefresh(state);
        }
        annot.RefreshAppearance(options, regenerated);
    } catch (const Common::Exception&) {
        return false;
    }
    // When the new stream carries an AnnotBBox, it must match the annotation's /Rect within the
    // tolerance. The fingerprint is fitted to /BBox and does not look at /Rect.
    if (SDF::Obj* annot_box = regenerated->FindObj(SDF::Name("AnnotBBox"))) {
        if (!DeepEqual(annot_box, annot_obj->FindObj(SDF::Name("Rect")))) {
            return false;
        }
    }
    Rect regenerated_box;
    if (!StreamBBox(regenerated, regenerated_box) ||
        !fingerprint.Read(regenerated, regenerated_box)) {
        return false;
    }
    return fingerprint.GetBytes() == page_bytes;
}

AppearanceFingerprint::AppearanceFingerprint() {
    // The collector writes through a pointer to this object's own buffer, so the pointer is right
    // only while the object stays where it was constructed.
    m_collector.mp_handler = &m_buffer;
}

std::vector<std::uint8_t> AppearanceFingerprint::GetBytes() const {
    const Layout::ElementSpan units = m_buffer.GetElements();
    const auto* first = reinterpret_cast<const std::uint8_t*>(units.GetData());
    return std::vector<std::uint8_t>(first,
                                     first + sizeof(Layout::uStreamContent) * units.GetCount());
}

bool AppearanceFingerprint::Read(SDF::Obj* stream, const Rect& target) {
    // State left from an earlier drawing, such as its fill rule, would otherwise leak into this
    // one and make equal drawings differ.
    m_buffer.Clear();
    m_collector.m_open_forms.clear();
    m_collector.m_current_fill_rule = 0;
    m_forms_entered = 0;
    if (!SDF::ObjIsStream(stream) || stream->IsFree()) {
        return false;
    }
    Rect box;
    if (!StreamBBox(stream, box)) {
        return false;
    }
    const Matrix2D scale(kUnitsPerPoint, 0, 0, kUnitsPerPoint, 0, 0);
    const Matrix2D a = Matrix2D::Product(scale, FormXObj(stream).GetMatrix());
    const Rect target_units = CornerBounds(target, scale);
    const Rect box_units = CornerBounds(box, a);
    // A box 100 wide fitted to a target 50 wide is 4000 against 2000 units, so sx is 0.5. A box
    // without width or height divides by zero, and the test below turns the infinite or NaN result
    // into false.
    const double sx = target_units.Width() / box_units.Width();
    const double sy = target_units.Height() / box_units.Height();
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        return false;
    }
    const Matrix2D f = Matrix2D::Product(a, Matrix2D(sx, 0, 0, sy, 0, 0));
    const Rect g = CornerBounds(box, f);
    try {
        // The fitted box's lower-left corner is taken off before the replay and put back after it.
        // Both moves use the same rounded numbers, so they are exact opposites.
        m_buffer.MoveRelative(-Rounded(g.m_x1), -Rounded(g.m_y1));
        // The stream itself is the outermost form being read.
        m_collector.m_open_forms.push_back(stream);
        ElementReader reader;
        reader.Begin(stream, nullptr, nullptr, true);
        const bool read = ReadLevel(reader, f);
        reader.End();
        m_buffer.MoveRelative(Rounded(g.m_x1), Rounded(g.m_y1));
        return read;
    } catch (const Common::Exception&) {
        return false;
    }
}

// Replays one content level in order and stops at the first element that cannot be recorded.
// Nested forms go through ReadForm, which calls back here with the same reader, so Next() ends at
// the end of the current form.
bool AppearanceFingerprint::ReadLevel(ElementReader& reader, const Matrix2D& matrix) {
    while (Element* element = reader.Next()) {
        if (element->GetGState()->GetSoftMask() != nullptr) {
            return false;
        }
        switch (element->GetType()) {
            case Element::e_path:
                if (!m_collector.ConvertPathElement(*element, matrix)) {
                    return false;
                }
                break;
            case Element::e_text:
                if (element->GetTextDataSize() > 0) {
                    std::string item(reinterpret_cast<const char*>(element->GetTextData()),
                                     static_cast<std::size_t>(element->GetTextDataSize()));
                    const GState& gs = *element->GetGState();
                    const Font font = gs.GetFont();
                    // The font by its name without a subset tag: the saves of a document tag
                    // the subsets of its fonts, which draw as the fonts they were made from.
                    if (font.GetSDFObj() != nullptr) {
                        // A subset tag is six letters and a plus sign, seven characters:
                        // "ABCDEF+Helvetica" is recorded as "Helvetica".
                        item += font.IsSubsetted() ? font.GetName() + 7 : font.GetName();
                    }
                    char size[64];
                    std::snprintf(size, sizeof size, "%f", gs.GetFontSize());
                    // Text is compared as exact characters, without tolerance. The run "OK" in
                    // Helvetica at 12 is recorded as "OKHelvetica12.000000" followed by the text
                    // matrix, and a size of 12.001 would already differ.
                    item += size;
                    item += element->GetTextMatrix().ToString();
                    m_buffer.HandleSignal(
                        StringRef(item.data(), static_cast<std::uint32_t>(item.size())));
                }
                break;
            case Element::e_image:
            case Element::e_inline_image:
            case Element::e_shading:
                return false;
            case Element::e_form:
                if (!ReadForm(reader, matrix)) {
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

bool AppearanceFingerprint::ReadForm(ElementReader& reader, const Matrix2D& matrix) {
    Element& element = *reader.Current();
    const FormXObj& form = element.GetFormXObj();
    bool isolated = false;
    bool knockout = false;
    // An empty group draws nothing, so it is let through.
    if (form.GetTransparencyGroup(isolated, knockout) && !reader.IsFormEmpty()) {
        return false;
    }
    SDF::Obj* object = element.GetXObject();
    std::vector<const SDF::Obj*>& open = m_collector.m_open_forms;
    // The stack includes the outermost stream, so a form that places that stream again is caught
    // too. Placing one form twice in a row is allowed, because it is popped in between.
    if (std::find(open.begin(), open.end(), object) != open.end() || open.size() >= kMaxFormDepth ||
        m_forms_entered >= kMaxFormsEntered) {
        return false;
    }
    // This total is not lowered when a form ends. If each level places the next form twice, eleven
    // levels enter 2 + 4 + ... + 2048 = 4094 forms and pass, while a twelfth level goes over the
    // limit.
    ++m_forms_entered;
    Rect box;
    if (FormXObj(object).GetBBox(box)) {
        // The form's own matrix applies first, then the CTM at its placement, then the fit to the
        // target. The product serves only this test; the nested level is read with the unchanged
        // matrix.
        const Matrix2D placed =
            Matrix2D::Product(matrix, Matrix2D::Product(element.GetCTM(), form.GetMatrix()));
        if (!IsAxisAligned(Rect(box.m_x1, box.m_y1, box.m_x2, box.m_y2), placed)) {
            return false;
        }
    }
    open.push_back(object);
    reader.FormBegin();
    bool read = false;
    try {
        read = ReadLevel(reader, matrix);
    } catch (...) {
        // The form level and the stack entry are undone before the exception travels on, so the
        // enclosing levels unwind with both in step. Read turns a Common::Exception into false.
        reader.End();
        open.pop_back();
        throw;
    }
    reader.End();
    open.pop_back();
    return read;
}

}  // namespace PDF
}  // namespace qel
