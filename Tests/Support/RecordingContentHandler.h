// A layout content handler that logs every drawing call as one line of text, for the tests of
// the layout libraries. Header-only, so that their test programs use it without linking the
// rest of the test support.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Common/Matrix2D.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"

namespace qel {
namespace TestSupport {

// Each call becomes its name followed by its arguments, blank-separated: integers in decimal,
// colours as eight upper-case hexadecimal digits, doubles as "%g", texts in double quotes,
// pointers as PointerText gives them and spans of units by their unit count. RectRelative is
// logged as one call (the default rectangle is not expanded); the replay operations are not
// logged, the calls they dispatch are.
class RecordingContentHandler : public Layout::NullContentStream {
public:
    using Calls = std::vector<std::string>;

    // "0x" and the address in hexadecimal, or "null".
    static std::string PointerText(const void* pointer) {
        if (pointer == nullptr) {
            return "null";
        }
        // Room for "0x", the 16 digits of a 64-bit address and the closing null.
        char text[32];
        std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(pointer));
        return text;
    }

    // Leaves the log as it is; the reference goes on showing later calls, and is empty after Take.
    const Calls& GetCalls() const { return m_calls; }
    // The calls since the last Take.
    Calls Take() {
        Calls calls;
        // The swap hands over the whole log and leaves an empty one, so the next Take starts with
        // the call that follows.
        calls.swap(m_calls);
        return calls;
    }

    // The pattern of all the drawing calls: each helper puts a blank before its value, so joined
    // results need no separators. MoveRelative(10, -5) is logged as "MoveRelative 10 -5".
    void MoveRelative(std::int32_t dx, std::int32_t dy) override {
        Log("MoveRelative", Int(dx) + Int(dy));
    }
    void LineRelative(std::int32_t dx, std::int32_t dy) override {
        Log("LineRelative", Int(dx) + Int(dy));
    }
    void CurveRelative(const std::int32_t (&values)[6]) override {
        Log("CurveRelative", Ints(values, 6));
    }
    void QuadCurveRelative(const std::int32_t (&values)[4]) override {
        Log("QuadCurveRelative", Ints(values, 4));
    }
    void ArcRelative(const Layout::ArcSegment& arc) override {
        // The rotation is the only double here and may show a fraction; the other values are
        // integers.
        Log("ArcRelative", Int(arc.m_rx) + Int(arc.m_ry) + Int(arc.m_dx) + Int(arc.m_dy) +
                               Real(arc.m_rotation) + Int(arc.m_arc_kind));
    }
    void RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        Log("RectRelative", Int(x) + Int(y) + Int(w) + Int(h));
    }
    void ClosePath() override { Log("ClosePath", ""); }

    void SetLineWidth(std::int32_t width) override { Log("SetLineWidth", Int(width)); }
    void SetStrokeGradient(const Layout::Gradient& gradient) override {
        Log("SetStrokeGradient", GradientText(gradient));
    }
    void SetStrokeColor(std::uint32_t argb) override { Log("SetStrokeColor", Color(argb)); }
    void SetFillColor(std::uint32_t argb) override { Log("SetFillColor", Color(argb)); }
    void SetFillGradient(const Layout::Gradient& gradient) override {
        Log("SetFillGradient", GradientText(gradient));
    }
    void SetLineStartCap(std::int32_t cap) override { Log("SetLineStartCap", Int(cap)); }
    void SetLineEndCap(std::int32_t cap) override { Log("SetLineEndCap", Int(cap)); }
    void SetLineJoin(std::int32_t join) override { Log("SetLineJoin", Int(join)); }
    void SetMiterLimit(double limit) override { Log("SetMiterLimit", Real(limit)); }
    void SetDashArray(Layout::Int32Span dashes) override {
        // An empty span adds nothing, so the line is then the bare name "SetDashArray" with no
        // blank after it.
        Log("SetDashArray", Ints(dashes.GetData(), dashes.GetCount()));
    }
    void SetFillRule(std::int32_t rule) override { Log("SetFillRule", Int(rule)); }
    void SetBlendMode(std::int32_t mode) override { Log("SetBlendMode", Int(mode)); }

