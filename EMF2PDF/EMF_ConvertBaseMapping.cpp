// The device context's records: mapping mode, window and viewport, world transform, save and
// restore, text alignment and colours, brush origin; the matrices from logical units to form
// units, and the point, extent and arc mapping every drawing record uses.
#include <cmath>
#include <cstdint>

#include "Common/Exception.h"
#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/GState.h"
#include "PDF/Content/ObjMatrix.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

constexpr const char* kFile = "EMF2PDF/EMF_ConvertBase";

Matrix2D Translation(double x, double y) {
    return Matrix2D(1, 0, 0, 1, x, y);
}

Matrix2D Scaling(double x, double y) {
    return Matrix2D(x, 0, 0, y, 0, 0);
}

// One NaN or infinity among the six entries is enough to spoil the points mapped through the
// matrix, so each entry is tested. RecomputeTransform relies on this to turn a mapping down.
bool IsFinite(const Matrix2D& m) {
    return std::isfinite(m.m_a) && std::isfinite(m.m_b) && std::isfinite(m.m_c) &&
           std::isfinite(m.m_d) && std::isfinite(m.m_h) && std::isfinite(m.m_v);
}

// The record's XFORM: eM11, eM12, eM21, eM22, eDx, eDy.
Matrix2D ReadXForm(const EmfRecord& record, std::uint64_t offset) {
    // These are raw 32-bit floats and may be NaN or infinite. Nothing filters them here;
    // RecomputeTransform refuses the mapping they would lead to.
    return Matrix2D(record.F32(offset), record.F32(offset + 4), record.F32(offset + 8),
                    record.F32(offset + 12), record.F32(offset + 16), record.F32(offset + 20));
}

// A millimetre size in logical units of the English and twips modes: the size cut to a whole
// number, times the factor, over 254, in integers.
double MetricUnits(double millimetres, std::int64_t factor) {
    // Multiplying before dividing keeps the precision, and the division drops the remainder: 320
    // mm with factor 1000 gives 320000 / 254 = 1259, which is 100 units to each 25.4 mm. Device
    // sizes are read as 32-bit integers, so even with factor 14400 the product stays far inside 64
    // bits.
    return static_cast<double>(static_cast<std::int64_t>(millimetres) * factor / 254);
}

}  // namespace

// Mult changes x and y in place, so both the tracked box and the result are in form units. While
// m_trackBBox is set, each call can widen m_bbox, so helper points that are not drawn have to be
// mapped with it off, as TransformExtent does.
Matrix2D::Point EMF_ConvertBase::TransformPoint(double x, double y) {
    m_dc->m_logicalToForm.Mult(x, y);
    if (m_trackBBox) {
        // fmin and fmax pass over a NaN argument, so a coordinate that is not a number leaves the
        // box as it was.
        m_bbox.m_x1 = std::fmin(m_bbox.m_x1, x);
        m_bbox.m_y1 = std::fmin(m_bbox.m_y1, y);
        m_bbox.m_x2 = std::fmax(m_bbox.m_x2, x);
        m_bbox.m_y2 = std::fmax(m_bbox.m_y2, y);
    }
    return {x, y};
}

// Maps a size rather than a position: the origin, both unit vectors and the extent are
// transformed, and the extent's image is projected onto the images of the two axes. Subtracting
// the mapped origin removes the translation. With a mapping that scales by 2 and flips y, the
// extent (3, 4) becomes the vector (6, -8), the y axis becomes (0, -2), and the result is (6, 8):
// neither a flip nor a rotation changes the sign.
Matrix2D::Point EMF_ConvertBase::TransformExtent(double x, double y) {
    const bool tracking = m_trackBBox;
    // The four probe points would otherwise enter m_bbox although nothing is drawn there. The old
    // value is put back afterwards, not simply true, because tracking may have been off already.
    m_trackBBox = false;
    const Matrix2D::Point o = TransformPoint(0, 0);
    const Matrix2D::Point ax = TransformPoint(1, 0);
    const Matrix2D::Point ay = TransformPoint(0, 1);
    const Matrix2D::Point p = TransformPoint(x, y);
    m_trackBBox = tracking;
    const double xx = ax.x - o.x;
    const double xy = ax.y - o.y;
    const double yx = ay.x - o.x;
    const double yy = ay.y - o.y;
    const double px = p.x - o.x;
    const double py = p.y - o.y;
    const double x_length = std::hypot(xx, xy);
    const double y_length = std::hypot(yx, yy);
    // An axis that the mapping collapses to a point has no direction to project on, so its extent
    // is 0 instead of the result of a division by zero.
    return {x_length != 0 ? (px * xx + py * xy) / x_length : 0,
            y_length != 0 ? (px * yx + py * yy) / y_length : 0};
}

