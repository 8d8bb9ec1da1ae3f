// The element record: the element that the builder and the reader fill one element at a time
// and hand out, with the current graphics state and the stack of saved ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "PDF/Content/Element.h"
#include "PDF/Content/GStateImpl.h"

namespace qel {

namespace SDF {
class Name;
}  // namespace SDF

namespace PDF {

class RunCharacters;

class ElementBuilderImpl : public Element {
public:
    ElementBuilderImpl();
    ElementBuilderImpl(const ElementBuilderImpl&) = delete;
    ElementBuilderImpl& operator=(const ElementBuilderImpl&) = delete;
    ~ElementBuilderImpl() override;

    // Whether the element is complete and may be written.
    bool ElementReady() const { return m_ready; }
    // Marks the element complete (a path built segment by segment).
    void MarkElementReady() { m_ready = true; }
    // Whether a content reader made the record to hand out the elements it reads; a builder
    // never works on such a record, whose state the reader's next step reads.
    bool IsReaderElement() const { return m_reader_element; }
    void MarkReaderElement() { m_reader_element = true; }

    // Life cycle and graphics-state stack.

    // Parks every state for reuse, makes a copy of `gstate` (none: the defaults) the only
    // state, and returns the element fields to their initial values.
    void Reset(const GState* gstate = nullptr);
    // Finishes the element being left and starts an empty one (kind 0, not ready).
    void PrepareNewElement();
    // q: saves the current state; the element becomes a group begin. Gives 0.
    std::int32_t PushGState();
    // Q: restores the saved state; the element becomes a group end. Gives 1, changing
    // nothing, when only the bottom state is left.
    std::int32_t PopGState();

    // Path construction: each gives true.
    bool PathMoveTo(double x, double y);
    bool PathLineTo(double x, double y);
    bool PathCurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    // v: the first control point is the current point.
    bool PathCurveToV(double x2, double y2, double x3, double y3);
    // y: the second control point is the end point.
    bool PathCurveToY(double x1, double y1, double x3, double y3);
    bool PathRect(double x, double y, double width, double height);
    bool PathClosePath();
    bool SetLineWidth(double width);
    bool SetLineJoin(std::int32_t join);
    bool SetLineCap(std::int32_t cap);

    // Painting ends a path element (each gives 0); the clip operations only set the clip
    // flags (each gives true).
    bool EndPathNoPaint();
    bool StrokePath();
    bool FillPath();
    bool FillPathEvenOdd();
    bool FillStrokePath();
    bool FillStrokePathEvenOdd();
    bool ClipPath();
    bool ClipPathEvenOdd();

    // Whole-path and group elements (the builder handle's creators use them).
    void MakePath(const double* coordinates, std::int32_t coordinate_count,
                  const std::uint8_t* codes, std::int32_t code_count);
    void MakeRect(double x, double y, double width, double height);
    void MakeDotPath(double x, double y);

    // XObjects and marked content.

    // Makes the element an image or form element of `xobject` from its /Subtype (added when
    // missing: Image with BitsPerComponent, else Form); gives 1, keeping no XObject, for
    // any other subtype and for forms with /Subtype2 /PS.
    std::int32_t InitXObject(SDF::Obj* xobject);
    // The marked-content elements, made of the element as it stands: a new owned tag;
    // properties that stay the caller's, or that pass to the element. They leave the pending
    // transform alone, so that a transformation read before BMC, BDC, MP, DP or EMC goes out
    // with that element; a creator of a new element prepares it first.
    void MakeMarkedContentBegin(const char* tag, SDF::Obj* properties);
    void MakeMarkedContentBeginOwned(const char* tag, std::unique_ptr<SDF::Obj> properties);
    void MakeMarkedContentPoint(const char* tag, SDF::Obj* properties);
    void MakeMarkedContentPointWithDict(const char* tag);
    void MakeMarkedContentEnd();
    // The last and extra text position adjustments become 0 (an image placement).
    void ClearTextAdjustments();

    // The reader's settings of an element.
    void SetOptionalContentVisible(bool visible) { m_visible = visible; }
    void SetOperatorIndex(std::int32_t index) { m_operator_index = index; }
    void SetStructParents(SDF::Obj* struct_parents) { mp_struct_parents = struct_parents; }
    GStateImpl& GetGStateImpl() { return *mp_gstate; }
    const GStateImpl& GetGStateImpl() const { return *mp_gstate; }
    // The current point of the path (inside a text object, the text position).
    void GetCurrentPoint(double& x, double& y) const {
        x = m_cur_x;
        y = m_cur_y;
    }
    // The number of saved states and of states parked for reuse.
    std::size_t GetStackSize() const { return m_stack.size(); }
    std::size_t GetSpareCount() const { return m_spares.size(); }

