// The recording content handler: every call becomes one element appended to its saved stream.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/ContentStream/ContentHandler.h"

namespace qel {
namespace Layout {

// Owns the saved stream's storage, not what the units point to (the glyph records of AddGlyphs,
// the data of OnImage, callback objects): that belongs to the caller and must outlive every
// replay. Growth doubles the room; beyond 536,870,400 units it raises StorageCapacityException
// and the stream stays as it was. AddPathElements and AddBasicElements dispatch into the
// recording operations, so those elements are written anew; AddElements appends units as they
// are.
class ContentBufferSink : public iContentHandler {
public:
    // An empty stream with room for 64 units.
    ContentBufferSink();
    ContentBufferSink(const ContentBufferSink&) = delete;
    ContentBufferSink& operator=(const ContentBufferSink&) = delete;
    ~ContentBufferSink() override = default;

    // Exchanges the saved streams whole. Raises
    // "IsValueTypesOnly() == other.IsValueTypesOnly()" when the two disagree, and the
    // nestable sink's "allow_nested_buffers" assertion when only one of them is nestable;
    // nothing is exchanged then.
    void swap(ContentBufferSink& other);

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
    // The request is recorded in its stored form, the face by pointer.
    void SetFont(const FontSupport::FontRequest& request, const std::int32_t (&metrics)[3],
                 FT::FreeTypeFace* face) override;
    // The records are recorded by pointer.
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
    // Appends the units unchecked, nested-buffer elements included.
    void AddElements(ElementSpan els) override;
    void HandleMarker(StringRef text) override;
    void MarkRefPosition(std::int32_t id_and_flags, const std::int32_t (&box)[4]) override;
    void AddInternalData(const InternalStreamData& data) override;
    void InvokeCallback(iContentCallback* callback, ElementSpan content) override;
    void AddFootnoteReference(std::int32_t a, std::int32_t b) override;
    void PushDepthLevel(double value, bool relative) override;
    void PopDepthLevel(double value, bool relative) override;

    // Unit i of the saved stream (i below GetElementCount()).
    uStreamContent* ElementAt(std::uint32_t i) { return m_saved_stream.GetData() + i; }
    const uStreamContent* ElementAtConst(std::uint32_t i) const {
        return m_saved_stream.GetData() + i;
    }
    // The number of units recorded.
    std::uint32_t GetElementCount() const { return m_saved_stream.GetCount(); }
    // Empties the stream, keeping its room.
    void Clear() { m_saved_stream.Resize(0); }

    // The saved stream, to patch or move units; the flag matters to nestable sinks only.
    virtual StreamUnits& SavedStream(bool allow_nested_buffers);
    // The saved stream's units (none while it is empty).
    virtual ElementSpan SavedStream(bool allow_nested_buffers) const;
    // Whether the stream may hold nested-buffer elements.
    virtual bool IsNestable() const { return false; }
    // Whether the stream copies what it records instead of pointing to it: never.
    virtual bool IsValueTypesOnly() const { return false; }

protected:
    struct NoRoom {};
    // An empty stream without room, for a sink about to take over another's stream.
    explicit ContentBufferSink(NoRoom) {}

private:
    // Appends n zero units and gives the first.
    uStreamContent* Append(std::uint32_t n);
    // Appends an element of header and string: m_int = the string's length.
    void AppendText(ElementType kind, StringRef text);
    void AppendState(StateKind kind, std::int32_t value);
    void AppendGradient(ElementType kind, const Gradient& gradient);

    StreamUnits m_saved_stream;
};

}  // namespace Layout
}  // namespace qel
