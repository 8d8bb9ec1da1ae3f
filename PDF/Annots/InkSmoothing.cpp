// The midpoint cubic smoother of ink strokes.
#include "PDF/Annots/InkSmoothing.h"

#include "PDF/Annots/Annots.h"

namespace qel {
namespace PDF {

// Collects stroke samples one by one and keeps the finished Bezier points up to date after each,
// so the output can be read at any time. AddPoint writes the newest sample as the end of the curve
// and turns that end into a midpoint when another sample follows. BuildSmoothedPath runs a whole
// stroke through a fresh smoother and copies the result out.
RefCountedPtr<MidpointCubicSmoother> MidpointCubicSmoother::Create() {
    return RefCountedPtr<MidpointCubicSmoother>(new MidpointCubicSmoother());
}

std::uint32_t MidpointCubicSmoother::GetInputPointCount() const {
    return static_cast<std::uint32_t>(m_input.size());
}

void MidpointCubicSmoother::AddPoint(double x, double y) {
    const Matrix2D::Point p{x, y};
    m_input.push_back(p);
    if (m_input.size() == 1) {
        m_output.push_back(p);
        return;
    }
    if (m_input.size() == 2) {
        // Both control points and the end lie on the midpoint, which makes this half straight:
        // (0,0) and (4,0) give (2,0) three times.
        const Matrix2D::Point mid{(m_input[0].x + x) / 2, (m_input[0].y + y) / 2};
        m_output.insert(m_output.end(), 3, mid);
    } else {
        // The last output point holds the previous sample: it becomes the midpoint.
        Matrix2D::Point& last = m_output.back();
        // With (4,4) as third sample the end (4,0) becomes (4,2), while the two copies before it
        // stay as the control points of the curve.
        last = Matrix2D::Point{(last.x + x) / 2, (last.y + y) / 2};
    }
    m_output.insert(m_output.end(), 3, p);
}

std::uint32_t MidpointCubicSmoother::GetOutputPointCount() const {
    return static_cast<std::uint32_t>(m_output.size());
}

double MidpointCubicSmoother::GetOutputX(std::uint32_t i) const {
    return i < m_output.size() ? m_output[i].x : 0;
}

double MidpointCubicSmoother::GetOutputY(std::uint32_t i) const {
    return i < m_output.size() ? m_output[i].y : 0;
}

namespace Annots {

std::vector<Annot::Point> Ink::BuildSmoothedPath(const std::vector<Point>& points) {
    const RefCountedPtr<MidpointCubicSmoother> smoother = MidpointCubicSmoother::Create();
    for (const Point& p : points) {
        smoother->AddPoint(p.x, p.y);
    }
    std::vector<Point> result(smoother->GetOutputPointCount());
    for (std::uint32_t i = 0; i < result.size(); ++i) {
        result[i] = Point{smoother->GetOutputX(i), smoother->GetOutputY(i)};
    }
    return result;
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
