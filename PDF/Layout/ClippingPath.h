// The path handler that writes a clip of the flow output: on its first path operation it saves
// the graphics state, then builds the path with its own pen, and Finish writes it as an even-odd
// clip that is neither filled nor stroked.
#pragma once

#include <cstdint>

#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "PDF/Layout/FlowStates.h"

namespace qel {
namespace PDF {

class ElementBuilder;
class ElementWriter;

class ClippingPath final : public Layout::iPathContentHandler {
public:
    // The builder and writer are the stream's; the pen is a copy of the stream's.
    ClippingPath(ElementBuilder& builder, ElementWriter& writer, const FlowPoint& pen,
                 StringRef label);

    void MoveRelative(std::int32_t dx, std::int32_t dy) override;
    void LineRelative(std::int32_t dx, std::int32_t dy) override;
    void CurveRelative(const std::int32_t (&values)[6]) override;
    void QuadCurveRelative(const std::int32_t (&values)[4]) override;
    void ArcRelative(const Layout::ArcSegment& arc) override;
    void RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void ClosePath() override {}

    // Writes the path as a clip ("W* n") when it has segments.
    void Finish();
    // Writes the "Q" that balances the clip's "q" when it wrote one.
    void Restore();

    StringRef GetLabel() const { return m_label.AsStringRef(); }
    // Path operations received; 0: nothing was written.
    std::int32_t GetElementCount() const { return m_element_count; }

private:
    // Before the first segment: the "q" of the clip.
    void Count();

    ElementBuilder& m_builder;
    ElementWriter& m_writer;
    FlowPoint m_pen;
    std::int32_t m_element_count = 0;
    SmallString<16> m_label;
};

// units x 0.025 points, rounded to a double on every architecture (32-bit x86 would keep the
// product with extra precision, and a rectangle from the top edge would end 3e-15 below 0).
double PointsOfUnits(std::int32_t units);

// The path segments that the flow output's path and clip writers share, in points from the pen.
// Each moves `pen` to the segment's end (a rectangle leaves it).
void AppendCurve(ElementBuilder& builder, FlowPoint& pen, const std::int32_t (&values)[6]);
void AppendQuadCurve(ElementBuilder& builder, FlowPoint& pen, const std::int32_t (&values)[4]);
void AppendArc(ElementBuilder& builder, FlowPoint& pen, const Layout::ArcSegment& arc);
void AppendRect(ElementBuilder& builder, const FlowPoint& pen, std::int32_t x, std::int32_t y,
                std::int32_t w, std::int32_t h);

}  // namespace PDF
}  // namespace qel
