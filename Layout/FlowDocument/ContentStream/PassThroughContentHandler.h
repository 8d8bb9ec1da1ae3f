// The content handler that forwards every call to a downstream handler, counting the drawing
// calls, the base of every filter.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/ContentStream/ContentHandler.h"

namespace qel {
namespace Layout {

// Each operation asks Downstream() once for its target and calls the same operation there with
// the arguments unchanged (views as views, records by reference). Every operation except
// MarkRefPosition, AddInternalData, InvokeCallback and AddFootnoteReference first adds 1 to
// the pass-through counter. The replay operations are not forwarded: they dispatch each element
// into this handler's own operations, so an override filters replayed content too. The
// downstream handler is not owned and must outlive the forwarding.
class PassThroughContentHandler : public iContentHandler {
public:
    explicit PassThroughContentHandler(iContentHandler& downstream) : mp_downstream(&downstream) {}

    void MoveRelative(std::int32_t dx, std::int32_t dy) override;
    void LineRelative(std::int32_t dx, std::int32_t dy) override;
    void CurveRelative(const std::int32_t (&values)[6]) override;
    void QuadCurveRelative(const std::int32_t (&values)[4]) override;
    void ArcRelative(const ArcSegment& arc) override;
    void RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void ClosePath() override;

    void SetLineWidth(std::int32_t width) override;
    void SetStrokeGradient(const Gradient& gradient) override;
    void SetStrokeColor(std::uint32_t argb) override;
    void SetFillColor(std::uint32_t argb) override;
    void SetFillGradient(const Gradient& gradient) override;
    void SetLineStartCap(std::int32_t cap) override;
    void SetLineEndCap(std::int32_t cap) override;
    void SetLineJoin(std::int32_t join) override;
    void SetMiterLimit(double limit) override;
    void SetDashArray(Int32Span dashes) override;
    void SetFillRule(std::int32_t rule) override;
    void SetBlendMode(std::int32_t mode) override;

    void HandleSignal(StringRef text) override;
    void BeginTag(StringRef tag) override;
    void EndTag(StringRef tag) override;
    void SetTextStyle(const TextStyleRecord& style) override;
    void SetFont(const FontSupport::FontRequest& request, const std::int32_t (&metrics)[3],
                 FT::FreeTypeFace* face) override;
    void AddGlyphs(GlyphSpan glyphs) override;
    void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t kind) override;
    void OnImage(const ObjectDescription& object) override;
    void SetContentFlag(std::int32_t value) override;

    void BeginPage(std::int32_t width, std::int32_t height) override;
    void EndPage() override;
    void BeginDocument() override;
    void EndDocument() override;
    void AddLink(const LinkDescription& link) override;
    void SetClipPath(ElementSpan path) override;
    void PushClipPath(StringRef label, ElementSpan path) override;
    void PushReferenceClip(StringRef label, std::int32_t a, std::int32_t b, std::int32_t c,
                           std::int32_t d) override;
    void PopClipPath(StringRef label) override;
    void PushTransform(StringRef label, const Matrix2D& matrix) override;
    void PopTransform(StringRef label) override;
    void HandleKeyValue(StringRef a, StringRef b) override;
    void HandleMarker(StringRef text) override;
    void MarkRefPosition(std::int32_t id_and_flags, const std::int32_t (&box)[4]) override;
    void AddInternalData(const InternalStreamData& data) override;
    void InvokeCallback(iContentCallback* callback, ElementSpan content) override;
    void AddFootnoteReference(std::int32_t a, std::int32_t b) override;
    void PushDepthLevel(double value, bool relative) override;
    void PopDepthLevel(double value, bool relative) override;

    // The handler that the operations forward to: the stored downstream handler.
    virtual iContentHandler& Downstream() { return *mp_downstream; }
    // Forwards from now on to `downstream`.
    void SetDownstream(iContentHandler& downstream) { mp_downstream = &downstream; }

    // The number of counted operations forwarded so far.
    std::uint32_t GetPassThroughCount() const { return m_pass_through_count; }

private:
    // Counts one operation and gives its target.
    iContentHandler& Counted() {
        ++m_pass_through_count;
        return Downstream();
    }

    iContentHandler* mp_downstream;
    std::uint32_t m_pass_through_count = 0;
};

}  // namespace Layout
}  // namespace qel
