// The callbacks that turn FreeType glyph outlines into path data.
#include "FontSupport/GlyphOutline.h"

namespace qel {
namespace FT {

namespace {

GlyphPathSink& SinkOf(void* sink) {
    return *static_cast<GlyphPathSink*>(sink);
}

// Appends the outline point with y negated and makes it the current point.
void AddEnd(GlyphPathSink& sink, const FT_Vector* to) {
    sink.current_x = static_cast<double>(to->x);
    sink.current_y = -static_cast<double>(to->y);
    sink.coordinates->push_back(sink.current_x);
    sink.coordinates->push_back(sink.current_y);
}

void AddPoint(GlyphPathSink& sink, const FT_Vector* point) {
    sink.coordinates->push_back(static_cast<double>(point->x));
    sink.coordinates->push_back(-static_cast<double>(point->y));
}

}  // namespace

int GlyphOutlineMoveTo(const FT_Vector* to, void* user) {
    GlyphPathSink& sink = SinkOf(user);
    if (!sink.codes->empty()) {
        sink.codes->push_back(6);
    }
    sink.codes->push_back(1);
    AddEnd(sink, to);
    return 0;
}

int GlyphOutlineLineTo(const FT_Vector* to, void* user) {
    GlyphPathSink& sink = SinkOf(user);
    sink.codes->push_back(2);
    AddEnd(sink, to);
    return 0;
}

int GlyphOutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    GlyphPathSink& sink = SinkOf(user);
    if (!sink.cubic_only) {
        sink.codes->push_back(4);
        AddPoint(sink, control);
        AddEnd(sink, to);
        return 0;
    }
    // The cubic through the same points: (p0 + 2c) / 3 and (2c + p3) / 3, y negated as the
    // current point already is.
    const double cx = static_cast<double>(control->x);
    const double cy = -static_cast<double>(control->y);
    const double tx = static_cast<double>(to->x);
    const double ty = -static_cast<double>(to->y);
    sink.codes->push_back(3);
    sink.coordinates->insert(sink.coordinates->end(),
                             {(sink.current_x + 2 * cx) / 3, (sink.current_y + 2 * cy) / 3,
                              (2 * cx + tx) / 3, (2 * cy + ty) / 3});
    AddEnd(sink, to);
    return 0;
}

int GlyphOutlineCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                        void* user) {
    GlyphPathSink& sink = SinkOf(user);
    sink.codes->push_back(3);
    AddPoint(sink, control1);
    AddPoint(sink, control2);
    AddEnd(sink, to);
    return 0;
}

const FT_Outline_Funcs& GlyphOutlineCallbacks() {
    static const FT_Outline_Funcs kCallbacks = {
        &GlyphOutlineMoveTo, &GlyphOutlineLineTo, &GlyphOutlineConicTo, &GlyphOutlineCubicTo, 0, 0};
    return kCallbacks;
}

}  // namespace FT
}  // namespace qel
