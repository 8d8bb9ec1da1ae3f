// The flow output's path and span writers: pending paths written with their paint attributes
// and structure tags, gradient soft masks, tagged text spans and the page pen.
#include "PDF/Layout/FlowPathFlush.h"

#include <vector>

#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Layout/FlowGradients.h"
#include "PDF/Layout/StructTag.h"
#include "PDF/Layout/StructTagTree.h"
#include "PDF/Rect.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Writes collected paths and text spans to the page, each wrapped in marked content when it has a
// structure tag. FlushPath turns the pending path state into one element in a fixed order: opening
// tag, colours, gradients, soft mask, line style, path, closing tag. BeginTextSpan flushes the
// path first, so that drawing order is kept, and EndTextObject closes what it opened. The pending
// flag, the text pointer and the open-span flag in the shared states tell these functions whether
// there is anything to write or close.
bool IsPainted(std::uint32_t argb) {
    return (argb >> 24) != 0;
}

bool IsTransparentGradient(const Layout::Gradient* gradient) {
    return gradient != nullptr && HasTransparentStop(*gradient);
}

// The layout's cap and join codes 1, 2, 3 as the PDF values 1, 0, 2; -1 for "not set".
std::int32_t LineStyleOf(std::int32_t code) {
    switch (code) {
        case 1:
            return 1;
        case 2:
            return 0;
        case 3:
            return 2;
        // The caller skips negative values, leaving the cap or join of the graphics state as it
        // is.
        default:
            return -1;
    }
}

// The trailing move-tos dropped with their points, and a close after the last segment that
// draws.
void InsertClose(Element& path) {
    const std::uint8_t* const data = path.GetSegmentCodes();
    std::vector<std::uint8_t> codes(data, data + path.GetSegmentCodeCount());
    std::size_t at = codes.size();
    // A close after a trailing move-to would act on that empty subpath and not on the drawn one.
    // Codes 1, 2, 2, 1 with eight coordinates thus become 1, 2, 2, 6 with six.
    while (at > 0 && codes[at - 1] == 1) {
        --at;
    }
    const std::int32_t dropped = static_cast<std::int32_t>(2 * (codes.size() - at));
    codes.resize(at);
    codes.push_back(6);
    path.SetSegmentCodes(codes.data(), static_cast<std::int32_t>(codes.size()));
    const std::int32_t coordinates = path.GetPathCoordinateCount();
    if (dropped > 0 && coordinates >= dropped) {
        // The coordinates are copied out first, because the source pointer belongs to the path
        // that is about to be changed.
        const std::vector<double> kept(path.GetPathCoordinates(),
                                       path.GetPathCoordinates() + coordinates - dropped);
        path.SetPathCoordinates(kept.data(), static_cast<std::int32_t>(kept.size()));
    }
}

// One side of the mask: the gradient's alpha pattern, or white.
void SetMaskPaint(FlowPathState& state, SDF::SDFDoc& doc, const Layout::Gradient* gradient,
                  GState& gs, bool stroke) {
    if (gradient != nullptr) {
        const PatternColor pattern =
            MakeGradientPattern(state.m_gradient_origin, doc, *gradient, true);
        if (stroke) {
            gs.SetStrokeColorSpace(ColorSpace::SharedPatternHandle());
            gs.SetStrokePattern(pattern);
        } else {
            gs.SetFillColorSpace(ColorSpace::SharedPatternHandle());
            gs.SetFillPattern(pattern);
        }
        return;
    }
    // White is full luminosity, so the side without a gradient stays fully visible through the
    // mask.
    ColorComponents white(1, 0, 0, 0);
    white.SetCount(1);
    if (stroke) {
        gs.SetStrokeColorSpace(ColorSpace::CreateDeviceGray());
        gs.SetStrokeColor(white);
    } else {
        gs.SetFillColorSpace(ColorSpace::CreateDeviceGray());
        gs.SetFillColor(white);
    }
}

}  // namespace

// Codes 4 and 9 are renumbered to 11 and 10, while 2, 3 and 5 to 8 pass unchanged. Any other code
// leaves the blend mode already in the graphics state.
void SetBlendModeFromLayoutCode(GState& gs, std::int32_t code) {
    switch (code) {
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
            gs.SetBlendMode(code);
            break;
        case 4:
            gs.SetBlendMode(11);
            break;
        case 9:
            gs.SetBlendMode(10);
            break;
        default:
            break;
    }
}

// Artifacts get no content id and so stay out of the structure tree. Other tags take the next id,
// which must be the same in the properties and in the tag for the tree to find the content. The
// caller has to write the matching end.
Element* BeginTagContent(ElementBuilder& builder, StructTag& tag, StructTagTree& tags,
                         const char* type) {
    std::unique_ptr<SDF::Obj> properties(new SDF::Dict());
    if (tag.IsArtifact()) {
        properties->PutName("Type", "Pagination");
        return builder.CreateMarkedContentBeginOwned("Artifact", properties);
    }
    const std::int32_t mcid = tags.NextMarkedContentId();
    properties->PutNumber("MCID", mcid);
    tag.AddMarkedContentId(mcid);
    return builder.CreateMarkedContentBeginOwned(type, properties);
}

