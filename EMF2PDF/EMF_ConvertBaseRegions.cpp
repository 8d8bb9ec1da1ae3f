// Regions and clipping: the clip state of each save level combined from clip rectangles, clip
// paths and regions on the polygon clipper, its clip groups in the content ("q", the meta region
// and the clip as clipping paths, "Q" at the next change), and the painting and framing of
// regions.
#include <agg_curves.h>

#include <cmath>

#include "Common/Warning.h"
#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

constexpr const char* kFile = "EMF2PDF/EMF_ConvertBase";

// The size of RGNDATAHEADER, which the rectangles follow.
constexpr std::uint64_t kRegionHeaderSize = 32;
// In form units: longer clip-path curves are flattened more coarsely (FlattenCurve).
constexpr double kCoarseCurveLength = 1.0e4;

// The mapped corners (left, top), (right, top), (right, bottom), (left, bottom).
template <typename Map>
std::vector<Matrix2D::Point> RectangleContour(const EmfRectL& r, Map map) {
    return {map(r.left, r.top), map(r.right, r.top), map(r.right, r.bottom), map(r.left, r.bottom)};
}

// Whether nothing the clip state lets through is visible: an empty meta region or a clip in
// force that encloses nothing.
bool EnclosesNothing(const EMF_ClipState& clip) {
    return clip.m_metaPolygon.IsEmpty() || (clip.m_hasClip && clip.m_clipPolygon.IsEmpty());
}

// The contours as a path of the builder's element: move-to, line-tos and a close each.
void BuildContours(ElementBuilderImpl& element, const RegionPolygon& polygon) {
    for (const std::vector<Matrix2D::Point>& contour : polygon.m_contours) {
        element.PathMoveTo(contour[0].x, contour[0].y);
        for (std::size_t i = 1; i < contour.size(); ++i) {
            element.PathLineTo(contour[i].x, contour[i].y);
        }
        element.PathClosePath();
    }
    element.MarkElementReady();
}

// Appends the vertices of the cubic from `from` through the control points to the end point
// (six coordinates at `points`), its first point included, as Anti-Grain Geometry's subdivision
// flattener gives them at the approximation scale 4. A curve whose control polygon is longer
// than kCoarseCurveLength is flattened at a scale that much smaller, so that no curve yields
// more vertices than one of that length; one that is not finite adds its end point alone.
void FlattenCurve(const Matrix2D::Point& from, const double* points,
                  std::vector<Matrix2D::Point>& figure) {
    const double length = std::hypot(points[0] - from.x, points[1] - from.y) +
                          std::hypot(points[2] - points[0], points[3] - points[1]) +
                          std::hypot(points[4] - points[2], points[5] - points[3]);
    if (!std::isfinite(length)) {
        figure.push_back({points[4], points[5]});
        return;
    }
    agg::curve4_div curve;
    curve.approximation_scale(length > kCoarseCurveLength ? 4.0 * kCoarseCurveLength / length
                                                          : 4.0);
    curve.init(from.x, from.y, points[0], points[1], points[2], points[3], points[4], points[5]);
    curve.rewind(0);
    double x = 0;
    double y = 0;
    while (!agg::is_stop(curve.vertex(&x, &y))) {
        figure.push_back({x, y});
    }
}

}  // namespace

RegionPolygon EMF_ConvertBase::RegionToPolygon(const std::vector<EmfRectL>& rectangles) {
    std::vector<std::vector<Matrix2D::Point>> contours;
    contours.reserve(rectangles.size());
    for (const EmfRectL& r : rectangles) {
        contours.push_back(
            RectangleContour(r, [this](double x, double y) { return TransformPoint(x, y); }));
    }
    return UniteContours(contours);
}

void EMF_ConvertBase::CloseClipGroup(EMF_ClipState& clip) {
    if (!clip.m_groupOpen) {
        return;
    }
    --m_DebugGroupDepth;
    WriteRestore();
    clip.m_groupOpen = false;
}