    // ImageBase.
    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    std::uint64_t GetDataSize() const override;
    // The image's colour space; for an image mask without one the DefaultGray space in
    // effect (else an empty handle); raises "Bad cs" for any other image without one.
    ColorSpace GetImageColorSpace() const override;
    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    SDF::Obj* GetDecodeArray() const override;
    std::int32_t GetBitsPerComponent() const override;
    std::int32_t GetComponentNum() const override;
    bool IsImageMask() const override;
    bool IsInterpolated() const override;
    SDF::Obj* FindMask() const override;
    // /Intent (0 AbsoluteColorimetric to 3 Perceptual, 4 another name); without it the
    // graphics state's rendering intent.
    std::int32_t GetRenderingIntent() const override;

    // Element.
    Type GetType() const override { return m_element_type; }
    bool GetTextRunFlag() const override;
    bool NextTextRunPiece() override;
    GState* GetGState() override { return mp_gstate; }
    const Matrix2D& GetCTM() const override { return mp_gstate->GetCTM(); }
    SElement GetStructParent() const override;
    std::int32_t GetMarkedContentId() const override;
    bool IsOptionalContentVisible() const override { return m_visible; }
    bool IsClippingPath() const override;
    bool IsStroked() const override;
    bool IsFilled() const override;
    bool IsFillNonzero() const override { return m_nonzero_fill; }
    bool IsClipNonzero() const override { return m_nonzero_clip; }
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
    SDF::Obj* GetXObject() const override;
    void SetXObject(SDF::Obj* xobject) override;
    const std::uint8_t* GetTextData() const override;
    std::int32_t GetTextDataSize() const override;
    const Matrix2D& GetTextMatrix() const override;
    CharCodeIterator CharactersBegin() const override;
    double GetTextLength() const override;
    double GetPosAdjustment() const override;
    const double* GetTJPairOffset() const override;
    SDF::Obj* GetTJPairString() const override;
    void GetNewTextLineOffset(double& dx, double& dy) const override;
    bool IsTextMatrixSet() const override { return m_has_text_matrix; }
    using Element::SetTextData;
    void SetTextData(const std::uint8_t* bytes, std::int32_t length) override;
    using Element::SetTextMatrix;
    void SetTextMatrix(double a, double b, double c, double d, double h, double v) override;
    void SetPosAdjustment(double adjustment) override { m_pos_adjust = adjustment; }
    void GetRunEndPoint(double& x, double& y) const override;
    void GetRunStartPoint(double& x, double& y) const override;
    void MeasureText() override;
    void SetNewTextLineOffset(double dx, double dy) override;
    Shading GetShading() const override;
    SDF::Obj* GetMarkedContentProperties() const override { return mp_properties; }
    SDF::Obj* GetMarkedContentTag() const override;
    std::int32_t GetOperatorIndex() const override { return m_operator_index; }
    const FormXObj& GetFormXObj() const override;
    void SetExtraPosAdjustment(double adjustment) override { m_extra_pos_adjust = adjustment; }

    // The default colour spaces in effect (DefaultGray, DefaultRGB, DefaultCMYK of the
    // resources); none in effect after Reset.
    void SetDefaultColorSpaces(const ColorSpace& gray, const ColorSpace& rgb,
                               const ColorSpace& cmyk);
    bool HasDefaultColorSpaces() const { return m_defaults_in_effect; }

    // A text run of the string object `run` (not owned) with the current text state,
    // starting at the current point; its characters are measured.
    void MakeTextRun(SDF::Obj* run);

    // Text objects and text state (ElementBuilderImplText.cpp). Each gives false when an
    // element may now be complete, true when only state changed.

