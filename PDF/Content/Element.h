// A content element: one item of page or form content (a path, a text object's start or end, a
// text run, a line move, an image, an inline image, a shading, a form, a graphics-state save or
// restore, a marked-content boundary) with the graphics state it is painted in. The element
// record of the builder and the reader (ElementBuilderImpl) and the editable overlay
// (ShadowElement) implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Matrix2D.h"
#include "Common/UString.h"
#include "PDF/Content/FormXObj.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/CharCodeIterator.h"
#include "PDF/Image/ImageBase.h"
#include "PDF/Rect.h"
#include "PDF/Shading/Shading.h"
#include "PDF/Struct/SElement.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

class Element : public ImageBase {
public:
    enum Type : std::int32_t {
        e_null = 0,
        e_path = 1,
        e_text_begin = 2,
        e_text = 3,
        e_text_new_line = 4,
        e_text_end = 5,
        e_image = 6,
        e_inline_image = 7,
        e_shading = 8,
        e_form = 9,
        e_group_begin = 10,
        e_group_end = 11,
        e_marked_content_begin = 12,
        e_marked_content_end = 13,
        e_marked_content_point = 14,
    };

    // The image questions of ImageBase answer for inline images from the element's own data,
    // for image and form elements from the XObject.

    virtual Type GetType() const = 0;
    // Whether a ready text run is split into pieces (no operation sets it).
    virtual bool GetTextRunFlag() const = 0;
    virtual bool NextTextRunPiece() = 0;
    virtual GState* GetGState() = 0;
    const GState* GetGState() const { return const_cast<Element*>(this)->GetGState(); }
    virtual const Matrix2D& GetCTM() const = 0;
    // The element's box in user space: a path's points (a stroke widens it by half the line
    // width, or the miter length where a miter join may reach out, a hairline by 0.001), a text
    // run from its font's ascent and descent (a Type 3 font's box or glyph boxes), the unit
    // square of an image, the /BBox of a shading or form. False for other kinds, a path without
    // points, a run without characters or length, and a shading or form without /BBox.
    bool GetBBox(Rect& box) const;
    // The structure element owning the marked content (through /MCID in the structure-parents
    // array); an empty handle without one.
    virtual SElement GetStructParent() const = 0;
    // /MCID of the marked-content properties cut toward zero; -1 without it.
    virtual std::int32_t GetMarkedContentId() const = 0;
    virtual bool IsOptionalContentVisible() const = 0;
    // A path's flags; a text run answers by its rendering mode (clip 4 to 7, stroke 1, 2, 5,
    // 6, fill 0, 2, 4, 6).
    virtual bool IsClippingPath() const = 0;
    virtual bool IsStroked() const = 0;
    virtual bool IsFilled() const = 0;
    virtual bool IsFillNonzero() const = 0;
    virtual bool IsClipNonzero() const = 0;
    // The path data: one code a segment (1 move-to, 2 line-to, 3 curve-to, 4 quadratic
    // curve-to, 5 rectangle, 6 close) and the coordinates they consume; none when empty.
    virtual const std::uint8_t* GetSegmentCodes() const = 0;
    virtual std::int32_t GetSegmentCodeCount() const = 0;
    virtual const double* GetPathCoordinates() const = 0;
    // The number of doubles (not pairs).
    virtual std::int32_t GetPathCoordinateCount() const = 0;
    virtual void SetClipFlag(bool clip) = 0;
    virtual void SetStrokeFlag(bool stroke) = 0;
    virtual void SetFillFlag(bool fill) = 0;
    virtual void SetFillNonzero(bool nonzero) = 0;
    virtual void SetClipNonzero(bool nonzero) = 0;
    virtual void SetPathCoordinates(const double* coordinates, std::int32_t count) = 0;
    virtual void SetSegmentCodes(const std::uint8_t* codes, std::int32_t count) = 0;
    // The image, shading or form object of those kinds; none for any other kind.
    virtual SDF::Obj* GetXObject() const = 0;
    // Makes an image or form element one of `xobject`; raises "Bad xobj" otherwise.
    virtual void SetXObject(SDF::Obj* xobject) = 0;
    // The run's text through its font's Unicode mapping; raises "Bad font" when the run has
    // characters and the graphics state no font.
    UString GetUnicodeText();
    virtual const std::uint8_t* GetTextData() const = 0;
    virtual std::int32_t GetTextDataSize() const = 0;
    virtual const Matrix2D& GetTextMatrix() const = 0;
    // Over the characters of the run as MeasureText found them.
    virtual CharCodeIterator CharactersBegin() const = 0;
    CharCodeIterator CharactersEnd() const { return CharCodeIterator(); }
    virtual double GetTextLength() const = 0;
    // The TJ adjustment in front of the run, in thousandths of text space.
    virtual double GetPosAdjustment() const = 0;
    virtual const double* GetTJPairOffset() const = 0;
    virtual SDF::Obj* GetTJPairString() const = 0;
    virtual void GetNewTextLineOffset(double& dx, double& dy) const = 0;
    virtual bool IsTextMatrixSet() const = 0;
    virtual void SetTextData(const std::uint8_t* bytes, std::int32_t length) = 0;
    // Each UTF-16 unit as two bytes, high byte first.
    void SetTextData(const UString& text);
    virtual void SetTextMatrix(double a, double b, double c, double d, double h, double v) = 0;
    void SetTextMatrix(const Matrix2D& m) {
        SetTextMatrix(m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v);
    }
    virtual void SetPosAdjustment(double adjustment) = 0;
    virtual void GetRunEndPoint(double& x, double& y) const = 0;
    virtual void GetRunStartPoint(double& x, double& y) const = 0;
    // Builds the character positions of the run from its text data, font and text state.
    virtual void MeasureText() = 0;
    // The character data of a text run from its bytes, TJ adjustment, font and text state: the
    // glyph origins in text space from (start_x, start_y) into `positions`, for a Type 0 font
    // the byte count of each code into `code_lengths` (both cleared first), the pen after the
    // run in `x`, `y` and the bytes measured in `consumed` (none: not wanted). Gives the sum of
    // the advances. Raises "Bad font" when the graphics state has no font. A horizontal run
    // takes the widths of its first `width_count` codes from `widths` instead of asking the
    // font: the caller answers for them being the font's (Font::GetWidth of each code).
    static double BuildCharData(const Element& element,
                                std::vector<CharCodeIterator::GlyphRecord>& positions,
                                std::vector<std::int32_t>& code_lengths, double& x, double& y,
                                double start_x, double start_y, std::uint32_t* consumed,
                                const double* widths = nullptr, std::size_t width_count = 0);
    virtual void SetNewTextLineOffset(double dx, double dy) = 0;
    // The shading of a shading element. Where the content's resources define default colour
    // spaces, the shading's own space goes through them (a device space is replaced, and the base
    // or alternate of an Indexed, Pattern, Separation or DeviceN space) and is set back on the
    // shared shading.
    virtual Shading GetShading() const = 0;
    virtual SDF::Obj* GetMarkedContentProperties() const = 0;
    virtual SDF::Obj* GetMarkedContentTag() const = 0;
    SDF::Obj* GetXObjectSDF() const { return GetXObject(); }
    virtual std::int32_t GetOperatorIndex() const = 0;
    // The form view of a form element; raises "Not an e_form" for any other kind.
    virtual const FormXObj& GetFormXObj() const = 0;
    virtual void SetExtraPosAdjustment(double adjustment) = 0;

    // ImageBase: the XObject of the element.
    SDF::Obj* GetSDFObj() const override { return GetXObject(); }
    SDF::Obj* FindSoftMask() const override;

private:
    bool GetTextBBox(Rect& box) const;
};

}  // namespace PDF
}  // namespace qel
