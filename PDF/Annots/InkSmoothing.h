// The smoothing of free-hand ink strokes: a polyline of samples turned into cubic Bezier
// segments that join the midpoints of consecutive sample segments, with control points on the
// samples.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/Matrix2D.h"
#include "Common/RefCountedObject.h"
#include "Common/RefCountedPtr.h"

namespace qel {
namespace PDF {

// Builds cubic curves from points added one by one.
class iCubicCurveBuilder : public RefCountedObject {
public:
    virtual const char* GetName() const = 0;
    virtual std::uint32_t GetInputPointCount() const = 0;
    virtual void AddPoint(double x, double y) = 0;
    virtual std::uint32_t GetOutputPointCount() const = 0;
    // The coordinates of output point i; 0 when i is not below the output count.
    virtual double GetOutputX(std::uint32_t i) const = 0;
    virtual double GetOutputY(std::uint32_t i) const = 0;
};

// The output of N >= 2 points is 1 + 3N points: the first sample, then N segments of three
// points (the straight half to the first midpoint, one curve per middle sample from midpoint to
// midpoint, the straight half to the last sample). One point gives itself, none nothing.
class MidpointCubicSmoother : public iCubicCurveBuilder {
public:
    // A new smoother without points.
    static RefCountedPtr<MidpointCubicSmoother> Create();

    const char* GetTypeName() const override { return "MidpointCubicSmoother"; }
    const char* GetName() const override { return "InkAnnotCubicSmoother"; }
    std::uint32_t GetInputPointCount() const override;
    void AddPoint(double x, double y) override;
    std::uint32_t GetOutputPointCount() const override;
    double GetOutputX(std::uint32_t i) const override;
    double GetOutputY(std::uint32_t i) const override;

private:
    MidpointCubicSmoother() = default;

    std::vector<Matrix2D::Point> m_input;
    std::vector<Matrix2D::Point> m_output;
};

}  // namespace PDF
}  // namespace qel
