// The plain polygon of the layout engine (a float's outline): an ordered list of points in
// layout units.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
class KeyValueSerializerBase;

namespace Layout {

using PointSpan = ConstSpan<IntPoint>;

class iPolygon2D {
public:
    virtual ~iPolygon2D() = default;

    // The smallest box that holds every point; {0, 0, 0, 0} without points.
    virtual IntBox GetBBox() const = 0;
    virtual void AddPoint(std::int32_t x, std::int32_t y) = 0;
    // Makes this polygon's points equal to the other's.
    virtual void CopyFrom(const iPolygon2D& other);
    // Writes "Type" "Polygon2D" and the "Vertices" array of the points as pairs into the
    // object the caller has begun.
    virtual void Serialize(KeyValueSerializerBase& out) const;
    // The points in order, valid until the next change; {none, 0} without points.
    virtual PointSpan GetPoints() const = 0;
    // Replaces every point by a copy of the given ones.
    virtual void SetPoints(PointSpan points) = 0;
};

// The point list is made on first use, so a polygon without points costs one null pointer.
// Growth doubles the room (16 points at first); beyond the common containers' limit it raises
// StorageCapacityException and the polygon keeps its points.
class SimplePolygon : public iPolygon2D {
public:
    IntBox GetBBox() const override;
    void AddPoint(std::int32_t x, std::int32_t y) override;
    PointSpan GetPoints() const override;
    void SetPoints(PointSpan points) override;

    // The room of the point list (0 before the first point).
    std::uint32_t GetCapacity() const { return m_points ? m_points->GetCapacity() : 0; }

private:
    std::unique_ptr<FlexVector<IntPoint>> m_points;
};

}  // namespace Layout
}  // namespace qel
