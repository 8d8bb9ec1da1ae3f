// The clip state of one save level of the metafile converter: the region that clips drawing and
// the meta region, as polygon contours in form units, and whether the level's clip group ("q") is
// open in the content.
#pragma once

#include <cstdint>

#include "EMF2PDF/RegionPolygon.h"

namespace qel {
namespace PDF {
namespace EMF {

struct EMF_ClipState {
    std::int32_t m_saveLevel = 1;
    // The region combination mode; 5 copies.
    std::int32_t m_mode = 5;
    // What the clip was made from: 1 a clip rectangle or a clip path (and the frame of the
    // picture), 2 a region; moving the clip acts only on regions.
    std::int32_t m_sourceKind = 1;
    // Whether a clip is in force; its polygon may then be empty, which encloses nothing.
    bool m_hasClip = false;
    RegionPolygon m_clipPolygon;
    RegionPolygon m_metaPolygon;
    bool m_groupOpen = false;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