// Has to run after each change to the extents, origins or world transform, since the drawing code
// reads only the stored matrices. Product applies its right operand first, so a point goes through
// the world transform, the window origin, the extent ratio, the viewport origin less the frame
// corner, and last the fit into the target box.
void EMF_ConvertBase::RecomputeTransform() {
    EMF_DeviceContext& dc = *m_dc;
    Matrix2D logical =
        Matrix2D::Product(Translation(-dc.m_windowOrg.x, -dc.m_windowOrg.y), dc.m_worldTransform);
    // A window extent of 1000 over a viewport extent of 500 makes each logical unit half a device
    // pixel. A window extent of 0 divides to infinity or NaN, which the finite check below
    // catches.
    logical = Matrix2D::Product(
        Scaling(dc.m_viewportExt.x / dc.m_windowExt.x, dc.m_viewportExt.y / dc.m_windowExt.y),
        logical);
    logical = Matrix2D::Product(
        Translation(dc.m_viewportOrg.x - m_frameRect.m_x1, dc.m_viewportOrg.y - m_frameRect.m_y1),
        logical);
    const Matrix2D placement = Translation(m_offsetX, m_target.Height() - m_offsetY);
    // The negative y scale turns the downward device axis into the upward form axis. For a frame
    // 200 by 100 in a 400 by 400 box the scale is 2 and m_offsetY is 100, so the frame's top lands
    // at 400 - 100 = 300 and its bottom at 300 - 200 = 100, centred in the box.
    const Matrix2D device = Matrix2D::Product(placement, Scaling(m_scaleX, -m_scaleY));
    const Matrix2D no_flip = Matrix2D::Product(placement, Scaling(m_scaleX, m_scaleX));
    const Matrix2D to_form = Matrix2D::Product(device, logical);
    // A mapping that is not finite (a zero extent, a transform of infinities) would write
    // numbers no content can hold: the previous mapping stays.
    if (!IsFinite(to_form) || !IsFinite(Matrix2D::Product(no_flip, logical))) {
        // The refused origins, extents or world transform stay in the device context, so a later
        // record that repairs them takes effect together with the rest.
        return;
    }
    // The four matrices are replaced together, after the check, so they always describe the same
    // mapping.
    dc.m_deviceToForm = device;
    dc.m_logicalToDevice = logical;
    dc.m_logicalToForm = to_form;
    dc.m_logicalToFormNoFlip = Matrix2D::Product(no_flip, logical);
}

// Makes a logical unit the same physical length on both axes by reducing the viewport extent of
// the axis with more millimetres per unit. At 0.25 mm per pixel, a 100 by 100 window on a 200 by
// 100 viewport has ratios 0.5 and 0.25, so the viewport width becomes 0.25 * 200 / 0.5 = 100. The
// result overwrites the requested extent, so a later call starts from the reduced one. The caller
// has to run RecomputeTransform afterwards.
void EMF_ConvertBase::FixIsotropicExtents() {
    EMF_DeviceContext& dc = *m_dc;
    const double rx =
        std::fabs(m_deviceMillimeters.x * dc.m_viewportExt.x / (m_deviceSize.x * dc.m_windowExt.x));
    const double ry =
        std::fabs(m_deviceMillimeters.y * dc.m_viewportExt.y / (m_deviceSize.y * dc.m_windowExt.y));
    // Without millimetres per unit on either axis (or with no finite ratio) the correction has
    // no value.
    if (!std::isfinite(rx) || !std::isfinite(ry) || (rx == 0 && ry == 0)) {
        return;
    }
    // Rounding may bring a small extent to 0, which would flatten the picture on that axis. One
    // pixel is used instead, with the old sign so that the axis keeps its direction.
    const auto replace = [](double& extent, double value) {
        if (std::fabs(value) < 1e-8) {
            value = extent < 0 ? -1 : 1;
        }
        extent = value;
    };
    if (rx > ry) {
        replace(dc.m_viewportExt.x, std::floor(ry * dc.m_viewportExt.x / rx + 0.5));
    } else {
        replace(dc.m_viewportExt.y, std::floor(rx * dc.m_viewportExt.y / ry + 0.5));
    }
}

