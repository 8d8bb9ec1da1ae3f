/*
 * Records drawing calls into a ContentBufferSink it owns and can play them back, measure them or
 * move them as one. The recording starts with a move that the constructor and Clear put there, and
 * the positions after it are relative, so Translate only has to rewrite that move. GetElements
 * gives the recorded units, ReplayInto hands them to another handler, and GetBoundingBox replays
 * them into a BBoxFindingStream. The scaling and rotating operations call Translate before and
 * after their own pass, so they depend on the same first element.
 */
#include "Layout/FlowDocument/ContentStream/BasicContentBuffer.h"

#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"
#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/BasicContentBuffer";

}  // namespace

BasicContentBuffer::BasicContentBuffer() : m_impl(std::make_unique<ContentBufferSink>()) {
    // This zero move has to be recorded although it goes nowhere: Translate raises on a recording
    // that does not begin with a move.
    m_impl->MoveRelative(0, 0);
}

// Defined here, where ContentBufferSink is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
BasicContentBuffer::~BasicContentBuffer() = default;

void BasicContentBuffer::Clear() {
    m_impl->Clear();
    // Clearing the sink drops the origin move too, so it is recorded again before any other call.
    m_impl->MoveRelative(0, 0);
}

ElementSpan BasicContentBuffer::GetElements() const {
    // A unique_ptr does not pass on the constness of its owner; the const reference keeps this
    // call to the sink's const members.
    const ContentBufferSink& sink = *m_impl;
    return sink.SavedStream(false);
}

// The handler calls from here to SetContentFlag leave all recording to the sink. A new kind of
// element with offsets also needs a case in OffsetsOf, or the geometric operations leave its
// offsets unchanged and lose track of the current point if it moves that point.
void BasicContentBuffer::MoveRelative(std::int32_t dx, std::int32_t dy) {
    m_impl->MoveRelative(dx, dy);
}

void BasicContentBuffer::LineRelative(std::int32_t dx, std::int32_t dy) {
    m_impl->LineRelative(dx, dy);
}

void BasicContentBuffer::CurveRelative(const std::int32_t (&values)[6]) {
    m_impl->CurveRelative(values);
}

void BasicContentBuffer::QuadCurveRelative(const std::int32_t (&values)[4]) {
    m_impl->QuadCurveRelative(values);
}

void BasicContentBuffer::ArcRelative(const ArcSegment& arc) {
    m_impl->ArcRelative(arc);
}

void BasicContentBuffer::RectRelative(std::int32_t x, std::int32_t y, std::int32_t w,
                                      std::int32_t h) {
    m_impl->RectRelative(x, y, w, h);
}

void BasicContentBuffer::ClosePath() {
    m_impl->ClosePath();
}

void BasicContentBuffer::SetLineWidth(std::int32_t width) {
    m_impl->SetLineWidth(width);
}

void BasicContentBuffer::SetStrokeGradient(const Gradient& gradient) {
    m_impl->SetStrokeGradient(gradient);
}

void BasicContentBuffer::SetStrokeColor(std::uint32_t argb) {
    m_impl->SetStrokeColor(argb);
}

void BasicContentBuffer::SetFillColor(std::uint32_t argb) {
    m_impl->SetFillColor(argb);
}

void BasicContentBuffer::SetFillGradient(const Gradient& gradient) {
    m_impl->SetFillGradient(gradient);
}

void BasicContentBuffer::SetLineStartCap(std::int32_t cap) {
    m_impl->SetLineStartCap(cap);
}

void BasicContentBuffer::SetLineEndCap(std::int32_t cap) {
    m_impl->SetLineEndCap(cap);
}

void BasicContentBuffer::SetLineJoin(std::int32_t join) {
    m_impl->SetLineJoin(join);
}

void BasicContentBuffer::SetMiterLimit(double limit) {
    m_impl->SetMiterLimit(limit);
}

void BasicContentBuffer::SetDashArray(Int32Span dashes) {
    m_impl->SetDashArray(dashes);
}

void BasicContentBuffer::SetFillRule(std::int32_t rule) {
    m_impl->SetFillRule(rule);
}

void BasicContentBuffer::SetBlendMode(std::int32_t mode) {
    m_impl->SetBlendMode(mode);
}

void BasicContentBuffer::HandleSignal(StringRef text) {
    m_impl->HandleSignal(text);
}

void BasicContentBuffer::BeginTag(StringRef tag) {
    m_impl->BeginTag(tag);
}

void BasicContentBuffer::EndTag(StringRef tag) {
    m_impl->EndTag(tag);
}

void BasicContentBuffer::SetTextStyle(const TextStyleRecord& style) {
    m_impl->SetTextStyle(style);
}

void BasicContentBuffer::SetFont(const FontSupport::FontRequest& request,
                                 const std::int32_t (&metrics)[3], FT::FreeTypeFace* face) {
    m_impl->SetFont(request, metrics, face);
}

void BasicContentBuffer::AddGlyphs(GlyphSpan glyphs) {
    m_impl->AddGlyphs(glyphs);
}

void BasicContentBuffer::OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w,
                                       std::int32_t h, std::int32_t kind) {
    m_impl->OnBoundingBox(x, y, w, h, kind);
}

void BasicContentBuffer::OnImage(const ObjectDescription& object) {
    m_impl->OnImage(object);
}

void BasicContentBuffer::SetContentFlag(std::int32_t value) {
    m_impl->SetContentFlag(value);
}

IntBox BasicContentBuffer::GetBoundingBox() const {
    BBoxFindingStream finder(false);
    // Nothing is cached: each call measures the whole recording afresh, so the result reflects
    // earlier changes. An origin of (5, 5) and a line of (10, 0) give a box at (5, 5), 10 wide and
    // 0 high.
    ReplayInto(finder);
    return finder.GetBox();
}

void BasicContentBuffer::ReplayInto(iBasicContentHandler& handler) const {
    // The whole span goes over in one call. Its origin move is relative as well, so the drawing
    // lands relative to the handler's current point.
    handler.AddBasicElements(GetElements());
}

void BasicContentBuffer::Translate(std::int32_t dx, std::int32_t dy) {
    // The count is tested first, so that element 0 is not read from an empty recording.
    if (m_impl->GetElementCount() == 0 ||
        m_impl->ElementAt(0)->m_op_and_int.m_element_type != eMoveRelative) {
        RaiseLayoutAssert("m_impl->SavedStream()[0].m_op_and_int.m_element_type == eMoveRelative",
                          290, kFile, "Translate");
    }
    uStreamContent* origin = m_impl->ElementAt(0);
    // Words 2 and 3 of a move hold its x and y offsets. An origin of (3, 4) translated by (10, -2)
    // becomes (13, 2), and successive translations add up in this one element.
    WriteWord(origin, 2, ReadWord(origin, 2) + dx);
    WriteWord(origin, 3, ReadWord(origin, 3) + dy);
}

}  // namespace Layout
}  // namespace qel
