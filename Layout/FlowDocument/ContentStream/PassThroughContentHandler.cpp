/*
 * Relays each content operation to the next handler with its arguments unchanged, so that a
 * derived stream overrides only the operations it wants to alter. Derived streams also call these
 * versions to send their own output on, as FontReplacingContentStream does. An override that does
 * not call its base version ends the operation there. Most operations go through Counted(), a few
 * directly through Downstream().
 */
#include "Layout/FlowDocument/ContentStream/PassThroughContentHandler.h"

namespace qel {
namespace Layout {

void PassThroughContentHandler::MoveRelative(std::int32_t dx, std::int32_t dy) {
    Counted().MoveRelative(dx, dy);
}

void PassThroughContentHandler::LineRelative(std::int32_t dx, std::int32_t dy) {
    Counted().LineRelative(dx, dy);
}

// The array reference fixes the number of values at six at compile time, so no length is passed
// along.
void PassThroughContentHandler::CurveRelative(const std::int32_t (&values)[6]) {
    Counted().CurveRelative(values);
}

void PassThroughContentHandler::QuadCurveRelative(const std::int32_t (&values)[4]) {
    Counted().QuadCurveRelative(values);
}

void PassThroughContentHandler::ArcRelative(const ArcSegment& arc) {
    Counted().ArcRelative(arc);
}

// Relayed as one rectangle; the default version would break it into path operations and the next
// handler would not receive the rectangle as such.
void PassThroughContentHandler::RectRelative(std::int32_t x, std::int32_t y, std::int32_t w,
                                             std::int32_t h) {
    Counted().RectRelative(x, y, w, h);
}

void PassThroughContentHandler::ClosePath() {
    Counted().ClosePath();
}

void PassThroughContentHandler::SetLineWidth(std::int32_t width) {
    Counted().SetLineWidth(width);
}

void PassThroughContentHandler::SetStrokeGradient(const Gradient& gradient) {
    Counted().SetStrokeGradient(gradient);
}

void PassThroughContentHandler::SetStrokeColor(std::uint32_t argb) {
    Counted().SetStrokeColor(argb);
}

void PassThroughContentHandler::SetFillColor(std::uint32_t argb) {
    Counted().SetFillColor(argb);
}

void PassThroughContentHandler::SetFillGradient(const Gradient& gradient) {
    Counted().SetFillGradient(gradient);
}

void PassThroughContentHandler::SetLineStartCap(std::int32_t cap) {
    Counted().SetLineStartCap(cap);
}

void PassThroughContentHandler::SetLineEndCap(std::int32_t cap) {
    Counted().SetLineEndCap(cap);
}

void PassThroughContentHandler::SetLineJoin(std::int32_t join) {
    Counted().SetLineJoin(join);
}

void PassThroughContentHandler::SetMiterLimit(double limit) {
    Counted().SetMiterLimit(limit);
}

// The span is handed on as a view and nothing is stored here.
void PassThroughContentHandler::SetDashArray(Int32Span dashes) {
    Counted().SetDashArray(dashes);
}

void PassThroughContentHandler::SetFillRule(std::int32_t rule) {
    Counted().SetFillRule(rule);
}

void PassThroughContentHandler::SetBlendMode(std::int32_t mode) {
    Counted().SetBlendMode(mode);
}

void PassThroughContentHandler::HandleSignal(StringRef text) {
    Counted().HandleSignal(text);
}

void PassThroughContentHandler::BeginTag(StringRef tag) {
    Counted().BeginTag(tag);
}

void PassThroughContentHandler::EndTag(StringRef tag) {
    Counted().EndTag(tag);
}

void PassThroughContentHandler::SetTextStyle(const TextStyleRecord& style) {
    Counted().SetTextStyle(style);
}

// FontReplacingContentStream calls this by its qualified name, since a plain call would enter its
// own override and start another replacement search. The face may be null and is passed on as it
// is.
void PassThroughContentHandler::SetFont(const FontSupport::FontRequest& request,
                                        const std::int32_t (&metrics)[3], FT::FreeTypeFace* face) {
    Counted().SetFont(request, metrics, face);
}

// Flush calls this once for each run of glyphs with the same face. Its span points into a pending
// list that is cleared afterwards, so it is good only for the duration of the call.
void PassThroughContentHandler::AddGlyphs(GlyphSpan glyphs) {
    Counted().AddGlyphs(glyphs);
}

void PassThroughContentHandler::OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w,
                                              std::int32_t h, std::int32_t kind) {
    Counted().OnBoundingBox(x, y, w, h, kind);
}

void PassThroughContentHandler::OnImage(const ObjectDescription& object) {
    Counted().OnImage(object);
}

void PassThroughContentHandler::SetContentFlag(std::int32_t value) {
    Counted().SetContentFlag(value);
}

// Page and document calls are relayed one by one with no record of what is open; pairing them is
// up to the caller.
void PassThroughContentHandler::BeginPage(std::int32_t width, std::int32_t height) {
    Counted().BeginPage(width, height);
}

void PassThroughContentHandler::EndPage() {
    Counted().EndPage();
}

void PassThroughContentHandler::BeginDocument() {
    Counted().BeginDocument();
}

void PassThroughContentHandler::EndDocument() {
    Counted().EndDocument();
}

void PassThroughContentHandler::AddLink(const LinkDescription& link) {
    Counted().AddLink(link);
}

// The path travels as recorded elements and is not replayed here, so a derived stream that
// overrides the line or curve operations does not see its segments through them.
void PassThroughContentHandler::SetClipPath(ElementSpan path) {
    Counted().SetClipPath(path);
}

void PassThroughContentHandler::PushClipPath(StringRef label, ElementSpan path) {
    Counted().PushClipPath(label, path);
}

void PassThroughContentHandler::PushReferenceClip(StringRef label, std::int32_t a, std::int32_t b,
                                                  std::int32_t c, std::int32_t d) {
    Counted().PushReferenceClip(label, a, b, c, d);
}

// No stack is kept here for clips or transforms; the label goes on exactly as the caller gave it.
void PassThroughContentHandler::PopClipPath(StringRef label) {
    Counted().PopClipPath(label);
}

void PassThroughContentHandler::PushTransform(StringRef label, const Matrix2D& matrix) {
    Counted().PushTransform(label, matrix);
}

void PassThroughContentHandler::PopTransform(StringRef label) {
    Counted().PopTransform(label);
}

void PassThroughContentHandler::HandleKeyValue(StringRef a, StringRef b) {
    Counted().HandleKeyValue(a, b);
}

void PassThroughContentHandler::HandleMarker(StringRef text) {
    Counted().HandleMarker(text);
}

// This and the next three operations use Downstream() directly, so a change to Counted() does not
// affect them.
void PassThroughContentHandler::MarkRefPosition(std::int32_t id_and_flags,
                                                const std::int32_t (&box)[4]) {
    Downstream().MarkRefPosition(id_and_flags, box);
}

void PassThroughContentHandler::AddInternalData(const InternalStreamData& data) {
    Downstream().AddInternalData(data);
}

// The callback is neither run nor examined here; it and its content elements go on together for a
// later handler to deal with.
void PassThroughContentHandler::InvokeCallback(iContentCallback* callback, ElementSpan content) {
    Downstream().InvokeCallback(callback, content);
}

void PassThroughContentHandler::AddFootnoteReference(std::int32_t a, std::int32_t b) {
    Downstream().AddFootnoteReference(a, b);
}

// Depth levels go through Counted() again. No current depth is held here, so a pop brings its own
// value and relative flag.
void PassThroughContentHandler::PushDepthLevel(double value, bool relative) {
    Counted().PushDepthLevel(value, relative);
}

void PassThroughContentHandler::PopDepthLevel(double value, bool relative) {
    Counted().PopDepthLevel(value, relative);
}

}  // namespace Layout
}  // namespace qel
