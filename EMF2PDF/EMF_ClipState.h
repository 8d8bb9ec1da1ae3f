// The clip state of one save level of the metafile converter: the region that clips drawing and
// the meta region, as polygon contours in form units, and whether the level's clip group ("q")
// is open in the content.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/Matrix2D.h"

namespace qel {
namespace PDF {
namespace EMF {

// A set of polygon contours in form units.
struct RegionPolygon {
    std::vector<std::vector<Matrix2D::Point>> m_contours;
};

struct EMF_ClipState {
    std::int32_t m_saveLevel = 1;
    // The region combination mode; 5 copies.
    std::int32_t m_mode = 5;
    // What the clip was made from; 1 for the frame of the picture.
    std::int32_t m_sourceKind = 1;
    RegionPolygon m_clipPolygon;
    RegionPolygon m_metaPolygon;
    bool m_groupOpen = false;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
