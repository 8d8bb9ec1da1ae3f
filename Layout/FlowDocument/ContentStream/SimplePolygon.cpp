/*
 * Keeps an ordered point list, allocated on the first write, and derives the bounding box and the
 * serialized form from it. CopyFrom and Serialize go through the virtual accessors alone, so they
 * work between different kinds of iPolygon2D.
 */
#include "Layout/FlowDocument/ContentStream/SimplePolygon.h"

#include <algorithm>

#include "Common/KeyValueSerializerBase.h"

namespace qel {
namespace Layout {

void iPolygon2D::CopyFrom(const iPolygon2D& other) {
    SetPoints(other.GetPoints());
}

void iPolygon2D::Serialize(KeyValueSerializerBase& out) const {
    out.PutCString("Type", "Polygon2D");
    out.BeginArray("Vertices");
    for (const IntPoint& point : GetPoints()) {
        out.PutIntPair(StringRef(), point.x, point.y);
    }
    out.EndArray();
}

IntBox SimplePolygon::GetBBox() const {
    const PointSpan points = GetPoints();
    if (points.IsEmpty()) {
        return IntBox();
    }
    // Starting at the first point, not at an empty box, keeps the origin out of the result.
    IntBox box{points[0].x, points[0].y, 0, 0};
    for (const IntPoint& point : points) {
        box.IncludePoint(point);
    }
    return box;
}

void SimplePolygon::AddPoint(std::int32_t x, std::int32_t y) {
    if (!m_points) {
        m_points = std::make_unique<FlexVector<IntPoint>>();
    }
    m_points->PushBack(IntPoint{x, y});
}

PointSpan SimplePolygon::GetPoints() const {
    if (!m_points || m_points->IsEmpty()) {
        return PointSpan();
    }
    return PointSpan(m_points->GetData(), m_points->GetCount());
}

void SimplePolygon::SetPoints(PointSpan points) {
    if (!m_points) {
        m_points = std::make_unique<FlexVector<IntPoint>>();
    }
    // The span can be this polygon's own list, as in CopyFrom(*this); clearing the list first
    // would destroy the source.
    if (points.GetData() == m_points->GetData() && points.GetCount() == m_points->GetCount()) {
        return;
    }
    const std::uint32_t capacity = m_points->GetCapacity();
    if (capacity < points.GetCount()) {
        // The new room is taken before the old points go, and nothing is moved into it.
        FlexVector<IntPoint> room;
        // With room for 16 points, setting 20 takes room for 32 and setting 40 takes room for 40.
        room.Reserve(std::max(2 * capacity, points.GetCount()));
        m_points->Swap(room);
    }
    m_points->Resize(0);
    m_points->Append(points.begin(), points.end());
}

}  // namespace Layout
}  // namespace qel
