// Path construction and painting of the element record.
#include "Common/Warning.h"
#include "PDF/Content/ElementBuilderImpl.h"

namespace qel {
namespace PDF {

// Builds a path as two parallel lists, segment codes in m_codes and their numbers in m_coords, and
// records how it is to be painted or clipped. Codes 1 (move) and 2 (line) take two numbers, 3
// (curve) six, 5 (rectangle) four and 6 (close) none, so the lists must grow in step. Construction
// calls also track the current point and the start of the subpath. The clip calls only set flags,
// while painting goes through Paint, which marks the element ready. The Make functions produce a
// complete path in one call.
void ElementBuilderImpl::CleanPathError() {
    if (m_element_type == e_path) {
        return;
    }
    Common::ReportWarning("m_element_type == e_path", 0, "PDF/ElementBuilderImplPath",
                          "CleanPathError", "We should be in path mode");
    if (m_codes.empty() || m_coords.empty()) {
        m_codes.push_back(1);
        m_coords.push_back(m_cur_x);
        m_coords.push_back(m_cur_y);
        m_element_type = e_path;
    }
}

bool ElementBuilderImpl::PathMoveTo(double x, double y) {
    m_element_type = e_path;
    m_codes.push_back(1);
    // The start point is kept beside the current one so that closing the subpath can return to it.
    m_cur_x = m_start_x = x;
    m_cur_y = m_start_y = y;
    m_coords.push_back(x);
    m_coords.push_back(y);
    return true;
}

bool ElementBuilderImpl::PathRect(double x, double y, double width, double height) {
    m_element_type = e_path;
    // The rectangle is stored as one segment with corner and size, not as four lines; the current
    // point stays at the given corner.
    m_codes.push_back(5);
    m_cur_x = m_start_x = x;
    m_cur_y = m_start_y = y;
    m_coords.insert(m_coords.end(), {x, y, width, height});
    return true;
}

bool ElementBuilderImpl::PathLineTo(double x, double y) {
    m_cur_x = x;
    m_cur_y = y;
    CleanPathError();
    m_codes.push_back(2);
    m_coords.push_back(x);
    m_coords.push_back(y);
    return true;
}

bool ElementBuilderImpl::PathCurveTo(double x1, double y1, double x2, double y2, double x3,
                                     double y3) {
    // Runs before the current point changes, so that a move added by this call starts the curve at
    // the old current point.
    CleanPathError();
    m_codes.push_back(3);
    m_coords.insert(m_coords.end(), {x1, y1, x2, y2});
    m_cur_x = x3;
    m_cur_y = y3;
    m_coords.push_back(x3);
    m_coords.push_back(y3);
    return true;
}

bool ElementBuilderImpl::PathCurveToV(double x2, double y2, double x3, double y3) {
    CleanPathError();
    m_codes.push_back(3);
    // The current point serves as the first control point. From (0, 0), the operands 1, 2, 3, 4
    // store 0, 0, 1, 2, 3, 4, so the current point must be updated only after this line.
    m_coords.insert(m_coords.end(), {m_cur_x, m_cur_y, x2, y2});
    m_cur_x = x3;
    m_cur_y = y3;
    m_coords.push_back(x3);
    m_coords.push_back(y3);
    return true;
}

bool ElementBuilderImpl::PathCurveToY(double x1, double y1, double x3, double y3) {
    CleanPathError();
    m_codes.push_back(3);
    // The end point doubles as the second control point: 1, 2, 3, 4 is stored as 1, 2, 3, 4, 3, 4.
    m_coords.insert(m_coords.end(), {x1, y1, x3, y3});
    m_cur_x = x3;
    m_cur_y = y3;
    m_coords.push_back(x3);
    m_coords.push_back(y3);
    return true;
}

bool ElementBuilderImpl::PathClosePath() {
    if (m_element_type != e_path) {
        // With no segments there is nothing to close: the current point returns to the start and
        // the element type is left as it was.
        if (m_codes.empty()) {
            m_cur_x = m_start_x;
            m_cur_y = m_start_y;
            return true;
        }
        Common::ReportWarning("m_element_type == e_path", 0, "PDF/ElementBuilderImplPath",
                              "CleanPathError", "We should be in path mode");
        if (m_coords.empty()) {
            m_codes.push_back(1);
            m_coords.push_back(m_cur_x);
            m_coords.push_back(m_cur_y);
            m_element_type = e_path;
        }
    }
    m_cur_x = m_start_x;
    m_cur_y = m_start_y;
    // A second close in a row adds nothing, and the empty test guards the call to back().
    if (!m_codes.empty() && m_codes.back() != 6) {
        m_codes.push_back(6);
    }
    return true;
}

// Common end of the painting operators. It returns false where the construction and clip calls
// return true.
bool ElementBuilderImpl::Paint(bool stroke, bool fill, const bool* nonzero) {
    m_stroke = stroke;
    m_fill = fill;
    // A null `nonzero` leaves the earlier fill rule in place, for operators that do not fill.
    if (nonzero != nullptr) {
        m_nonzero_fill = *nonzero;
    }
    m_ready = true;
    // Painting turns the record into a path, except when a path is ended without painting inside a
    // text object; then the element type is kept.
    if (m_element_type != e_path && !(m_is_text_obj && !stroke && !fill && nonzero == nullptr)) {
        m_element_type = e_path;
    }
    return false;
}

bool ElementBuilderImpl::EndPathNoPaint() {
    return Paint(false, false, nullptr);
}

bool ElementBuilderImpl::StrokePath() {
    return Paint(true, false, nullptr);
}

bool ElementBuilderImpl::FillPath() {
    // A local is enough, because Paint copies the value before it returns.
    const bool nonzero = true;
    return Paint(false, true, &nonzero);
}

bool ElementBuilderImpl::FillPathEvenOdd() {
    const bool nonzero = false;
    return Paint(false, true, &nonzero);
}

bool ElementBuilderImpl::FillStrokePath() {
    const bool nonzero = true;
    return Paint(true, true, &nonzero);
}

bool ElementBuilderImpl::FillStrokePathEvenOdd() {
    const bool nonzero = false;
    return Paint(true, true, &nonzero);
}

// Only records the request and its winding rule, separately from the fill rule; m_ready is left
// for a painting operator to set.
bool ElementBuilderImpl::ClipPath() {
    m_clip = true;
    m_nonzero_clip = true;
    return true;
}

bool ElementBuilderImpl::ClipPathEvenOdd() {
    m_clip = true;
    m_nonzero_clip = false;
    return true;
}

void ElementBuilderImpl::MakePath(const double* coordinates, std::int32_t coordinate_count,
                                  const std::uint8_t* codes, std::int32_t code_count) {
    PrepareNewElement();
    // Enters path mode and puts the start and current points at the origin before the caller's
    // arrays are handed over.
    PathMoveTo(0, 0);
    SetPathCoordinates(coordinates, coordinate_count);
    SetSegmentCodes(codes, code_count);
    m_ready = true;
}

void ElementBuilderImpl::MakeRect(double x, double y, double width, double height) {
    PrepareNewElement();
    PathRect(x, y, width, height);
    m_ready = true;
}

void ElementBuilderImpl::MakeDotPath(double x, double y) {
    PrepareNewElement();
    // Draws a vertical line centred on y, so that the dot has a length other than zero: for y = 10
    // it runs from 9.999 to 10.001.
    PathMoveTo(x, y - 0.001);
    PathLineTo(x, y + 0.001);
    m_ready = true;
}

}  // namespace PDF
}  // namespace qel
