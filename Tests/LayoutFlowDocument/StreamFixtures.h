// The fixtures of the tests of the layout content stream: hand-built unit streams, a drawing
// that makes every recordable call once, and the failed layout checks the tests look at.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/Matrix2D.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {

using Units = std::vector<uStreamContent>;

// GoogleTest finds this overload by argument-dependent lookup when it prints a value in a failed
// expectation, so it has to stay in the type's own namespace; elsewhere the test would fall back
// to another form of output.
inline void PrintTo(const IntBox& box, std::ostream* out) {
    *out << "{" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << "}";
}
inline void PrintTo(const IntPoint& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

// A unit of two words.
inline uStreamContent Unit(std::int32_t first, std::int32_t second) {
    return uStreamContent{{first, second}};
}

// Built from the vector's own buffer and size, so keep the vector alive and unresized while the
// span is in use.
inline ElementSpan Span(const Units& units) {
    return ElementSpan(units.data(), static_cast<std::uint32_t>(units.size()));
}

// The glyph records that DrawEveryOperation draws.
inline const PositionedGlyph kGlyphs[2] = {{1, 2, 3, 4, 65, 0}, {5, 6, 7, 8, 66, 1}};

// Makes every recordable call of the interface once, with arguments that tell the calls apart:
// 43 calls that a pass-through counts and 4 that it does not.
inline void DrawEveryOperation(iContentHandler& handler) {
    // The order gives coverage, not a well-formed document: a page opens and closes before
    // BeginDocument, and links, clips and transforms come after EndDocument. A handler that
    // enforces nesting cannot be driven by this function.
    handler.MoveRelative(1, -2);
    handler.LineRelative(3, 4);
    handler.CurveRelative({1, 2, 3, 4, 5, 6});
    handler.QuadCurveRelative({7, 8, 9, 10});
    ArcSegment arc;
    arc.m_rx = 10;
    arc.m_ry = 20;
    arc.m_dx = 30;
    arc.m_dy = -40;
    arc.m_rotation = 0.5;
    arc.m_arc_kind = 3;
    handler.ArcRelative(arc);
    handler.RectRelative(1, 2, 30, 40);
    handler.ClosePath();
    handler.SetLineWidth(80);
    Gradient gradient;
    gradient.m_kind = 1;
    gradient.m_geometry[0] = 10;
    gradient.m_geometry[1] = 20;
    gradient.m_geometry[2] = 300;
    gradient.m_geometry[3] = -400;
    gradient.m_stops.PushBack({0, 0xFF000000u});
    gradient.m_stops.PushBack({0.25, 0xFF00FF00u});
    gradient.m_stops.PushBack({1, 0xFF0000FFu});
    handler.SetStrokeGradient(gradient);
    handler.SetStrokeColor(0x80FF0000u);
    handler.SetFillColor(0xFF00FF00u);
    // The fill gets the same gradient object as the stroke, so in a record only the name of the
    // call tells the two apart.
    handler.SetFillGradient(gradient);
    // The two caps get different values, so a handler that swaps start and end is noticed.
    handler.SetLineStartCap(1);
    handler.SetLineEndCap(3);
    handler.SetLineJoin(2);
    handler.SetMiterLimit(4.5);
    // A local array: a handler that needs the dashes after this function returns has to copy them.
    const std::int32_t dashes[3] = {10, 20, 30};
    handler.SetDashArray(Int32Span(dashes, 3));
    handler.SetFillRule(2);
    handler.SetBlendMode(5);
    handler.HandleSignal("{{URL}}");
    handler.BeginTag("<<Table::");
    handler.EndTag("<<Table::");
    TextStyleRecord style;
    style.m_word0 = 7;
    style.m_flags = 0x8000;
    style.m_font_size = 480;
    style.m_char_spacing = -3;
    style.m_width_factor = 0.75;
    style.m_fill_color = 0xFF112233u;
    style.m_stroke_color = 0xFF445566u;
    style.m_stroke_width = 12;
    style.m_name = "Body Text";
    handler.SetTextStyle(style);
    handler.SetFont(FontSupport::FontRequest(StringRef("DejaVu Sans Bold")), {480, -120, 7},
                    nullptr);
    handler.AddGlyphs(GlyphSpan(kGlyphs, 2));
    handler.OnBoundingBox(-1, -2, 3, 4, 8);
    // The flags are set by hand, apart from the values. Each of the seven bits has its value
    // filled in below, so an optional value added here needs its bit as well.
    ObjectDescription object;
    object.m_flags = ObjectDescription::kCrop | ObjectDescription::kRotation |
                     ObjectDescription::kAxisAngles | ObjectDescription::kOpacity |
                     ObjectDescription::kName | ObjectDescription::kRepeat |
                     ObjectDescription::kSecondRotation;
    object.m_data_length = 17;
    object.m_width = 400;
    object.m_height = 300;
    // Both crop values are exact in binary (1/8 and 1/2), so converting them between float and
    // double cannot change them.
    object.m_crop[0] = 0.125f;
    object.m_crop[3] = 0.5f;
    object.m_opacity = 0.5;
    object.m_rotation = 90;
    object.m_axis_angles[2] = 30;
    object.m_second_rotation = -45;
    object.m_name.Assign("images/logo.png");
    object.m_repeat_x = 3;
    object.m_repeat_y = -2;
    handler.OnImage(object);
    handler.SetContentFlag(-5);
    handler.BeginPage(24480, 31680);
    handler.EndPage();
    handler.BeginDocument();
    handler.EndDocument();
    LinkDescription link;
    link.m_values[0] = 1;
    link.m_values[3] = -4;
    link.m_target = "https://example.org/";
    handler.AddLink(link);
    // One unit for the move, one for its operands (5, 6) and one to close. The vector is shared by
    // the three calls below that take a path, so it must outlive the last of them.
    const Units path = {Unit(eMoveRelative, 0), Unit(5, 6), Unit(eClosePath, 0)};
    handler.SetClipPath(Span(path));
    handler.PushClipPath("page_content_clipping", Span(path));
    handler.PushReferenceClip("ref", 1, 2, 3, 4);
    handler.PopClipPath("page_content_clipping");
    handler.PushTransform("page_content_transform", Matrix2D(1, 0.5, -0.5, 1, 10, -20));
    handler.PopTransform("page_content_transform");
    handler.HandleKeyValue("k", "value of 9");
    handler.HandleMarker("marker");
    handler.MarkRefPosition(15, {1, 2, 3, 4});
    InternalStreamData data;
    data.m_data_type = 1;
    // The halves of each word differ, so a stream that splits a word into 32-bit units and joins
    // them in the wrong order gives another value.
    data.m_word_a = 0x0123456789ABCDEFull;
    data.m_word_b = 0x0000000700000008ull;
    handler.AddInternalData(data);
    // The callback is null here, so a handler run through this fixture has to cope with that.
    handler.InvokeCallback(nullptr, Span(path));
    handler.AddFootnoteReference(6, 7);
    handler.PushDepthLevel(2.5, true);
    handler.PopDepthLevel(-1, false);
}

// The pieces of a raised Layout::LayoutAssertException; "none" as the message when `action`
// raises none and "other" when it raises another exception.
struct FailedCheck {
    std::string message;
    std::string condition;
    std::string file;
    std::string function;
    // Stays 0, and the strings other than the message stay empty, unless a LayoutAssertException
    // was caught.
    std::int32_t line = 0;
};

template <class tAction>
FailedCheck CaughtCheck(tAction action) {
    FailedCheck failed;
    try {
        action();
        // Reached only when the action returns normally; a throw skips it.
        failed.message = "none";
    } catch (const LayoutAssertException& e) {
        // The pieces are stored in the result's own strings, because the exception object may be
        // gone once this handler ends.
        failed.message = e.GetMessage();
        failed.condition = e.GetCondition();
        failed.file = e.GetFileName();
        failed.function = e.GetFunction();
        failed.line = e.GetLine();
    } catch (...) {
        // Without this branch another exception would leave the helper and end the test before its
        // expectations ran.
        failed.message = "other";
    }
    return failed;
}

}  // namespace Layout
}  // namespace qel