// Draws the same outline into a form of its own, with the gradients' alpha as brightness, which a
// luminosity mask turns back into opacity. A local builder and writer keep the page's own path and
// stream untouched.
SoftMask MakeGradientSoftMask(FlowPathState& state, SDF::SDFDoc& doc, const Layout::Gradient* fill,
                              const Layout::Gradient* stroke_gradient, bool stroke, double width,
                              Element& path) {
    ElementWriter writer;
    writer.BeginNewStream(doc, true);
    ElementBuilder builder;
    Element& mask = *builder.CreatePath(path.GetPathCoordinates(), path.GetPathCoordinateCount(),
                                        path.GetSegmentCodes(), path.GetSegmentCodeCount());
    mask.SetFillFlag(true);
    GState& gs = *mask.GetGState();
    SetMaskPaint(state, doc, fill, gs, false);
    if (stroke) {
        mask.SetStrokeFlag(true);
        SetMaskPaint(state, doc, stroke_gradient, gs, true);
        // The same width as on the page, so that the mask covers the whole stroke.
        gs.SetLineWidth(width);
    }
    writer.WriteElement(mask);
    SDF::Obj* const form = writer.End();
    form->PutName("Type", "XObject");
    form->PutName("Subtype", "Form");
    Rect box;
    mask.GetBBox(box);
    box.Normalize();
    form->PutRect("BBox", box.m_x1, box.m_y1, box.m_x2, box.m_y2);
    // A luminosity mask needs its form to be a transparency group with a colour space in which
    // brightness is computed.
    SDF::Obj* const group = form->PutDict("Group");
    group->PutName("CS", "DeviceRGB");
    group->PutName("S", "Transparency");
    SDF::Obj* const dict = doc.AddObj(new SDF::Dict());
    dict->PutName("S", "Luminosity");
    dict->PutName("Type", "Mask");
    dict->Put(SDF::Name("G"), form);
    return SoftMask(dict);
}

void FlushPath(FlowPathState& state) {
    Element& path = state.mp_path_builder->GetImpl();
    GState& gs = *path.GetGState();
    // Even with no path to write, a soft mask left by an earlier path is removed, or it would go
    // on to affect what is drawn next.
    if (!state.m_pending) {
        if (gs.GetSoftMask() != nullptr) {
            gs.SetSoftMask(nullptr);
        }
        return;
    }
    // The tag is opened with a separate builder, since the element of the path builder is the
    // pending path itself.
    if (state.mp_tag != nullptr) {
        Element* begin;
        // Paths of a table or a row are marked as artifacts without a content id, so they do not
        // become content of the table's structure.
        if (state.mp_tag->IsTable() || state.mp_tag->IsTableRow()) {
            begin = state.mp_tag_builder->CreateMarkedContentBegin("Artifact");
        } else {
            begin = BeginTagContent(*state.mp_tag_builder, *state.mp_tag, *state.mp_tags, "Div");
        }
        state.mp_writer->WriteElement(*begin);
    }
    state.mp_path_builder->GetImpl().MarkElementReady();
    path.SetStrokeFlag(true);
    if (IsPainted(state.m_stroke_argb)) {
        gs.SetStrokeColorARGB(state.m_stroke_argb, state.m_color_space);
    } else {
        path.SetStrokeFlag(false);
    }
    if (IsPainted(state.m_fill_argb)) {
        gs.SetFillColorARGB(state.m_fill_argb, state.m_color_space);
        path.SetFillFlag(true);
    } else {
        path.SetFillFlag(false);
    }
    const Layout::Gradient* const fill_gradient = state.m_fill_gradient.get();
    const Layout::Gradient* const stroke_gradient = state.m_stroke_gradient.get();
    // Set after the plain colours so that a gradient wins, and it turns painting on even where the
    // plain colour has zero alpha.
    if (fill_gradient != nullptr) {
        gs.SetFillColorSpace(ColorSpace::SharedPatternHandle());
        gs.SetFillPattern(
            MakeGradientPattern(state.m_gradient_origin, *state.mp_doc, *fill_gradient, false));
        path.SetFillFlag(true);
    }
    if (stroke_gradient != nullptr) {
        gs.SetStrokeColorSpace(ColorSpace::SharedPatternHandle());
        gs.SetStrokePattern(
            MakeGradientPattern(state.m_gradient_origin, *state.mp_doc, *stroke_gradient, false));
        path.SetStrokeFlag(true);
    }
    // Shading patterns carry no opacity of their own, so a see-through stop needs a soft mask. The
    // mask covers the whole element: if the path has a stroke, it must be drawn in the mask too,
    // or its outer half would vanish.
    if (IsTransparentGradient(fill_gradient)) {
        const bool stroke = stroke_gradient != nullptr || IsPainted(state.m_stroke_argb);
        const SoftMask mask = MakeGradientSoftMask(
            state, *state.mp_doc, fill_gradient, stroke_gradient, stroke, state.m_line_width, path);
        gs.SetSoftMask(&mask);
    } else if (IsTransparentGradient(stroke_gradient)) {
        const SoftMask mask = MakeGradientSoftMask(state, *state.mp_doc, fill_gradient,
                                                   stroke_gradient, true, state.m_line_width, path);
        gs.SetSoftMask(&mask);
    } else if (gs.GetSoftMask() != nullptr) {
        gs.SetSoftMask(nullptr);
    }
    // Zero stands for a limit that was not given and keeps the current one.
    if (state.m_miter_limit != 0) {
        gs.SetMiterLimit(state.m_miter_limit);
    }
    const std::int32_t join = LineStyleOf(state.m_join_code);
    if (join >= 0) {
        gs.SetLineJoin(join);
    }
    const std::int32_t cap = LineStyleOf(state.m_cap_code);
    if (cap >= 0) {
        gs.SetLineCap(cap);
    }
    SetBlendModeFromLayoutCode(gs, state.m_blend_code);
    if (state.m_close) {
        InsertClose(path);
    }
    // Set for each path, so that the dashes of the one before do not carry over.
    gs.SetDash(state.m_dashes, 0);
    // Selects the even-odd rule, by which a contour inside another leaves a hole whatever its
    // direction.
    path.SetFillNonzero(false);
    gs.SetLineWidth(state.m_line_width);
    state.mp_writer->WriteElement(path);
    if (state.mp_tag != nullptr) {
        state.mp_writer->WriteElement(*state.mp_path_builder->CreateMarkedContentEnd());
    }
    // Cleared after the write, so a second flush does not draw the path again.
    state.m_pending = false;
}