    void HandleSignal(StringRef text) override { Log("HandleSignal", Text(text)); }
    void BeginTag(StringRef tag) override { Log("BeginTag", Text(tag)); }
    void EndTag(StringRef tag) override { Log("EndTag", Text(tag)); }
    void SetTextStyle(const Layout::TextStyleRecord& style) override {
        // The two colours are hexadecimal amid decimal fields, and the name comes last in quotes,
        // where blanks inside it cannot be taken for separators.
        Log("SetTextStyle", Int(style.m_word0) + Int(style.m_flags) + Int(style.m_font_size) +
                                Int(style.m_char_spacing) + Real(style.m_width_factor) +
                                Color(style.m_fill_color) + Color(style.m_stroke_color) +
                                Int(style.m_stroke_width) + Text(style.m_name));
    }
    void SetFont(const FontSupport::FontRequest& request, const std::int32_t (&metrics)[3],
                 FT::FreeTypeFace* face) override {
        // The face's address differs from run to run, so a test that expects the whole line has to
        // build this part with PointerText from its own face pointer.
        Log("SetFont",
            Text(request.ToString().AsStringRef()) + Ints(metrics, 3) + " " + PointerText(face));
    }
    void AddGlyphs(Layout::GlyphSpan glyphs) override {
        // The address and the count come first, then one group in parentheses for each glyph, with
        // no blanks inside it. The code point is a decimal number: "A" shows as 65. An empty span
        // ends after the count.
        std::string text = " " + PointerText(glyphs.GetData()) + Int(glyphs.GetCount());
        for (const Layout::PositionedGlyph& glyph : glyphs) {
            text += " (" + std::to_string(glyph.m_x) + "," + std::to_string(glyph.m_y) + "," +
                    std::to_string(glyph.m_glyph) + "," + std::to_string(glyph.m_advance) + "," +
                    std::to_string(glyph.m_code_point) + "," + std::to_string(glyph.m_marker) + ")";
        }
        Log("AddGlyphs", text);
    }
    void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t kind) override {
        Log("OnBoundingBox", Int(x) + Int(y) + Int(w) + Int(h) + Int(kind));
    }
    void OnImage(const Layout::ObjectDescription& o) override {
        // The image's bytes are not logged, only their address and length. The flags go through
        // Color, so they show as eight hexadecimal digits and not in decimal.
        Log("OnImage", " " + PointerText(o.m_data) + Int(o.m_data_length) + Color(o.m_flags) +
                           Int(o.m_width) + Int(o.m_height) + Real(o.m_crop[0]) +
                           Real(o.m_crop[1]) + Real(o.m_crop[2]) + Real(o.m_crop[3]) +
                           Real(o.m_opacity) + Real(o.m_rotation) + Real(o.m_axis_angles[0]) +
                           Real(o.m_axis_angles[1]) + Real(o.m_axis_angles[2]) +
                           Real(o.m_second_rotation) + " " + PointerText(o.m_data_provider) +
                           Text(o.m_name.AsStringRef()) + Int(o.m_repeat_x) + Int(o.m_repeat_y));
    }
    void SetContentFlag(std::int32_t value) override { Log("SetContentFlag", Int(value)); }

    void BeginPage(std::int32_t width, std::int32_t height) override {
        Log("BeginPage", Int(width) + Int(height));
    }
    void EndPage() override { Log("EndPage", ""); }
    void BeginDocument() override { Log("BeginDocument", ""); }
    void EndDocument() override { Log("EndDocument", ""); }
    void AddLink(const Layout::LinkDescription& link) override {
        Log("AddLink", Ints(link.m_values, 4) + Text(link.m_target));
    }
    void SetClipPath(Layout::ElementSpan path) override {
        // Only the number of elements is kept, so two different paths of the same length give the
        // same line.
        Log("SetClipPath", Int(path.GetCount()));
    }
    void PushClipPath(StringRef label, Layout::ElementSpan path) override {
        Log("PushClipPath", Text(label) + Int(path.GetCount()));
    }
    void PushReferenceClip(StringRef label, std::int32_t a, std::int32_t b, std::int32_t c,
                           std::int32_t d) override {
        Log("PushReferenceClip", Text(label) + Int(a) + Int(b) + Int(c) + Int(d));
    }
    void PopClipPath(StringRef label) override { Log("PopClipPath", Text(label)); }
    void PushTransform(StringRef label, const Matrix2D& m) override {
        Log("PushTransform", Text(label) + Real(m.m_a) + Real(m.m_b) + Real(m.m_c) + Real(m.m_d) +
                                 Real(m.m_h) + Real(m.m_v));
    }
    void PopTransform(StringRef label) override { Log("PopTransform", Text(label)); }
    void HandleKeyValue(StringRef a, StringRef b) override {
        Log("HandleKeyValue", Text(a) + Text(b));
    }
    void HandleMarker(StringRef text) override { Log("HandleMarker", Text(text)); }
    void MarkRefPosition(std::int32_t id_and_flags, const std::int32_t (&box)[4]) override {
        Log("MarkRefPosition", Int(id_and_flags) + Ints(box, 4));
    }
    void AddInternalData(const Layout::InternalStreamData& data) override {
        // Each word takes a blank and 16 digits, 34 characters for both, plus the closing null.
        // Zeros fill the front, so 255 shows as 00000000000000FF.
        char words[48];
        std::snprintf(words, sizeof words, " %016" PRIX64 " %016" PRIX64, data.m_word_a,
                      data.m_word_b);
        Log("AddInternalData", Int(data.m_data_type) + words);
    }
    void InvokeCallback(Layout::iContentCallback* callback, Layout::ElementSpan content) override {
        // The callback is not run here; its address and the number of elements are all that is
        // logged.
        Log("InvokeCallback", " " + PointerText(callback) + Int(content.GetCount()));
    }
    void AddFootnoteReference(std::int32_t a, std::int32_t b) override {
        Log("AddFootnoteReference", Int(a) + Int(b));
    }
    void PushDepthLevel(double value, bool relative) override {
        // The flag is written as 1 or 0.
        Log("PushDepthLevel", Real(value) + Int(relative ? 1 : 0));
    }
    void PopDepthLevel(double value, bool relative) override {
        Log("PopDepthLevel", Real(value) + Int(relative ? 1 : 0));
    }

