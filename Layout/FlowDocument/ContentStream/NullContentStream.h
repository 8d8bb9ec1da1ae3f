// The content handler that does nothing, the base of every consumer.
#pragma once

#include "Layout/FlowDocument/ContentStream/ContentHandler.h"

namespace qel {
namespace Layout {

// Every operation is empty, except the default rectangle (which calls the empty path
// operations) and the replay operations, which dispatch every element and so check the stream.
class NullContentStream : public iContentHandler {
public:
    void MoveRelative(std::int32_t, std::int32_t) override {}
    void LineRelative(std::int32_t, std::int32_t) override {}
    void CurveRelative(const std::int32_t (&)[6]) override {}
    void QuadCurveRelative(const std::int32_t (&)[4]) override {}
    void ArcRelative(const ArcSegment&) override {}
    void ClosePath() override {}

    void SetLineWidth(std::int32_t) override {}
    void SetStrokeGradient(const Gradient&) override {}
    void SetStrokeColor(std::uint32_t) override {}
    void SetFillColor(std::uint32_t) override {}
    void SetFillGradient(const Gradient&) override {}
    void SetLineStartCap(std::int32_t) override {}
    void SetLineEndCap(std::int32_t) override {}
    void SetLineJoin(std::int32_t) override {}
    void SetMiterLimit(double) override {}
    void SetDashArray(Int32Span) override {}
    void SetFillRule(std::int32_t) override {}
    void SetBlendMode(std::int32_t) override {}

    void HandleSignal(StringRef) override {}
    void BeginTag(StringRef) override {}
    void EndTag(StringRef) override {}
    void SetTextStyle(const TextStyleRecord&) override {}
    void SetFont(const FontSupport::FontRequest&, const std::int32_t (&)[3],
                 FT::FreeTypeFace*) override {}
    void AddGlyphs(GlyphSpan) override {}
    void OnBoundingBox(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t) override {}
    void OnImage(const ObjectDescription&) override {}
    void SetContentFlag(std::int32_t) override {}

    void BeginPage(std::int32_t, std::int32_t) override {}
    void EndPage() override {}
    void BeginDocument() override {}
    void EndDocument() override {}
    void AddLink(const LinkDescription&) override {}
    void SetClipPath(ElementSpan) override {}
    void PushClipPath(StringRef, ElementSpan) override {}
    void PushReferenceClip(StringRef, std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t) override {}
    void PopClipPath(StringRef) override {}
    void PushTransform(StringRef, const Matrix2D&) override {}
    void PopTransform(StringRef) override {}
    void HandleKeyValue(StringRef, StringRef) override {}
    void HandleMarker(StringRef) override {}
    void MarkRefPosition(std::int32_t, const std::int32_t (&)[4]) override {}
    void AddInternalData(const InternalStreamData&) override {}
    void InvokeCallback(iContentCallback*, ElementSpan) override {}
    void AddFootnoteReference(std::int32_t, std::int32_t) override {}
    void PushDepthLevel(double, bool) override {}
    void PopDepthLevel(double, bool) override {}
};

// The one null content stream of the process, the downstream of handlers that have no real one;
// made on first use and destroyed at exit.
NullContentStream& SharedNullContentStream();

}  // namespace Layout
}  // namespace qel