    // BT and ET: the text-begin and text-end elements.
    bool BT();
    bool ET();
    // Tf: a carried TJ adjustment is rescaled so that it keeps its length on the page.
    bool SetTextFont(const Font& font, double size);
    bool SetTextFont(SDF::Obj* font_dict, double size);
    // Tj of a string that stays the caller's, or whose ownership passes to the element. No run
    // is made without a current font.
    bool Tj(SDF::Obj* string);
    bool Tj(std::unique_ptr<SDF::Obj> string);
    // TJ: takes the array over and makes its first run; true when the array made none.
    bool TJ(std::unique_ptr<SDF::Obj> array);
    // The next run of the TJ array; true when one was made.
    bool GetTJRun();
    // T*, Td, TD and Tm.
    bool TT();
    bool Td(double tx, double ty);
    bool TD(double tx, double ty);
    bool Tm(double a, double b, double c, double d, double e, double f);
    // ' and ": the text-new-line element, followed by a run of the string at the next
    // preparation.
    bool Special1(std::unique_ptr<SDF::Obj> string);
    bool Special2(std::unique_ptr<SDF::Obj> string, double aw, double ac);
    // Type 3 glyph metrics; d1 also locks the colour.
    bool d0(double wx, double wy);
    bool d1(double wx, double wy, double llx, double lly, double urx, double ury);
    // The runs of a TJ array that stays the caller's.
    void RunsFromArray(SDF::Obj* array);
    // A run of new string bytes that the element owns, measured with the font's widths of its
    // first codes when the caller gives them (Element::BuildCharData).
    void RunOfBytes(const std::uint8_t* bytes, std::int32_t length, const double* widths = nullptr,
                    std::size_t width_count = 0);

    // Colour, pattern and ExtGState setting (ElementBuilderImplColor.cpp); each gives true.
    // The device setters clamp to 0..1 and use the device space in effect (a default colour
    // space of the resources replaces it).
    bool SetStrokeColorGray(double gray);
    bool SetFillColorGray(double gray);
    bool SetStrokeColorRGB(double r, double g, double b);
    bool SetFillColorRGB(double r, double g, double b);
    bool SetStrokeColorCMYK(double c, double m, double y, double k);
    bool SetFillColorCMYK(double c, double m, double y, double k);
    // The space, with the default colour spaces substituted, and its initial colour.
    bool SetStrokeColorSpace(ColorSpace& space);
    bool SetFillColorSpace(ColorSpace& space);
    // As above with the space of `obj`, an operand of no document that the space keeps alive
    // (ColorSpace(std::shared_ptr)), so that every state and handle that holds it stays whole.
    bool SetStrokeColorSpaceFromObj(const std::shared_ptr<SDF::Obj>& obj);
    bool SetFillColorSpaceFromObj(const std::shared_ptr<SDF::Obj>& obj);
    // The pattern colour of `pattern` with the components of an uncoloured pattern.
    bool SetStrokePatternColor(SDF::Obj* pattern, const ColorComponents& colour,
                               std::int32_t display_list_id);
    bool SetFillPatternColor(SDF::Obj* pattern, const ColorComponents& colour,
                             std::int32_t display_list_id);
    // Puts the device spaces in effect in place of the device spaces of `space`: the handle
    // itself, or the base or alternate space inside the shared colour space.
    void ApplyDefaultColorSpaces(ColorSpace& space) const;
    // 0 AbsoluteColorimetric, 1 RelativeColorimetric, 2 Saturation, 3 Perceptual, 4 another
    // name.
    static std::int32_t GetRenderingIntentFromName(const char* name);
    // 0 Compatible to 16 Color; -1 for another name, none or a name of fewer than two bytes.
    static std::int32_t GetBlendModeFromName(const char* name);
    // Sets every entry of the ExtGState dictionary that the graphics state holds; errors of
    // the object model on values of the wrong kind pass, leaving the later entries unset.
    bool ApplyExtGState(SDF::Obj* ext_gstate);
    // The colour value the colour operators reuse.
    ColorComponents& GetColorBuffer() { return m_color_buffer; }

    // Inline images (the content reader): makes the element a ready inline image with the
    // values and the colour-space and decode objects (`owned_*` pass to the element; `cs`
    // may be a resource object instead) and gives the sample buffer, sized to `size` bytes.
    std::vector<std::uint8_t>& MakeInlineImage(std::int32_t width, std::int32_t height,
                                               std::int32_t bpc, std::int32_t components,
                                               SDF::Obj* cs, std::unique_ptr<SDF::Obj> owned_cs,
                                               std::unique_ptr<SDF::Obj> decode, bool mask,
                                               bool interpolate, std::int32_t intent,
                                               std::size_t size);
    // Whether a text object is open.
    bool IsInTextObject() const { return m_is_text_obj; }
    // Kind `type`, ready (the reader's marked-content and shading elements).
    void MakeReady(Type type) {
        m_element_type = type;
        m_ready = true;
    }
    // The shading object of a shading element (sh).
    void SetShadingObject(SDF::Obj* shading) { mp_xobject = shading; }

private:
    // Appends a move-to to the current point when the element is not in path mode
    // ("We should be in path mode").
    void CleanPathError();
    // Sets the painting flags and ends the path.
    bool Paint(bool stroke, bool fill, const bool* nonzero);
    // Moves the states of the stack to the spares.
    void ParkStack();
    // A state for the stack: a spare assigned from `source`, else a new copy.
    GStateImpl* TakeState(const GStateImpl& source);
    bool IsImage() const { return m_element_type == e_image || m_element_type == e_form; }
    // Sets the tag of a marked-content element to a new owned name.
    void SetOwnedTag(const char* tag);
    ColorSpace ApplyDefaults(ColorSpace space) const;
    // Makes the current string `run` a text run (the common step of the showing operators).
    bool MakeRun(SDF::Obj* run);
    // Starts unpacking `array` into runs.
    void StartTJ(SDF::Obj* array);
    // Ends the TJ array being unpacked: no later preparation reads it or its pair string.
    void EndTJ();
    // Makes `operand` the element's own text operand and gives it. What pointed into the one
    // it frees (its TJ array with the pair string, the run) is let go first; a TJ array of
    // the caller's goes on.
    SDF::Obj* TakeTextOperand(std::unique_ptr<SDF::Obj> operand);
    // The run of a string item: measured from the current point, which it advances.
    void MeasureRun(SDF::Obj* run);

