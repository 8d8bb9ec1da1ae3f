// The content-handler interface of layout drawing, in four levels: path construction; paint
// state; text, tags, images and the other basic drawing; pages, document, links, clips,
// transforms and the layout-internal records. Lengths are integer layout units (1/40 point), x
// to the right and y downward, every path operation relative to the handler's current point.
// Colours are ARGB words, alpha in the top byte. Each level has a replay operation that plays
// recorded elements into the handler's own operations.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"

namespace qel {
class Matrix2D;
namespace FT {
class FreeTypeFace;
}
namespace FontSupport {
class FontRequest;
}

namespace Layout {

// A callback object of the float layout, handed over with the content that belongs to it.
class iContentCallback;

class iPathContentHandler {
public:
    virtual ~iPathContentHandler() = default;

    virtual void MoveRelative(std::int32_t dx, std::int32_t dy) = 0;
    virtual void LineRelative(std::int32_t dx, std::int32_t dy) = 0;
    // A cubic curve: control 1, control 2 and end (x, y each), relative to the segment's start.
    virtual void CurveRelative(const std::int32_t (&values)[6]) = 0;
    // A quadratic curve: control and end, relative to the segment's start.
    virtual void QuadCurveRelative(const std::int32_t (&values)[4]) = 0;
    virtual void ArcRelative(const ArcSegment& arc) = 0;
    // A closed rectangle whose corner is the current point + (x, y); the current point is the
    // same afterwards. By default: a move to the corner, four lines, a close and the move back.
    virtual void RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    virtual void ClosePath() = 0;
    // Plays the path elements of the span (every other kind is skipped).
    virtual void AddPathElements(ElementSpan els);
};

// The paint state.
class iDrawingContentHandler : public iPathContentHandler {
public:
    // The line cap codes (start and end).
    static constexpr std::int32_t kCapRound = 1;
    static constexpr std::int32_t kCapButt = 2;
    static constexpr std::int32_t kCapSquare = 3;
    // The line join codes.
    static constexpr std::int32_t kJoinRound = 1;
    static constexpr std::int32_t kJoinMiter = 2;
    static constexpr std::int32_t kJoinBevel = 3;
    // The fill rules.
    static constexpr std::int32_t kFillNonZero = 1;
    static constexpr std::int32_t kFillEvenOdd = 2;

    virtual void SetLineWidth(std::int32_t width) = 0;
    virtual void SetStrokeGradient(const Gradient& gradient) = 0;
    virtual void SetStrokeColor(std::uint32_t argb) = 0;
    virtual void SetFillColor(std::uint32_t argb) = 0;
    virtual void SetFillGradient(const Gradient& gradient) = 0;
    virtual void SetLineStartCap(std::int32_t cap) = 0;
    virtual void SetLineEndCap(std::int32_t cap) = 0;
    virtual void SetLineJoin(std::int32_t join) = 0;
    // 0: not set.
    virtual void SetMiterLimit(double limit) = 0;
    // An empty span: solid.
    virtual void SetDashArray(Int32Span dashes) = 0;
    virtual void SetFillRule(std::int32_t rule) = 0;
    // 2 Multiply, 3 Screen, 4 Overlay, 5 Darken, 6 Lighten, 7 ColorDodge, 8 ColorBurn,
    // 9 HardLight; other codes change nothing.
    virtual void SetBlendMode(std::int32_t mode) = 0;
};

// Signals, tags, text, boxes and objects.
class iBasicContentHandler : public iDrawingContentHandler {
public:
    // A text signal for later passes and the writer.
    virtual void HandleSignal(StringRef text) = 0;
    virtual void BeginTag(StringRef tag) = 0;
    virtual void EndTag(StringRef tag) = 0;
    virtual void SetTextStyle(const TextStyleRecord& style) = 0;
    // The font of the glyph runs that follow: the request, three metric words and the shaped
    // face (may be none).
    virtual void SetFont(const FontSupport::FontRequest& request, const std::int32_t (&metrics)[3],
                         FT::FreeTypeFace* face) = 0;
    virtual void AddGlyphs(GlyphSpan glyphs) = 0;
    // A box relative to the current point, of a kind the measuring handlers tell apart.
    virtual void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                               std::int32_t kind) = 0;
    virtual void OnImage(const ObjectDescription& object) = 0;
    // An integer carried along the chain.
    virtual void SetContentFlag(std::int32_t value) = 0;
    // Plays the elements of the span from path construction to SetContentFlag (every other
    // kind is skipped).
    virtual void AddBasicElements(ElementSpan els);
};

class iContentHandler : public iBasicContentHandler {
public:
    virtual void BeginPage(std::int32_t width, std::int32_t height) = 0;
    virtual void EndPage() = 0;
    virtual void BeginDocument() = 0;
    virtual void EndDocument() = 0;
    virtual void AddLink(const LinkDescription& link) = 0;
    // Replaces the single current clip.
    virtual void SetClipPath(ElementSpan path) = 0;
    virtual void PushClipPath(StringRef label, ElementSpan path) = 0;
    // A labelled clip whose edges are four reference positions.
    virtual void PushReferenceClip(StringRef label, std::int32_t a, std::int32_t b, std::int32_t c,
                                   std::int32_t d) = 0;
    virtual void PopClipPath(StringRef label) = 0;
    virtual void PushTransform(StringRef label, const Matrix2D& matrix) = 0;
    virtual void PopTransform(StringRef label) = 0;
    virtual void HandleKeyValue(StringRef a, StringRef b) = 0;
    // Plays every element of the span; a nested-buffer element raises.
    virtual void AddElements(ElementSpan els);
    virtual void HandleMarker(StringRef text) = 0;
    // A reference position for later reference clips.
    virtual void MarkRefPosition(std::int32_t id_and_flags, const std::int32_t (&box)[4]) = 0;
    virtual void AddInternalData(const InternalStreamData& data) = 0;
    virtual void InvokeCallback(iContentCallback* callback, ElementSpan content) = 0;
    virtual void AddFootnoteReference(std::int32_t a, std::int32_t b) = 0;
    virtual void PushDepthLevel(double value, bool relative) = 0;
    virtual void PopDepthLevel(double value, bool relative) = 0;
};

}  // namespace Layout
}  // namespace qel
