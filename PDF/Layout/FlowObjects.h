// The geometry and cache keys of the objects the flow output draws: images, EMF and WMF
// pictures and SVG drawings, placed in a box, rotated, mirrored, cropped and repeated.
#pragma once

#include <string>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

// What a drawn object became, kept per stream so that it is converted once: an image XObject,
// the form of an EMF or WMF picture, or the form of an SVG drawing with the scale that maps its
// page onto the unit square.
struct ObjectCacheEntry {
    enum Kind { e_image, e_metafile, e_svg };
    SDF::Obj* mp_object = nullptr;
    Kind m_kind = e_image;
    double m_scale_x = 1;
    double m_scale_y = 1;
};

// The key of the object's cache entry: its name, else a digest of its bytes (four quarters
// hashed apart), else "empty_hash".
std::string MakeObjectCacheKey(const Layout::ObjectDescription& object);

// The rotation and mirroring of the object about its centre: the three-axis rotation, then the
// rotation in the page plane, then the mirror, the last acting first.
Matrix2D ObjectTransform(const Layout::ObjectDescription& object);

// The size in points of the whole image of which the crop shows a part (one copy uncropped).
Matrix2D::Point ObjectFullSize(const Layout::ObjectDescription& object);

// The origin of the whole image when the visible part begins at `pos`.
Matrix2D::Point ObjectCroppedOrigin(const Layout::ObjectDescription& object,
                                    const Matrix2D::Point& pos, const Matrix2D::Point& size);

}  // namespace PDF
}  // namespace qel