    Type m_element_type = e_null;
    bool m_ready = false;
    bool m_reader_element = false;
    bool m_visible = true;
    std::int32_t m_operator_index = 0;

    GStateImpl* mp_gstate = nullptr;
    std::vector<GStateImpl*> m_stack;
    std::vector<GStateImpl*> m_spares;

    std::vector<std::uint8_t> m_codes;
    std::vector<double> m_coords;
    double m_cur_x = -999;
    double m_cur_y = -999;
    double m_start_x = -999;
    double m_start_y = -999;
    bool m_clip = false;
    bool m_stroke = false;
    bool m_fill = false;
    bool m_nonzero_fill = false;
    bool m_nonzero_clip = false;

    SDF::Obj* mp_xobject = nullptr;
    FormXObj m_form;

    std::vector<std::uint8_t> m_inline_data;
    std::int32_t m_inline_width = -1;
    std::int32_t m_inline_height = -1;
    std::int32_t m_inline_bpc = -1;
    std::int32_t m_inline_components = -1;
    SDF::Obj* mp_inline_cs = nullptr;
    SDF::Obj* mp_inline_decode = nullptr;
    bool m_inline_mask = false;
    bool m_inline_interpolate = false;
    std::int32_t m_inline_intent = 4;

    bool m_is_text_obj = false;
    Matrix2D m_text_matrix;
    bool m_has_text_matrix = false;
    double m_line_x = -999;
    double m_line_y = -999;
    double m_run_start_x = -999;
    double m_run_start_y = -999;
    double m_run_end_x = -999;
    double m_run_end_y = -999;
    double m_new_line_dx = -999;
    double m_new_line_dy = -999;
    double m_pos_adjust = -999;
    double m_last_pos_adjust = 0;
    double m_extra_pos_adjust = 0;
    bool m_run_pending = false;
    SDF::Obj* mp_text_operand = nullptr;
    std::unique_ptr<SDF::Obj> mp_owned_operand;
    SDF::Obj* mp_text_run = nullptr;
    std::int32_t m_tj_count = 0;
    std::int32_t m_tj_index = 0;
    SDF::Obj* mp_tj_array = nullptr;
    double m_tj_pair[2] = {0, 0};
    bool m_has_tj_pair = false;
    SDF::Obj* mp_tj_pair_string = nullptr;
    std::vector<std::uint8_t> m_text_data;
    std::unique_ptr<RunCharacters> mp_characters;
    // The font's widths of the codes of the run being made, when its maker knows them.
    const double* mp_known_widths = nullptr;
    std::size_t m_known_width_count = 0;
    double m_text_length = -999;
    bool m_run_split = false;

    SDF::Obj* mp_tag = nullptr;
    std::unique_ptr<SDF::Name> mp_owned_tag;
    SDF::Obj* mp_properties = nullptr;
    std::unique_ptr<SDF::Obj> mp_owned_properties;
    SDF::Obj* mp_struct_parents = nullptr;

    ColorComponents m_color_buffer{0, 0, 0, 0};
    std::shared_ptr<SDF::Obj> mp_owned_inline_cs;
    std::unique_ptr<SDF::Obj> mp_owned_inline_decode;

    bool m_defaults_in_effect = false;
    ColorSpace m_default_gray;
    ColorSpace m_default_rgb;
    ColorSpace m_default_cmyk;
};

}  // namespace PDF
}  // namespace qel
