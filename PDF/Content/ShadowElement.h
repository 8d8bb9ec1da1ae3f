// An editable overlay over another element: a read answers the overlay's own value when it
// holds one and asks the element underneath otherwise; every setter stores into the overlay
// and leaves the element underneath untouched.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "PDF/Content/Element.h"
#include "PDF/Content/GStateShadow.h"

namespace qel {
namespace PDF {

class RunCharacters;

class ShadowElement : public Element {
public:
    // Over `base` (not owned), which may be set later.
    explicit ShadowElement(Element* base = nullptr);
    ~ShadowElement() override;

    Element* GetBase() const { return mp_base; }
    // Points the overlay at `base` and its graphics state and clears every override.
    void SetBase(Element* base);

    // ImageBase: forwards.
    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    std::uint64_t GetDataSize() const override;
    ColorSpace GetImageColorSpace() const override;
    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    SDF::Obj* GetDecodeArray() const override;
    std::int32_t GetBitsPerComponent() const override;
    std::int32_t GetComponentNum() const override;
    bool IsImageMask() const override;
    bool IsInterpolated() const override;
    SDF::Obj* FindMask() const override;
    std::int32_t GetRenderingIntent() const override;

    // Element.
    Type GetType() const override { return mp_base->GetType(); }
    bool GetTextRunFlag() const override { return false; }
    bool NextTextRunPiece() override { return false; }
    GState* GetGState() override { return &m_gstate; }
    const Matrix2D& GetCTM() const override;
    SElement GetStructParent() const override { return mp_base->GetStructParent(); }
    std::int32_t GetMarkedContentId() const override { return mp_base->GetMarkedContentId(); }
    bool IsOptionalContentVisible() const override;
    bool IsClippingPath() const override;
    bool IsStroked() const override;
    bool IsFilled() const override;
    bool IsFillNonzero() const override;
    bool IsClipNonzero() const override;
    const std::uint8_t* GetSegmentCodes() const override;
    std::int32_t GetSegmentCodeCount() const override;
    const double* GetPathCoordinates() const override;
    std::int32_t GetPathCoordinateCount() const override;
    void SetClipFlag(bool clip) override { m_clip = clip; }
    void SetStrokeFlag(bool stroke) override { m_stroke = stroke; }
    void SetFillFlag(bool fill) override { m_fill = fill; }
    void SetFillNonzero(bool nonzero) override { m_nonzero_fill = nonzero; }
    void SetClipNonzero(bool nonzero) override { m_nonzero_clip = nonzero; }
    void SetPathCoordinates(const double* coordinates, std::int32_t count) override;
    void SetSegmentCodes(const std::uint8_t* codes, std::int32_t count) override;
    // The overlay's object when it holds one that is not none.
    SDF::Obj* GetXObject() const override;
    // Stores the override; no check.
    void SetXObject(SDF::Obj* xobject) override { m_xobject = xobject; }
    const std::uint8_t* GetTextData() const override;
    std::int32_t GetTextDataSize() const override;
    const Matrix2D& GetTextMatrix() const override;
    CharCodeIterator CharactersBegin() const override;
    double GetTextLength() const override;
    double GetPosAdjustment() const override;
    const double* GetTJPairOffset() const override { return nullptr; }
    SDF::Obj* GetTJPairString() const override { return nullptr; }
    void GetNewTextLineOffset(double& dx, double& dy) const override;
    bool IsTextMatrixSet() const override;
    using Element::SetTextData;
    // Keeps a private copy of the bytes.
    void SetTextData(const std::uint8_t* bytes, std::int32_t length) override;
    using Element::SetTextMatrix;
    void SetTextMatrix(double a, double b, double c, double d, double h, double v) override;
    void SetPosAdjustment(double adjustment) override { m_pos_adjust = adjustment; }
    void GetRunEndPoint(double& x, double& y) const override;
    void GetRunStartPoint(double& x, double& y) const override;
    // Measures the overlay's text data from the base's run start point into the overlay.
    void MeasureText() override;
    void SetNewTextLineOffset(double dx, double dy) override;
    Shading GetShading() const override { return mp_base->GetShading(); }
    SDF::Obj* GetMarkedContentProperties() const override;
    SDF::Obj* GetMarkedContentTag() const override;
    std::int32_t GetOperatorIndex() const override { return 0; }
    const FormXObj& GetFormXObj() const override { return mp_base->GetFormXObj(); }
    void SetExtraPosAdjustment(double) override {}

private:
    Element* mp_base;
    GStateShadow m_gstate;
    std::optional<bool> m_clip;
    std::optional<bool> m_stroke;
    std::optional<bool> m_fill;
    std::optional<bool> m_nonzero_fill;
    std::optional<bool> m_nonzero_clip;
    std::optional<std::vector<double>> m_coords;
    std::optional<std::vector<std::uint8_t>> m_codes;
    std::optional<SDF::Obj*> m_xobject;
    std::optional<std::vector<std::uint8_t>> m_text_data;
    std::optional<Matrix2D> m_text_matrix;
    std::optional<double> m_pos_adjust;
    std::optional<std::pair<double, double>> m_new_line_offset;
    // What the overlay's own MeasureText found.
    bool m_measured = false;
    std::unique_ptr<RunCharacters> mp_characters;
    double m_text_length = 0;
    double m_run_end_x = 0;
    double m_run_end_y = 0;
};

}  // namespace PDF
}  // namespace qel