void EMF_ConvertBase::SetClipRegion(RegionPolygon polygon, std::int32_t mode, std::int32_t source) {
    EMF_ClipState* const state = m_dc->m_clipState;
    if (state == nullptr) {
        return;
    }
    EMF_ClipState& clip = *state;
    // The combination first: a clipper failure leaves the clip and the content as they were.
    if (mode == 5 || (mode == 1 && !clip.m_hasClip)) {
        clip.m_clipPolygon = std::move(polygon);
        clip.m_hasClip = true;
    } else if (mode >= 1 && mode <= 4) {
        static constexpr ClipOperation kOperations[] = {e_ClipIntersection, e_ClipUnion,
                                                        e_ClipExclusiveOr, e_ClipDifference};
        // Without a clip everything inside the meta region is visible.
        const RegionPolygon& current = clip.m_hasClip ? clip.m_clipPolygon : clip.m_metaPolygon;
        RegionPolygon combined;
        ClipPolygons(kOperations[mode - 1], current, polygon, combined);
        clip.m_clipPolygon = std::move(combined);
        clip.m_hasClip = true;
    }
    CloseClipGroup(clip);
    ++m_DebugGroupDepth;
    WriteSave();
    clip.m_groupOpen = true;
    clip.m_sourceKind = source;
    clip.m_mode = mode;
    m_dc->m_clipVisible = !EnclosesNothing(clip);
    if (!m_dc->m_clipVisible) {
        WriteEmptyClip();
        return;
    }
    WriteClipPolygon(clip.m_metaPolygon);
    if (clip.m_hasClip) {
        WriteClipPolygon(clip.m_clipPolygon);
    }
}

void EMF_ConvertBase::WriteClipPolygon(const RegionPolygon& polygon) {
    if (!m_dc->m_clipVisible || polygon.IsEmpty()) {
        return;
    }
    ElementBuilderImpl& element = m_builder.GetImpl();
    element.PrepareNewElement();
    BuildContours(element, polygon);
    element.SetClipFlag(true);
    element.SetStrokeFlag(false);
    element.SetFillFlag(false);
    element.SetClipNonzero(m_dc->m_polyFillMode == 2);
    m_writer.WriteElement(element);
}

void EMF_ConvertBase::WriteEmptyClip() {
    ElementBuilderImpl& element = m_builder.GetImpl();
    element.PrepareNewElement();
    element.PathMoveTo(0, 0);
    element.PathLineTo(0, 0);
    element.PathClosePath();
    element.MarkElementReady();
    element.SetClipFlag(true);
    element.SetStrokeFlag(false);
    element.SetFillFlag(false);
    element.SetClipNonzero(true);
    m_writer.WriteElement(element);
}

RegionPolygon EMF_ConvertBase::PathToPolygon(const PathData& path) {
    std::vector<std::vector<Matrix2D::Point>> figures;
    std::vector<Matrix2D::Point> figure;
    const auto add_figure = [&]() {
        if (!figure.empty()) {
            figures.push_back(std::move(figure));
            figure.clear();
        }
    };
    const std::vector<double>& c = path.m_coordinates;
    std::size_t at = 0;
    Matrix2D::Point current{0, 0};
    const auto has = [&](std::size_t n) { return c.size() - at >= n; };
    for (const std::uint8_t code : path.m_codes) {
        switch (code) {
            case 1:
                if (!has(2)) {
                    break;
                }
                add_figure();
                current = {c[at], c[at + 1]};
                figure.push_back(current);
                at += 2;
                continue;
            case 2:
                if (!has(2)) {
                    break;
                }
                current = {c[at], c[at + 1]};
                figure.push_back(current);
                at += 2;
                continue;
            case 3:
                if (!has(6)) {
                    break;
                }
                FlattenCurve(current, &c[at], figure);
                current = {c[at + 4], c[at + 5]};
                at += 6;
                continue;
            case 5: {
                if (!has(4)) {
                    break;
                }
                const double x = c[at];
                const double y = c[at + 1];
                const double w = c[at + 2];
                const double h = c[at + 3];
                figure = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
                add_figure();
                at += 4;
                continue;
            }
            case 6:
                add_figure();
                continue;
            default:
                continue;
        }
        // The coordinates ran out.
        break;
    }
    add_figure();
    // Under ALTERNATE the figures are joined by exclusive-or, all at once: the area where an
    // odd number of them lie.
    if (m_dc->m_polyFillMode == 1) {
        return EvenOddArea(figures);
    }
    RegionPolygon polygon;
    for (const std::vector<Matrix2D::Point>& f : figures) {
        AddPolygonContour(polygon, f);
    }
    return polygon;
}

void EMF_ConvertBase::RestoreOneLevel() {
    if (m_dcStack.size() > 1 && m_clipStates.size() > 1) {
        if (m_dc->m_clipState != nullptr) {
            CloseClipGroup(*m_dc->m_clipState);
        }
        m_clipStates.pop_back();
        m_dcStack.pop_back();
    }
    m_dc = &m_dcStack.back();
    --m_DebugGroupDepth;
}

