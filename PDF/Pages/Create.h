// A new, empty page dictionary that is not yet part of any page tree.
#pragma once

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {
class Rect;
}

// A new indirect page of `doc`: "Type" "Page", "MediaBox" [x1 y1 x2 y2] of `media_box`, and
// "Resources" with the full "ProcSet". It has no "Parent"; the caller links it into the tree.
SDF::Obj* PageCreate(SDF::SDFDoc& doc, const PDF::Rect& media_box);

}  // namespace qel