// Works in logical units. The edges are 64-bit so that sums and differences of 32-bit record
// values cannot overflow, and they may come in either order: the radii are made positive and the
// corner is the one with the smaller x and y.
EmfArcGeometry EMF_ConvertBase::ComputeArcGeometry(std::int64_t left, std::int64_t top,
                                                   std::int64_t right, std::int64_t bottom,
                                                   const Matrix2D::Point& start,
                                                   const Matrix2D::Point& end) const {
    EmfArcGeometry g;
    g.centre = {static_cast<double>(left + right) * 0.5, static_cast<double>(top + bottom) * 0.5};
    g.radii = {std::fabs(static_cast<double>(right - left)) * 0.5,
               std::fabs(static_cast<double>(bottom - top)) * 0.5};
    g.corner = {g.centre.x - g.radii.x, g.centre.y - g.radii.y};
    g.start_angle = std::atan2(start.y - g.centre.y, start.x - g.centre.x);
    const double end_angle = std::atan2(end.y - g.centre.y, end.x - g.centre.x);
    // Both angles lie between -pi and pi, so the raw difference is at most one full turn either
    // way and a single correction by 2 pi is enough. In these coordinates y grows downwards, so a
    // positive sweep is clockwise: from angle 0 to pi / 2 it is pi / 2 clockwise, or -3 pi / 2 the
    // other way.
    g.sweep = end_angle - g.start_angle;
    g.start = {g.centre.x + g.radii.x * std::cos(g.start_angle),
               g.centre.y + g.radii.y * std::sin(g.start_angle)};
    g.end = {g.centre.x + g.radii.x * std::cos(end_angle),
             g.centre.y + g.radii.y * std::sin(end_angle)};
    const bool clockwise = m_dc->m_arcDirection == 2;
    if (g.sweep == 0) {
        // Radials on one ray: the whole ellipse, in the arc direction.
        g.sweep = clockwise ? 2 * M_PI : -2 * M_PI;
    } else if (clockwise && g.sweep < 0) {
        g.sweep += 2 * M_PI;
    } else if (!clockwise && g.sweep > 0) {
        g.sweep -= 2 * M_PI;
    }
    return g;
}

// A rop without a mode of its own gets 1, the mode the initial state also sets. The mode is
// written in each case, so one left over from an earlier element does not carry on.
void EMF_ConvertBase::SetBlendModeForRop(std::uint32_t rop, Element& element) const {
    std::int32_t mode = 1;
    switch (rop) {
        case 0x00660046:
            mode = 4;
            break;
        case 0x008800C6:
            mode = 2;
            break;
        case 0x00EE0086:
            mode = 3;
            break;
        default:
            break;
    }
    element.GetGState()->SetBlendMode(mode);
}

