// The handler that collects the outlines of what a content stream draws, as Anti-Grain Geometry
// paths with the stroke and fill state of each subpath, for the raster of a float's footprint.
#pragma once

#include <cstdint>

#include <agg_path_storage.h>

#include "Common/FlexVector.h"
#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/Private/TransformStack.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {

// What the rasterizing step needs of one subpath: the state in force when it was drawn, where
// its path begins and the area its lines and rectangles reach.
struct OutlineRecord {
    double m_line_width = 0;
    // The area of the path in the finder's output coordinates, grown by its start, its line
    // ends and the rectangles; curves and arcs reach the footprint only through the raster.
    IntBox m_box;
    // The index of the path's move-to in the path storage; the path runs to the next stop
    // command or the storage's end.
    std::uint32_t m_first_vertex = 0;
    std::int32_t m_line_join = 3;
    bool m_stroke_visible = false;
    // Also set for the rectangles of box reports and images.
    bool m_fill_visible = false;
};

// Set up over the content to measure, which the rasterizing step plays into it (AddElements);
// the finder itself plays nothing. Every operation it does not override does nothing: text,
// clips, dashes, gradients, caps, signals and tags do not shape the footprint. Each subpath gets
// a record of its own; the last record is always the one the next path will use, a copy of the
// one before it, so that colours, width and join carry over. Subpaths are separated by stop
// commands and closed with an end of polygon (0x4F). Arcs are traced as they are drawn (large
// arc for kinds 1 and 2, sweep for kinds other than 1 and 3, y downward) and flattened into
// cubic curves. A PopTransform without a push changes nothing.
class BoundingPolyFinder : public NullContentStream {
public:
    // The content is not owned and must outlive the finder.
    explicit BoundingPolyFinder(ElementSpan content);

    // Closes an open path.
    void MoveRelative(std::int32_t dx, std::int32_t dy) override;
    void LineRelative(std::int32_t dx, std::int32_t dy) override;
    void CurveRelative(const std::int32_t (&values)[6]) override;
    void QuadCurveRelative(const std::int32_t (&values)[4]) override;
    void ArcRelative(const ArcSegment& arc) override;
    void ClosePath() override;
    // The setters close an open path and set the state of the next one.
    void SetLineWidth(std::int32_t width) override;
    // Visible when its alpha is not 0.
    void SetStrokeColor(std::uint32_t argb) override;
    void SetFillColor(std::uint32_t argb) override;
    void SetLineJoin(std::int32_t join) override;
    // Kind 1 records the box as a filled rectangle; other kinds record nothing.
    void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t kind) override;
    // Records the box of the object turned about its centre by its rotation as a filled
    // rectangle.
    void OnImage(const ObjectDescription& object) override;
    // The matrix applies about the current point to everything recorded until the matching
    // PopTransform.
    void PushTransform(StringRef label, const Matrix2D& matrix) override;
    void PopTransform(StringRef label) override;

    ElementSpan GetContent() const { return m_content; }
    // The outlines; AGG's path converters read them through the storage's vertex iteration.
    agg::path_storage& GetPath() { return m_path; }
    const agg::path_storage& GetPath() const { return m_path; }
    const FlexVector<OutlineRecord, 4>& GetRecords() const { return m_records; }
    // Whether a path has been started and not yet closed.
    bool IsPathOpen() const { return m_path_open; }

private:
    OutlineRecord& LastRecord() { return m_records[m_records.GetCount() - 1]; }
    void OpenIfClosed() {
        if (!m_path_open) {
            OpenPath();
        }
    }
    void CloseIfOpen() {
        if (m_path_open) {
            ClosePathRecord();
        }
    }
    // Starts the last record's path at the current point.
    void OpenPath();
    // Ends the polygon and starts the next record.
    void ClosePathRecord();
    // Adds a filled rectangle at the current point + (x, y) as a record of its own; nothing for
    // a rectangle without a positive side.
    void AddRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    // Maps the vertices from index `first` on through the innermost transform.
    void MapVerticesFrom(std::uint32_t first);
    IntPoint Transformed(IntPoint p) const { return m_transforms.Map(p); }

    ElementSpan m_content;
    agg::path_storage m_path;
    FlexVector<OutlineRecord, 4> m_records;
    IntPoint m_pos;
    // Each entry maps the stream's coordinates to the output coordinates.
    TransformStack m_transforms;
    bool m_path_open = false;
};

}  // namespace Layout
}  // namespace qel