bool EMF_ConvertBase::ReadRegion(const EmfRecord& record, std::uint64_t size_offset,
                                 std::uint64_t data_offset,
                                 std::vector<EmfRectL>& rectangles) const {
    if (!record.Has(size_offset, 4)) {
        return false;
    }
    const std::uint64_t size = record.U32(size_offset);
    if (size < kRegionHeaderSize || !record.Has(data_offset, size)) {
        return false;
    }
    const std::uint64_t count = record.U32(data_offset + 8);
    if (count > (size - kRegionHeaderSize) / 16) {
        return false;
    }
    rectangles.clear();
    rectangles.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = data_offset + kRegionHeaderSize + 16 * i;
        rectangles.push_back(
            {record.I32(at), record.I32(at + 4), record.I32(at + 8), record.I32(at + 12)});
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_EXTSELECTCLIPRGN(const EmfRecord& record) {
    if (!record.Has(8, 8)) {
        return true;
    }
    const std::int32_t mode = record.I32(12);
    EMF_ClipState* const clip = m_dc->m_clipState;
    if (clip == nullptr) {
        return true;
    }
    if (mode == 5 && record.U32(8) == 0) {
        // No region: the clip is removed; the drawing that follows is clipped by nothing,
        // meta region included.
        CloseClipGroup(*clip);
        clip->m_clipPolygon = RegionPolygon();
        clip->m_hasClip = false;
        m_dc->m_clipVisible = !EnclosesNothing(*clip);
        return true;
    }
    std::vector<EmfRectL> rectangles;
    if (!ReadRegion(record, 8, 16, rectangles)) {
        return true;
    }
    // Device units: mapped without the world transform and without growing the box.
    const Matrix2D& device = m_dc->m_deviceToForm;
    std::vector<std::vector<Matrix2D::Point>> contours;
    contours.reserve(rectangles.size());
    for (const EmfRectL& r : rectangles) {
        contours.push_back(RectangleContour(r, [&device](double x, double y) {
            return device.MultPoint({x, y});
        }));
    }
    SetClipRegion(UniteContours(contours), mode, 2);
    return true;
}

bool EMF_ConvertBase::Process_EMR_CLIPRECT(const EmfRecord& record) {
    if (!record.Has(8, 16) || m_dc->m_clipState == nullptr) {
        return true;
    }
    const EmfRectL r{record.I32(8), record.I32(12), record.I32(16), record.I32(20)};
    const bool exclude = record.Type() == 29;
    if (exclude && !m_excludedRects.insert({r.left, r.top, r.right, r.bottom}).second) {
        return true;
    }
    RegionPolygon polygon;
    AddPolygonContour(
        polygon, RectangleContour(r, [this](double x, double y) { return TransformPoint(x, y); }));
    SetClipRegion(std::move(polygon), exclude ? 4 : 1, 1);
    return true;
}

bool EMF_ConvertBase::Process_EMR_SELECTCLIPPATH(const EmfRecord& record) {
    if (!record.Has(8, 4) || m_dc->m_clipState == nullptr) {
        return true;
    }
    const std::int32_t mode = record.I32(8);
    if (m_dc->m_clipState->m_clipPolygon.IsEmpty() && mode == 5) {
        return true;
    }
    SetClipRegion(PathToPolygon(m_saved_path), mode, 1);
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETMETARGN(const EmfRecord&) {
    EMF_ClipState* const clip = m_dc->m_clipState;
    if (clip == nullptr || !clip->m_hasClip || clip->m_clipPolygon.IsEmpty()) {
        return true;
    }
    RegionPolygon meta;
    ClipPolygons(e_ClipIntersection, clip->m_metaPolygon, clip->m_clipPolygon, meta);
    clip->m_metaPolygon = std::move(meta);
    clip->m_clipPolygon = RegionPolygon();
    clip->m_hasClip = false;
    m_dc->m_clipVisible = !EnclosesNothing(*clip);
    if (!m_dc->m_clipVisible) {
        WriteEmptyClip();
        return true;
    }
    WriteClipPolygon(clip->m_metaPolygon);
    return true;
}

bool EMF_ConvertBase::Process_EMR_OFFSETCLIPRGN(const EmfRecord& record) {
    EMF_ClipState* const clip = m_dc->m_clipState;
    if (!record.Has(8, 8) || clip == nullptr || clip->m_sourceKind != 2) {
        return true;
    }
    // The displacement in form units: the mapped point less the mapped origin, so that a
    // flipped axis moves the clip the way the picture goes.
    const bool tracking = m_trackBBox;
    m_trackBBox = false;
    const Matrix2D::Point origin = TransformPoint(0, 0);
    const Matrix2D::Point moved = TransformPoint(record.I32(8), record.I32(12));
    m_trackBBox = tracking;
    const Matrix2D::Point offset{moved.x - origin.x, moved.y - origin.y};
    for (std::vector<Matrix2D::Point>& contour : clip->m_clipPolygon.m_contours) {
        for (Matrix2D::Point& p : contour) {
            p.x += offset.x;
            p.y += offset.y;
        }
    }
    return true;
}

std::uint32_t EMF_ConvertBase::ResolveBrushIndex(std::uint32_t index, std::uint32_t keep,
                                                 const char* function) {
    if ((index & 0x80000000u) == 0) {
        return index;
    }
    switch (index) {
        case 0x80000000u:
            return m_whiteBrush;
        case 0x80000001u:
            return m_lightGrayBrush;
        case 0x80000002u:
            return m_grayBrush;
        case 0x80000003u:
            return m_darkGrayBrush;
        case 0x80000004u:
            return m_blackBrush;
        case 0x80000005u:
            return 0;
        case 0x80000012u:
            Common::ReportWarning("false", 3380, kFile, function,
                                  "EMR_SELECTOBJECT EMF_DC_BRUSH is not implemented");
            return keep;
        default:
            return keep;
    }
}

void EMF_ConvertBase::PaintRegion(const RegionPolygon& polygon, std::uint32_t brush) {
    // An open bracket keeps its segments in the own builder: the region is built beside it.
    ElementBuilder separate;
    ElementBuilder& builder = m_element_pending ? separate : m_builder;
    ElementBuilderImpl& element = builder.GetImpl();
    element.PrepareNewElement();
    BuildContours(element, polygon);
    element.SetStrokeFlag(false);
    element.SetClipFlag(false);
    const std::uint32_t selected = m_dc->m_brush;
    m_dc->m_brush = brush;
    FillWithBrush(builder);
    m_dc->m_brush = selected;
    m_writer.WriteElement(element);
}

bool EMF_ConvertBase::Process_EMR_FILLRGN_PAINTRGN(const EmfRecord& record) {
    const bool fill = record.Type() == 71;
    std::vector<EmfRectL> rectangles;
    if (!ReadRegion(record, 24, fill ? 32 : 28, rectangles)) {
        return true;
    }
    const RegionPolygon polygon = RegionToPolygon(rectangles);
    if (polygon.IsEmpty()) {
        return true;
    }
    const std::uint32_t brush =
        fill ? ResolveBrushIndex(record.U32(28), m_dc->m_brush, "Process_EMR_FILLRGN_PAINTRGN")
             : m_dc->m_brush;
    PaintRegion(polygon, brush);
    return true;
}

bool EMF_ConvertBase::Process_EMR_FRAMERGN(const EmfRecord& record) {
    std::vector<EmfRectL> rectangles;
    if (!record.Has(8, 32) || !ReadRegion(record, 24, 40, rectangles)) {
        return true;
    }
    // Stock brushes resolve as for FILLRGN; an index that names no brush draws no frame.
    const std::uint32_t index = ResolveBrushIndex(record.U32(28), 0, "Process_EMR_FRAMERGN");
    const EMF_GdiObject* const brush = SelectedEntry(index);
    if (brush == nullptr || (brush->m_kind != EMF_GdiObject::e_SolidBrush &&
                             brush->m_kind != EMF_GdiObject::e_PatternBrush)) {
        return true;
    }
    const double width = std::fabs(TransformExtent(record.I32(32), record.I32(36)).x);
    const RegionPolygon polygon = RegionToPolygon(rectangles);
    if (polygon.IsEmpty()) {
        return true;
    }
    BeginGroup();
    WriteClipPolygon(polygon);
    ElementBuilder separate;
    ElementBuilder& builder = m_element_pending ? separate : m_builder;
    ElementBuilderImpl& element = builder.GetImpl();
    element.PrepareNewElement();
    BuildContours(element, polygon);
    element.SetStrokeFlag(true);
    element.SetClipFlag(false);
    element.SetFillFlag(false);
    GState& state = *element.GetGState();
    state.SetBlendMode(m_dc->m_blendMode);
    state.SetStrokeColorSpace(ColorSpace::CreateDeviceRGB());
    state.SetLineWidth(2 * width);
    state.SetLineJoin(0);
    state.SetLineCap(0);
    state.SetMiterLimit(static_cast<double>(m_dc->m_miterLimit));
    state.SetDash(std::vector<double>(), 0);
    state.SetStrokeColor(brush->m_brushColor);
    m_writer.WriteElement(element);
    EndGroup();
    return true;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
