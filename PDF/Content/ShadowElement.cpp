/*
 * Lays replaceable values over a base element: a getter looks for a stored override and otherwise
 * passes the call to the base. Graphics state changes are held apart in m_gstate, which has its
 * own base and overrides and must be switched along with the element. Text measurements form a
 * third group, used once MeasureText has run and until SetBase drops them. Reads that fall through
 * dereference mp_base without a test, so a base must be set before them.
 */
#include "PDF/Content/ShadowElement.h"

#include "Filters/Filter.h"
#include "PDF/Content/GStateImpl.h"
#include "PDF/Private/RunCharacters.h"

namespace qel {
namespace PDF {

// A null base is accepted so that the overlay can be created first and pointed at an element later
// through SetBase.
ShadowElement::ShadowElement(Element* base)
    : mp_base(base), mp_characters(std::make_unique<RunCharacters>()) {
    if (base != nullptr) {
        m_gstate.SetBase(base->GetGState());
    }
}

void ShadowElement::SetBase(Element* base) {
    mp_base = base;
    m_gstate.SetBase(base != nullptr ? base->GetGState() : nullptr);
    // Overrides describe the previous element; one left in place would show up as a value of the
    // new base.
    m_gstate.ClearOverrides();
    m_clip.reset();
    m_stroke.reset();
    m_fill.reset();
    m_nonzero_fill.reset();
    m_nonzero_clip.reset();
    m_coords.reset();
    m_codes.reset();
    m_xobject.reset();
    m_text_data.reset();
    m_text_matrix.reset();
    m_pos_adjust.reset();
    m_new_line_offset.reset();
    // With the flag down, the text length, end point and characters come from the new base again.
    m_measured = false;
    mp_characters->Clear();
}

// Defined here, where RunCharacters is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
ShadowElement::~ShadowElement() = default;

// Image data has no overrides, so this and the image queries below go straight to the base.
std::unique_ptr<Filters::Filter> ShadowElement::GetDecodedData() const {
    return mp_base->GetDecodedData();
}

std::uint64_t ShadowElement::GetDataSize() const {
    return mp_base->GetDataSize();
}

ColorSpace ShadowElement::GetImageColorSpace() const {
    return mp_base->GetImageColorSpace();
}

std::int32_t ShadowElement::GetWidth() const {
    return mp_base->GetWidth();
}

std::int32_t ShadowElement::GetHeight() const {
    return mp_base->GetHeight();
}

SDF::Obj* ShadowElement::GetDecodeArray() const {
    return mp_base->GetDecodeArray();
}

std::int32_t ShadowElement::GetBitsPerComponent() const {
    return mp_base->GetBitsPerComponent();
}

std::int32_t ShadowElement::GetComponentNum() const {
    return mp_base->GetComponentNum();
}

bool ShadowElement::IsImageMask() const {
    return mp_base->IsImageMask();
}

bool ShadowElement::IsInterpolated() const {
    return mp_base->IsInterpolated();
}

SDF::Obj* ShadowElement::FindMask() const {
    return mp_base->FindMask();
}

std::int32_t ShadowElement::GetRenderingIntent() const {
    return mp_base->GetRenderingIntent();
}

const Matrix2D& ShadowElement::GetCTM() const {
    // A replaced matrix lives in the graphics state overlay, not in a member of this class; null
    // means that it holds none.
    const Matrix2D* const ctm = m_gstate.FindCTM();
    return ctm != nullptr ? *ctm : mp_base->GetCTM();
}

bool ShadowElement::IsOptionalContentVisible() const {
    return mp_base->IsOptionalContentVisible();
}

bool ShadowElement::IsClippingPath() const {
    // The optional tells "not set" from "set to false": after SetClipFlag(false) the answer is
    // false even if the base is a clipping path. The other flags work alike.
    return m_clip ? *m_clip : mp_base->IsClippingPath();
}

bool ShadowElement::IsStroked() const {
    return m_stroke ? *m_stroke : mp_base->IsStroked();
}

bool ShadowElement::IsFilled() const {
    return m_fill ? *m_fill : mp_base->IsFilled();
}

bool ShadowElement::IsFillNonzero() const {
    return m_nonzero_fill ? *m_nonzero_fill : mp_base->IsFillNonzero();
}

bool ShadowElement::IsClipNonzero() const {
    return m_nonzero_clip ? *m_nonzero_clip : mp_base->IsClipNonzero();
}

const std::uint8_t* ShadowElement::GetSegmentCodes() const {
    // An override with no codes still hides the base: it gives null here and a count of 0.
    if (!m_codes) {
        return mp_base->GetSegmentCodes();
    }
    return m_codes->empty() ? nullptr : m_codes->data();
}

std::int32_t ShadowElement::GetSegmentCodeCount() const {
    // Codes and coordinates are overridden separately. Replacing just one pairs it with the base's
    // other array, so a change of shape must set both to keep them in step.
    return m_codes ? static_cast<std::int32_t>(m_codes->size()) : mp_base->GetSegmentCodeCount();
}

const double* ShadowElement::GetPathCoordinates() const {
    if (!m_coords) {
        return mp_base->GetPathCoordinates();
    }
    return m_coords->empty() ? nullptr : m_coords->data();
}

std::int32_t ShadowElement::GetPathCoordinateCount() const {
    return m_coords ? static_cast<std::int32_t>(m_coords->size())
                    : mp_base->GetPathCoordinateCount();
}

void ShadowElement::SetPathCoordinates(const double* coordinates, std::int32_t count) {
    // Copies the numbers, so the caller may free its buffer afterwards. A count of zero or less
    // stores an empty override; it does not bring back the base's path.
    m_coords.emplace(coordinates, coordinates + (count > 0 ? count : 0));
}

void ShadowElement::SetSegmentCodes(const std::uint8_t* codes, std::int32_t count) {
    m_codes.emplace(codes, codes + (count > 0 ? count : 0));
}

SDF::Obj* ShadowElement::GetXObject() const {
    // Unlike the other overrides, a stored null counts as none, so SetXObject(nullptr) brings back
    // the base's object.
    return m_xobject && *m_xobject != nullptr ? *m_xobject : mp_base->GetXObject();
}

const std::uint8_t* ShadowElement::GetTextData() const {
    if (!m_text_data) {
        return mp_base->GetTextData();
    }
    return m_text_data->empty() ? nullptr : m_text_data->data();
}

std::int32_t ShadowElement::GetTextDataSize() const {
    return m_text_data ? static_cast<std::int32_t>(m_text_data->size())
                       : mp_base->GetTextDataSize();
}

const Matrix2D& ShadowElement::GetTextMatrix() const {
    return m_text_matrix ? *m_text_matrix : mp_base->GetTextMatrix();
}

CharCodeIterator ShadowElement::CharactersBegin() const {
    // Until MeasureText runs, the characters are the base's, even when the overlay holds text of
    // its own.
    if (!m_measured) {
        return mp_base->CharactersBegin();
    }
    return mp_characters->Begin(GetTextData(), GetTextDataSize());
}

double ShadowElement::GetTextLength() const {
    return m_measured ? m_text_length : mp_base->GetTextLength();
}

double ShadowElement::GetPosAdjustment() const {
    return m_pos_adjust ? *m_pos_adjust : mp_base->GetPosAdjustment();
}

void ShadowElement::GetNewTextLineOffset(double& dx, double& dy) const {
    if (m_new_line_offset) {
        dx = m_new_line_offset->first;
        dy = m_new_line_offset->second;
    } else {
        mp_base->GetNewTextLineOffset(dx, dy);
    }
}

bool ShadowElement::IsTextMatrixSet() const {
    // The overlay can turn this answer to true but not to false, since a matrix set in the base
    // still counts.
    return m_text_matrix.has_value() || mp_base->IsTextMatrixSet();
}

void ShadowElement::SetTextData(const std::uint8_t* bytes, std::int32_t length) {
    // An earlier measurement stays in force, so MeasureText must be called again before length,
    // end point or characters match the new bytes.
    m_text_data.emplace(bytes, bytes + (length > 0 ? length : 0));
}

void ShadowElement::SetTextMatrix(double a, double b, double c, double d, double h, double v) {
    m_text_matrix.emplace(a, b, c, d, h, v);
}

void ShadowElement::GetRunEndPoint(double& x, double& y) const {
    if (m_measured) {
        x = m_run_end_x;
        y = m_run_end_y;
    } else {
        mp_base->GetRunEndPoint(x, y);
    }
}

void ShadowElement::GetRunStartPoint(double& x, double& y) const {
    // Measuring moves the end point but not the start, so this has no override.
    mp_base->GetRunStartPoint(x, y);
}

void ShadowElement::MeasureText() {
    double x = 0;
    double y = 0;
    mp_base->GetRunStartPoint(x, y);
    std::int32_t consumed = 0;
    // Passing the overlay itself makes Measure take the font from the overlay's graphics state.
    // Without a font the length is 0 and the end equals the start: a run starting at (5, 7) also
    // ends there.
    m_text_length = mp_characters->Measure(*this, x, y, m_run_end_x, m_run_end_y, consumed);
    // Raised last, so if a first measurement throws, the getters keep answering from the base.
    m_measured = true;
}

void ShadowElement::SetNewTextLineOffset(double dx, double dy) {
    m_new_line_offset.emplace(dx, dy);
}

SDF::Obj* ShadowElement::GetMarkedContentProperties() const {
    return mp_base->GetMarkedContentProperties();
}

SDF::Obj* ShadowElement::GetMarkedContentTag() const {
    return mp_base->GetMarkedContentTag();
}

}  // namespace PDF
}  // namespace qel
