// A box's content transformation: the fitting of its placed content to the box by its sizing
// modes, and the matrix of its transformation about the centre its alignments choose.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"
#include "Layout/FlowDocument/ContentStream/Private/BufferReplay.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/Private/SimpleTransformation.h"

namespace qel {
namespace Layout {

namespace {

// The sum is taken in 64 bits, so two extents near the 32-bit limit can't overflow. An extent may
// be negative: -10 back and 110 ahead span 100.
std::int64_t Span(std::int32_t back, std::int32_t ahead) {
    return std::llabs(std::int64_t(back) + ahead);
}

// Both modes scale without comparing sizes first, so content of 50 in room of 100 gets a factor of
// 2. eBoxShrinkToContents is handled apart in TransformContent, as it acts only on content larger
// than the room.
bool AlwaysFits(std::uint8_t mode) {
    return mode == eBoxScaleContentToBoxSize || mode == eBoxShrinkContentToBoxSize;
}

bool FitsByContent(std::uint8_t mode) {
    return mode == eBoxExpandToFillStrict || mode == eBoxExpandToNeighbours;
}

// The centre along one axis: from the measured content {start, size} for a mode placed by its
// content, else from the box's extents; alignment 1 the first edge, 2 the middle, 3 the last.
std::int64_t CentreOf(std::uint8_t mode, std::uint8_t alignment, std::int32_t start,
                      std::int32_t size, std::int32_t back, std::int32_t ahead) {
    // Content measured from 10 with a size of 40 gives 10, 30 or 50 for alignments 1, 2 and 3;
    // another value gives the origin.
    if (FitsByContent(mode)) {
        switch (alignment) {
            case 1:
                return start;
            case 2:
                return std::int64_t(start) + size / 2;
            case 3:
                return std::int64_t(start) + size;
            default:
                return 0;
        }
    }
    // The first edge lies at minus its extent, so 20 back and 100 ahead give -20, 40 and 100.
    switch (alignment) {
        case 1:
            return -std::int64_t(back);
        case 2:
            return (std::int64_t(ahead) - back) / 2;
        case 3:
            return ahead;
        default:
            return 0;
    }
}

// The extents of what the matrix makes of the content within `extents`.
PaddingX4 TransformedExtents(const Matrix2D& matrix, const PaddingX4& extents) {
    // Extents are distances outward from the origin, so left and top are negated to get
    // coordinates. All four corners are mapped because a rotation can bring any of them to an
    // edge: a half turn makes 0 left and 100 right into 100 left and 0 right.
    const double corners[4][2] = {{-double(extents.m_left), -double(extents.m_top)},
                                  {double(extents.m_right), double(extents.m_bottom)},
                                  {double(extents.m_right), -double(extents.m_top)},
                                  {-double(extents.m_left), double(extents.m_bottom)}};
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (const auto& corner : corners) {
        double x = corner[0];
        double y = corner[1];
        matrix.Mult(x, y);
        min_x = std::min(min_x, x);
        min_y = std::min(min_y, y);
        max_x = std::max(max_x, x);
        max_y = std::max(max_y, y);
    }
    // Widened before the negation, because the lowest 32-bit value has no positive counterpart.
    return PaddingX4{SaturateUnits(-std::int64_t(RoundUnits(min_x))),
                     SaturateUnits(-std::int64_t(RoundUnits(min_y))), RoundUnits(max_x),
                     RoundUnits(max_y)};
}

// The placement attributes the border holds, or the defaults.
BoxPlacement PlacementOf(const iBoxBorder* border) {
    // The result is a copy: a caller that changes it must store it through
    // OwnBorder().SetPlacement for the change to count.
    return border != nullptr && border->GetPlacement() != nullptr ? *border->GetPlacement()
                                                                  : BoxPlacement();
}

}  // namespace

bool MutableBox::TurnsQuarter(const Matrix2D& matrix) {
    // atan2 gives -180 to 180, so a negative angle is raised by a full circle: -90 becomes 270 and
    // counts as a quarter turn. Each range includes its lower bound only, so 45 counts and 135
    // does not.
    double degrees = std::fmod(std::atan2(matrix.m_b, matrix.m_a) * 180.0 / M_PI, 360.0);
    if (degrees < 0) {
        degrees += 360.0;
    }
    return (degrees >= 45 && degrees < 135) || (degrees >= 225 && degrees < 315);
}

void MutableBox::TransformContent(ResultBox& box) {
    // The results of an earlier call are dropped before anything else, so that the early return
    // below can't leave a stale matrix in force.
    m_has_transformation = false;
    if (PlacementOf(m_border).m_has_transformation) {
        BoxPlacement placement = PlacementOf(m_border);
        placement.m_has_transformation = false;
        OwnBorder().SetPlacement(placement);
    }
    const std::int64_t width = Span(m_declared.m_left, m_declared.m_right);
    const std::int64_t height = Span(m_declared.m_top, m_declared.m_bottom);
    const std::uint8_t horizontal = m_scalability[0];
    const std::uint8_t vertical = m_scalability[1];
    // An axis whose declared span is zero has nothing to fit to and is left unscaled by its own
    // mode.
    const bool fit_width = AlwaysFits(horizontal) && width > 0;
    const bool fit_height = AlwaysFits(vertical) && height > 0;
    const bool shrink_width = horizontal == eBoxShrinkToContents && width > 0;
    const bool shrink_height = vertical == eBoxShrinkToContents && height > 0;
    const bool fitting = fit_width || fit_height || shrink_width || shrink_height;
    if (!fitting && m_transformation == nullptr) {
        return;
    }
    IntBox content;
    // The content is replayed to measure it only when a scale or a centre depends on its box;
    // otherwise CentreOf works from the declared extents alone.
    if (fitting || FitsByContent(horizontal) || FitsByContent(vertical)) {
        BBoxFindingStream finder(false);
        if (box.HoldsHandle()) {
            ReplayBlock(box.Block(), finder);
        }
        content = finder.GetBox();
    }
    bool x_fitted = false;
    bool y_fitted = false;
    double sx = 1;
    double sy = 1;
    if (fitting) {
        std::int32_t w = SaturateUnits(width);
        std::int32_t h = SaturateUnits(height);
        if (m_transformation != nullptr && m_transformation->GetAdjustAllowedSpace() &&
            TurnsQuarter(m_transformation->GetMatrix())) {
            // After a quarter turn the content's width lies along the box's height, so the room is
            // swapped to match: 300 by 100 is offered as 100 by 300.
            std::swap(w, h);
        }
        const PaddingX4 available = ChildBoundsForRoom(w, h);
        const double available_width = double(Span(available.m_left, available.m_right));
        const double available_height = double(Span(available.m_top, available.m_bottom));
        if (fit_width || (shrink_width && content.width > available_width)) {
            // Room of 100 for content of 200 gives 0.5. Content of no width takes 1 to avoid
            // dividing by zero, yet still counts as fitted and is moved into place below.
            sx = content.width == 0 ? 1.0 : available_width / content.width;
            x_fitted = true;
        }
        if (fit_height || (shrink_height && content.height > available_height)) {
            sy = content.height == 0 ? 1.0 : available_height / content.height;
            y_fitted = true;
        }
        // An axis asked for nothing keeps the content's proportions.
        if (x_fitted && !y_fitted && !fit_height && !shrink_height) {
            // An axis that was asked to shrink but already has room is no such axis: it keeps its
            // factor of 1 while the other is scaled.
            sy = sx;
        } else if (y_fitted && !x_fitted && !fit_width && !shrink_width) {
            sx = sy;
        }
    }
    if (m_transformation != nullptr) {
        const double cx =
            double(CentreOf(horizontal, m_transformation->GetHorizontalCenterAlignment(), content.x,
                            content.width, m_declared.m_left, m_declared.m_right));
        const double cy =
            double(CentreOf(vertical, m_transformation->GetVerticalCenterAlignment(), content.y,
                            content.height, m_declared.m_top, m_declared.m_bottom));
        m_matrix = m_transformation->GetMatrix();
        // The two moves surround the matrix so that the centre maps to itself: a half turn about
        // (50, 10) sends (0, 0) to (100, 20).
        m_matrix.Translate(cx, cy);
        m_matrix.PreTranslate(-cx, -cy);
        m_has_transformation = true;
        if (m_transformation->GetAffectsResultBox() && box.HoldsHandle()) {
            box.Block().m_extents = TransformedExtents(m_matrix, box.Block().m_extents);
        }
    }
    // With a transformation present, a requested fit is recorded even if neither axis needed
    // scaling; the matrix is then the identity.
    if (x_fitted || y_fitted || (fitting && m_transformation != nullptr)) {
        Matrix2D fit;
        fit.PreScale(sx, sy);
        // On a fitted axis the content's measured start is brought to zero, scaled, then moved to
        // the inner padding's edge, counted from the declared left or top. An axis scaled only for
        // proportion gets no shift.
        fit.Translate(x_fitted ? double(m_inner_padding.m_left) - m_declared.m_left : 0.0,
                      y_fitted ? double(m_inner_padding.m_top) - m_declared.m_top : 0.0);
        fit.PreTranslate(x_fitted ? -double(content.x) : 0.0, y_fitted ? -double(content.y) : 0.0);
        BoxPlacement placement = PlacementOf(m_border);
        placement.m_has_transformation = true;
        placement.m_transformation = fit;
        OwnBorder().SetPlacement(placement);
    }
    if (m_transformation != nullptr &&
        (m_transformation->GetDepthLevel() != 0 || m_transformation->GetDepthLevelIsRelative())) {
        // The placement is read again rather than reused, so that the fitting matrix stored just
        // above is kept.
        BoxPlacement placement = PlacementOf(m_border);
        placement.m_depth_level = m_transformation->GetDepthLevel();
        placement.m_depth_is_relative = m_transformation->GetDepthLevelIsRelative();
        OwnBorder().SetPlacement(placement);
    }
}

}  // namespace Layout
}  // namespace qel