// A record too short for its fields is skipped and true lets the conversion go on, as in the other
// handlers here; false is kept for a mode that cannot be mapped.
bool EMF_ConvertBase::Process_EMR_SETMAPMODE(const EmfRecord& record) {
    if (!record.Has(8, 4)) {
        return true;
    }
    EMF_DeviceContext& dc = *m_dc;
    const std::int32_t mode = record.I32(8);
    dc.m_mapMode = mode;
    const EmfPair& px = m_deviceSize;
    const EmfPair& mm = m_deviceMillimeters;
    // The negative height makes logical y grow upwards in the modes that use this viewport.
    const EmfPair metric_viewport{px.x, -px.y};
    switch (mode) {
        case 1:
            dc.m_windowExt = {1, 1};
            dc.m_viewportExt = {1, 1};
            dc.m_worldTransform = Matrix2D();
            break;
        case 2:
        case 7:
            // Ten units to the millimetre: a device 320 mm and 1280 pixels wide gives 1280 / 3200
            // = 0.4 pixels per unit. Mode 7 only starts from these extents; later extent records
            // may change them, while mode 2 keeps them fixed.
            dc.m_windowExt = {mm.x * 10, mm.y * 10};
            dc.m_viewportExt = metric_viewport;
            break;
        case 3:
            dc.m_windowExt = {mm.x * 100, mm.y * 100};
            dc.m_viewportExt = metric_viewport;
            break;
        case 4:
            dc.m_windowExt = {MetricUnits(mm.x, 1000), MetricUnits(mm.y, 1000)};
            dc.m_viewportExt = metric_viewport;
            break;
        case 5:
            dc.m_windowExt = {MetricUnits(mm.x, 10000), MetricUnits(mm.y, 10000)};
            dc.m_viewportExt = metric_viewport;
            break;
        case 6:
            dc.m_windowExt = {MetricUnits(mm.x, 14400), MetricUnits(mm.y, 14400)};
            dc.m_viewportExt = metric_viewport;
            break;
        case 8:
            // Mode 8 takes over the extents in force until extent records replace them.
            break;
        default:
            return false;
    }
    RecomputeTransform();
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETWINDOWEXTEX(const EmfRecord& record) {
    if (!record.Has(8, 8)) {
        return true;
    }
    EMF_DeviceContext& dc = *m_dc;
    const double cx = record.I32(8);
    const double cy = record.I32(12);
    if (dc.m_mapMode == 7 || dc.m_mapMode == 8) {
        dc.m_windowExt = {cx, cy};
    } else if (dc.m_mapMode == 1 && m_options.m_translated_from_wmf) {
        // The viewport extent is 1 after mode 1 is set, so dividing by the frame size makes cx
        // units span the frame: 1000 units over a frame of 500 pixels store 2, or half a pixel per
        // unit. The absolute value keeps a negative extent from mirroring the picture. The header
        // has already refused a frame of zero width or height.
        dc.m_windowExt = {std::fabs(cx) / m_frameRect.Width(),
                          std::fabs(cy) / m_frameRect.Height()};
    } else {
        return true;
    }
    // The correction has to come before the matrices are rebuilt, because it changes the viewport
    // extent they are built from.
    if (dc.m_mapMode == 7) {
        FixIsotropicExtents();
    }
    RecomputeTransform();
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETVIEWPORTEXTEX(const EmfRecord& record) {
    EMF_DeviceContext& dc = *m_dc;
    if (!record.Has(8, 8) || (dc.m_mapMode != 7 && dc.m_mapMode != 8)) {
        return true;
    }
    dc.m_viewportExt = {static_cast<double>(record.I32(8)), static_cast<double>(record.I32(12))};
    if (dc.m_mapMode == 7) {
        FixIsotropicExtents();
    }
    RecomputeTransform();
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETWINDOWORGEX(const EmfRecord& record) {
    if (record.Has(8, 8)) {
        m_dc->m_windowOrg = {static_cast<double>(record.I32(8)),
                             static_cast<double>(record.I32(12))};
        RecomputeTransform();
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETVIEWPORTORGEX(const EmfRecord& record) {
    if (record.Has(8, 8)) {
        m_dc->m_viewportOrg = {static_cast<double>(record.I32(8)),
                               static_cast<double>(record.I32(12))};
        RecomputeTransform();
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_SCALEVIEWPORTEXTEX(const EmfRecord& record) {
    EMF_DeviceContext& dc = *m_dc;
    if (!record.Has(8, 16) || (dc.m_mapMode != 1 && dc.m_mapMode != 7 && dc.m_mapMode != 8)) {
        return true;
    }
    const double x_num = record.I32(8);
    const double x_denom = record.I32(12);
    const double y_num = record.I32(16);
    const double y_denom = record.I32(20);
    if (x_num == 0 || x_denom == 0 || y_num == 0 || y_denom == 0) {
        return true;
    }
    // A scaled extent of 0 is stored as 1, so the axis does not collapse. The arithmetic is in
    // doubles, so fractions survive here, unlike in the window variant.
    const auto scaled = [](double value) { return value == 0 ? 1.0 : value; };
    dc.m_viewportExt = {scaled(x_num * dc.m_viewportExt.x / x_denom),
                        scaled(y_num * dc.m_viewportExt.y / y_denom)};
    if (dc.m_mapMode == 7) {
        FixIsotropicExtents();
    }
    RecomputeTransform();
    return true;
}

bool EMF_ConvertBase::Process_EMR_SCALEWINDOWEXTEX(const EmfRecord& record) {
    EMF_DeviceContext& dc = *m_dc;
    if (!record.Has(8, 16) || (dc.m_mapMode != 7 && dc.m_mapMode != 8)) {
        return true;
    }
    const std::int64_t x_num = record.I32(8);
    const std::int64_t x_denom = record.I32(12);
    const std::int64_t y_num = record.I32(16);
    const std::int64_t y_denom = record.I32(20);
    if (x_num == 0 || x_denom == 0 || y_num == 0 || y_denom == 0) {
        return true;
    }
    // The integer products must fit 64 bits: extents scaled up again and again are ignored
    // once they would not.
    const double x_ext = std::trunc(dc.m_windowExt.x);
    const double y_ext = std::trunc(dc.m_windowExt.y);
    constexpr double kLimit = 9.0e18;
    if (std::fabs(x_ext * static_cast<double>(x_num)) >= kLimit ||
        std::fabs(y_ext * static_cast<double>(y_num)) >= kLimit) {
        return true;
    }
    const auto scaled = [](std::int64_t ext, std::int64_t num, std::int64_t denom) {
        // Multiplying first loses less to integer division: an extent of 7 scaled by 3 / 2 gives
        // 21 / 2 = 10, while dividing first would give 9. An extent of 1 scaled by 1 / 2 cuts to 0
        // and is stored as 1, since a zero window extent has no finite mapping.
        const std::int64_t value = num * ext / denom;
        return value == 0 ? 1.0 : static_cast<double>(value);
    };
    dc.m_windowExt = {scaled(static_cast<std::int64_t>(x_ext), x_num, x_denom),
                      scaled(static_cast<std::int64_t>(y_ext), y_num, y_denom)};
    if (dc.m_mapMode == 7) {
        FixIsotropicExtents();
    }
    RecomputeTransform();
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETWORLDTRANSFORM(const EmfRecord& record) {
    if (record.Has(8, 24)) {
        m_dc->m_worldTransform = ReadXForm(record, 8);
        m_worldTransformSet = true;
        RecomputeTransform();
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_MODIFYWORLDTRANSFORM(const EmfRecord& record) {
    if (!record.Has(8, 28)) {
        return true;
    }
    EMF_DeviceContext& dc = *m_dc;
    const Matrix2D transform = ReadXForm(record, 8);
    switch (record.U32(32)) {
        case 1:
            dc.m_worldTransform = Matrix2D();
            m_worldTransformSet = true;
            break;
        case 2:
            // The record's transform runs before the current one here, and after it in case 3.
            // With a current scale of 2 and a new shift of 10, x = 5 becomes (5 + 10) * 2 = 30
            // here and 5 * 2 + 10 = 20 there.
            dc.m_worldTransform = Matrix2D::Product(dc.m_worldTransform, transform);
            m_worldTransformSet = true;
            break;
        case 3:
            dc.m_worldTransform = Matrix2D::Product(transform, dc.m_worldTransform);
            m_worldTransformSet = true;
            break;
        case 4:
            dc.m_worldTransform = transform;
            m_worldTransformSet = false;
            break;
        default:
            throw Common::FormatException("false", 2698, kFile, "Process_EMR_MODIFYWORLDTRANSFORM",
                                          "Unknown ModifyWorldTransform enumeration value");
    }
    RecomputeTransform();
    return true;
}

// Writes nothing to the content: it copies the device context and the clip state and raises the
// counters. Device contexts hold plain pointers into m_clipStates, so the entries of the outer
// levels must stay in place while the stack grows; the restore goes back to those pointers as they
// are.
bool EMF_ConvertBase::Process_EMR_SAVEDC(const EmfRecord&) {
    const EMF_ClipState* const previous = m_dc->m_clipState;
    m_dcStack.push_back(*m_dc);
    m_dc = &m_dcStack.back();
    ++m_dc->m_saveLevel;
    ++m_DebugGroupDepth;
    m_dc->m_groupDepthAtSave = m_DebugGroupDepth;
    // The new level starts from a copy of the clip, the meta region and the excluded
    // rectangles, with no clip group of its own.
    m_clipStates.push_back(previous != nullptr ? *previous : EMF_ClipState());
    EMF_ClipState& clip = m_clipStates.back();
    clip.m_saveLevel = m_dc->m_saveLevel;
    clip.m_mode = 5;
    // The group, if one is open, belongs to the outer level. If the copy kept the flag, restoring
    // this level would close that group too early.
    clip.m_groupOpen = false;
    m_dc->m_clipState = &clip;
    return true;
}

// Pops as many levels as the negative number says, stopping early at the first one: -3 counts up
// through -2 to -1 and pops three times. Zero and positive values are ignored. The matrices live
// in the device context, so the outer mapping returns with the pop and needs no recomputing.
bool EMF_ConvertBase::Process_EMR_RESTOREDC(const EmfRecord& record) {
    if (!record.Has(8, 4)) {
        return true;
    }
    std::int32_t relative = record.I32(8);
    if (relative >= 0 || m_dc->m_saveLevel <= 1) {
        return true;
    }
    // Each save level has a device context and a clip state of its own above the first.
    while (m_dcStack.size() > 1 && m_clipStates.size() > 1) {
        EMF_ClipState* const clip = m_dc->m_clipState;
        // The level's clip group has to be closed in the content before its clip state is popped;
        // otherwise the clip would go on limiting what the outer level draws.
        if (clip != nullptr && clip->m_groupOpen) {
            --m_DebugGroupDepth;
            WriteRestore();
            --m_dc->m_groupDepthAtSave;
            clip->m_groupOpen = false;
        }
        m_clipStates.pop_back();
        m_dcStack.pop_back();
        --m_DebugGroupDepth;
        m_dc = &m_dcStack.back();
        if (relative == -1) {
            break;
        }
        ++relative;
        if (m_dc->m_saveLevel <= 1) {
            break;
        }
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETTEXTALIGN(const EmfRecord& record) {
    if (!record.Has(8, 4)) {
        return true;
    }
    const std::uint32_t value = record.U32(8);
    EMF_DeviceContext& dc = *m_dc;
    // The low bits select 1, 2 or 4, and the switch below adds 8, 0x10 or 0x20 for the second
    // part. A value of 0x19 gives 1, then 1 + 0x20 = 0x21, and its lowest bit sets m_updateCP.
    switch (value & 6) {
        case 0:
            dc.m_textAlign = 1;
            break;
        case 2:
            dc.m_textAlign = 2;
            break;
        case 6:
            dc.m_textAlign = 4;
            break;
        default:
            break;
    }
    switch (value & 0x18) {
        case 0:
            dc.m_textAlign += 8;
            break;
        case 8:
            dc.m_textAlign += 0x10;
            break;
        case 0x18:
            dc.m_textAlign += 0x20;
            break;
        default:
            break;
    }
    dc.m_updateCP = (value & 1) != 0;
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETTEXTCOLOR(const EmfRecord& record) {
    if (record.Has(8, 4)) {
        m_dc->m_textColor = ColorOfColorRef(record.U32(8));
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETBKCOLOR(const EmfRecord& record) {
    if (record.Has(8, 4)) {
        m_dc->m_bkColor = ColorOfColorRef(record.U32(8));
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_SETBRUSHORGEX(const EmfRecord& record) {
    if (!record.Has(8, 8)) {
        return true;
    }
    const std::int32_t x = record.I32(8);
    const std::int32_t y = record.I32(12);
    EMF_DeviceContext& dc = *m_dc;
    dc.m_brushOrg = {static_cast<double>(x), static_cast<double>(y)};
    // The origin is also written to the selected brush's entry in the object table, so it stays
    // with that object; a pattern brush needs its pattern's matrix moved as well.
    EMF_GdiObject* const brush = SelectedEntry(dc.m_brush);
    if (brush == nullptr) {
        return true;
    }
    brush->m_brushOrigin = {static_cast<double>(x), static_cast<double>(y)};
    SDF::Obj* const pattern = brush->m_pattern.GetSDFObj();
    if (brush->m_kind != EMF_GdiObject::e_PatternBrush || pattern == nullptr) {
        return true;
    }
    ObjMatrix matrix;
    matrix.Load(pattern->FindObj(SDF::Name("Matrix")));
    Rect box;
    SDF::Obj* const bbox = pattern->FindObj(SDF::Name("BBox"));
    if (bbox != nullptr && bbox->IsArray()) {
        box.Attach(bbox);
    }
    const double cell = m_options.m_brush_pixel_size * m_scaleX;
    const auto whole = [](double value) {
        // Converting a double outside the 64-bit range to an integer is undefined. Such a value,
        // or a NaN, becomes 0, which the offsets below treat as no cell.
        return std::fabs(value) < 9.0e18 ? static_cast<std::int64_t>(value) : 0;
    };
    const std::int64_t w = whole(box.m_x2);
    const std::int64_t h = whole(box.m_y2);
    // A cell that cuts to no whole width or height keeps that offset at 0.
    matrix.m_h = w != 0 ? static_cast<double>(x % w) * cell : 0;
    matrix.m_v = h != 0 ? static_cast<double>(y % h) * cell : 0;
    pattern->PutMatrix("Matrix", matrix);
    // The pattern colour is built again from the dictionary once the new matrix is in it, so the
    // order of these two lines matters.
    brush->m_pattern = PatternColor(pattern);
    return true;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
