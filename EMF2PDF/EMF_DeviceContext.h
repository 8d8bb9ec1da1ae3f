// The device context of the metafile converter: one record per save level holding the mapping
// (window, viewport, world transform and the matrices made from them), the selected objects,
// the colours and modes, and the current position.
#pragma once

#include <cstdint>

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"

namespace qel {
namespace PDF {
namespace EMF {

struct EMF_ClipState;

// A pair of doubles: an extent or an origin.
struct EmfPair {
    double x;
    double y;
};

struct EMF_DeviceContext {
    // False while the clip leaves nothing visible (clips and bitmaps are then not drawn).
    bool m_clipVisible = true;
    // The current position, in form units.
    Matrix2D::Point m_currentPos{0, 0};
    EmfPair m_viewportExt{1, 1};
    EmfPair m_viewportOrg{0, 0};
    EmfPair m_windowExt{1, 1};
    EmfPair m_windowOrg{0, 0};
    // Indexes into the object table; 0 for none.
    std::uint32_t m_pen = 0;
    std::uint32_t m_brush = 0;
    // The brush origin, in logical units.
    EmfPair m_brushOrg{0, 0};
    // Alignment flags: 1 left, 2 right, 4 centre, plus 8 top, 0x10 bottom, 0x20 baseline.
    std::int32_t m_textAlign = 9;
    bool m_updateCP = false;
    // 1 alternate (even-odd), 2 winding.
    std::int32_t m_polyFillMode = 1;
    // 2 clockwise, anything else counter-clockwise.
    std::int32_t m_arcDirection = 1;
    std::int32_t m_mapMode = 1;
    std::uint32_t m_miterLimit = 10;
    // The selected font's index; 0: the default font applies.
    std::uint32_t m_font = 0;
    ColorComponents m_textColor{0, 0, 0, 0};
    ColorComponents m_bkColor{1, 1, 1, 0};
    // 1 transparent, 2 opaque.
    std::int32_t m_bkMode = 1;
    // The blend mode of painting: 0 Compatible, 1 Normal, 2 Multiply, 3 Screen.
    std::int32_t m_blendMode = 1;
    std::int32_t m_rop2 = 13;
    Matrix2D m_worldTransform;
    // The mappings made by the converter's transform recompute.
    Matrix2D m_deviceToForm;
    Matrix2D m_logicalToForm;
    Matrix2D m_logicalToDevice;
    // Logical units to form units with both axes on the horizontal scale and no flip.
    Matrix2D m_logicalToFormNoFlip;
    // The clip state of this save level (one of the converter's clip-state records).
    EMF_ClipState* m_clipState = nullptr;
    std::int32_t m_saveLevel = 1;
    std::int32_t m_groupDepthAtSave = 1;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