private:
    // The 64-bit parameter holds every signed and unsigned 32-bit value, so counts and coordinates
    // share this helper without a change of sign.
    static std::string Int(std::int64_t value) { return " " + std::to_string(value); }
    // With a count of 0 the result is empty and the pointer is not read, so it may then be null.
    static std::string Ints(const std::int32_t* values, std::uint32_t count) {
        std::string text;
        for (std::uint32_t i = 0; i < count; ++i) {
            text += Int(values[i]);
        }
        return text;
    }
    static std::string Real(double value) {
        char text[32];
        // "%g" keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 2.0 gives
        // "2" and 1234567.0 gives "1.23457e+06". Values that differ only beyond the sixth digit
        // are therefore logged alike.
        std::snprintf(text, sizeof text, " %g", value);
        return text;
    }
    static std::string Color(std::uint32_t argb) {
        char text[16];
        // The eight digits keep leading zeros, so 0xFF shows as 000000FF and the alpha digits of a
        // fully transparent colour stay visible.
        std::snprintf(text, sizeof text, " %08" PRIX32, argb);
        return text;
    }
    static std::string Text(StringRef text) {
        // The length bounds the copy, so the text needs no closing null. Nothing is escaped: a
        // quote or line break in the text stands in the log as it is. An empty text shows as a
        // pair of quotes, which keeps its place among the arguments.
        return " \"" + std::string(text.DataOrEmpty(), text.Length()) + "\"";
    }
    static std::string GradientText(const Layout::Gradient& gradient) {
        std::string text = Int(gradient.m_kind) + Ints(gradient.m_geometry, 4);
        for (const Layout::GradientStop& stop : gradient.m_stops) {
            // substr(1) drops the blank that Color puts first, which ties the colour to its
            // offset: a stop at 0.5 in 0xFFFF0000 becomes " 0.5:FFFF0000".
            text += Real(stop.m_offset) + ":" + Color(stop.m_color).substr(1);
        }
        return text;
    }

    // Every override ends here with one entry. The arguments are empty or begin with a blank, so
    // nothing is put between them and the name; an override that passes text of its own must
    // supply that blank.
    void Log(const char* name, const std::string& arguments) {
        m_calls.push_back(name + arguments);
    }

    // In the order of the calls; it grows until Take empties it.
    Calls m_calls;
};

}  // namespace TestSupport
}  // namespace qel