void BeginTextSpan(FlowTextState& state, StructTag* tag) {
    // Comes before the span's marked content begins, or the path would land inside the wrong tag.
    FlushPath(*state.mp_path);
    if (tag != nullptr) {
        state.mp_writer->WriteElement(
            *BeginTagContent(*state.mp_text_builder, *tag, *state.mp_tags, "Span"));
        state.m_span_open = true;
    }
    ElementBuilderImpl& text = state.mp_text_builder->GetImpl();
    text.PrepareNewElement();
    text.BT();
    text.SetTextFont(state.m_font, state.m_font_size);
    state.mp_text = &text;
    GState& gs = text.GetGStateImpl();
    std::int32_t render_mode = 0;
    // An outline needs both a width and a visible colour; then mode 2 fills and strokes the
    // glyphs, otherwise mode 0 only fills them.
    if (state.m_outline_width != 0 && IsPainted(state.m_stroke_argb)) {
        gs.SetStrokeColorARGB(state.m_stroke_argb, state.m_color_space);
        gs.SetLineWidth(state.m_outline_width);
        gs.SetLineCap(0);
        gs.SetLineJoin(0);
        render_mode = 2;
    }
    gs.SetFillColorARGB(state.m_fill_argb, state.m_color_space);
    gs.SetTextRenderMode(render_mode);
    // A mask set for a path with a see-through gradient must not reach the text.
    if (gs.GetSoftMask() != nullptr) {
        gs.SetSoftMask(nullptr);
    }
    state.mp_writer->WriteElement(text);
}

void EndTextObject(FlowTextState& state) {
    // With no text object open there is nothing to close, so callers need not check first.
    if (state.mp_text == nullptr) {
        return;
    }
    state.mp_writer->WriteElement(*state.mp_text_builder->CreateTextEnd());
    state.mp_text = nullptr;
    // The text object was begun inside the marked content, so its end is written before the
    // span's.
    if (state.m_span_open) {
        state.mp_writer->WriteElement(*state.mp_text_builder->CreateMarkedContentEnd());
        state.m_span_open = false;
    }
}

void ApplyFlowPen(const FlowPageState& page) {
    if (page.mp_builder == nullptr) {
        return;
    }
    GState& gs = page.mp_builder->GetImpl().GetGStateImpl();
    gs.SetStrokeColorARGB(page.m_pen_argb, page.m_color_space);
    gs.SetLineWidth(page.m_pen_width);
    gs.SetLineCap(0);
    gs.SetLineJoin(0);
    // The stroke colour and width are set in any case; the render mode decides whether they show.
    // A zero width has to be caught here, since PDF draws it as the thinnest possible line.
    gs.SetTextRenderMode(page.m_pen_width == 0 || (page.m_pen_argb >> 24) == 0 ? 0 : 2);
}

}  // namespace PDF
}  // namespace qel
